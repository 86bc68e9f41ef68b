// Counts calls of the global operator new in this test program, so a test
// can show that a stretch of code allocates nothing. Under the sanitizers
// the counting is off (they bring their own allocator) and the count stays
// -1.
#pragma once
#include <cstdint>

int64_t AllocationCount();
