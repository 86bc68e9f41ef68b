/*
 * Routes the program's global operator new and delete through malloc and free, counting each
 * request and keeping the largest size in two relaxed atomics that the getters read; with
 * __SANITIZE_ADDRESS__ defined nothing is replaced.
 */
#include "tests/match/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)

int64_t AllocationCount() { return -1; }
int64_t LargestAllocation() { return -1; }
void ResetLargestAllocation() {}

#else

namespace {
std::atomic<int64_t> Allocations{0};
std::atomic<int64_t> Largest{0};

void* Allocate(std::size_t n) {
  Allocations.fetch_add(1, std::memory_order_relaxed);
  const auto size = static_cast<int64_t>(n);
  // A failed exchange reloads seen, so with 64 stored a request for 40 ends the loop and one for
  // 100 tries again.
  for (int64_t seen = Largest.load(std::memory_order_relaxed);
       size > seen && !Largest.compare_exchange_weak(seen, size, std::memory_order_relaxed);) {
  }
  // malloc(0) may return null, which would pass for exhausted memory.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

int64_t AllocationCount() { return Allocations.load(std::memory_order_relaxed); }
int64_t LargestAllocation() { return Largest.load(std::memory_order_relaxed); }
void ResetLargestAllocation() { Largest.store(0, std::memory_order_relaxed); }

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#endif
