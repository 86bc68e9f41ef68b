// Counts calls of the global operator new in this test program, and keeps
// the largest size asked for, so a test can show that a stretch of code
// allocates nothing (or nothing big). Under the sanitizers the counting is
// off (they bring their own allocator) and the count stays -1.
#pragma once
#include <cstdint>

int64_t AllocationCount();
// The largest single allocation in bytes since ResetLargestAllocation
// (-1 under the sanitizers).
int64_t LargestAllocation();
void ResetLargestAllocation();
