/*
 * Hands out one zeroed block from both ends: ArenaAlloc raises Low, ArenaAllocHigh lowers High,
 * and the gap between them is what remains. Pieces are not freed singly; FreeDataArena ends them
 * all at once.
 */
#include "base/Arena.h"

#include <cstdlib>

TDataArena DataArena = {nullptr, 0, 0};

ArenaExhausted::ArenaExhausted(size_t bytes)
    : RaisedError("Out of data memory: " + std::to_string(bytes) + " more bytes wanted") {}

bool AllocateDataArena() {
  FreeDataArena();
  auto* block = static_cast<uint8_t*>(std::calloc(DataArenaSize, 1));
  if (!block) return false;
  const auto start = reinterpret_cast<uintptr_t>(block);
  DataArena.Block = block;
  DataArena.Low = start;
  // Rounds the end down to a 64 KiB boundary: 0x12345678 becomes 0x12340000.
  DataArena.High = (start + DataArenaSize) & ~uintptr_t{0xFFFF};
  // A block that holds no 64 KiB boundary above its start leaves no high end.
  if (DataArena.High < start) DataArena.High = start;
  return true;
}

void FreeDataArena() {
  std::free(DataArena.Block);
  DataArena = {nullptr, 0, 0};
}

void* ArenaAlloc(size_t n) {
  const size_t rounded = (n + 3) & ~size_t{3};
  // Near the top of size_t the rounding wraps to a small number, which rounded < n catches.
  if (!DataArena.Block || rounded < n || rounded > DataArena.High - DataArena.Low) throw ArenaExhausted(n);
  void* result = DataArena.Block + (DataArena.Low - reinterpret_cast<uintptr_t>(DataArena.Block));
  DataArena.Low += rounded;
  return result;
}

void* ArenaAllocHigh(size_t n) {
  if (!DataArena.Block || n > DataArena.High - DataArena.Low) throw ArenaExhausted(n);
  // Not rounded, so these pieces have no set alignment.
  DataArena.High -= n;
  return DataArena.Block + (DataArena.High - reinterpret_cast<uintptr_t>(DataArena.Block));
}
