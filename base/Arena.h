// The one block that all image and model memory comes from: taken when the
// display opens and given back whole when it closes. Small allocations grow
// up from the bottom, texture pages grow down from the top.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/DebugLog.h"

// Twice the 1,310,720 bytes the game's records were sized for: ours hold
// 64-bit pointers, and the match resources alone take about 1.36 MB.
constexpr size_t DataArenaSize = 2 * 1310720;

struct TDataArena {
  uint8_t* Block;  // zero-filled, nullptr while the display is closed
  uintptr_t Low;   // next ArenaAlloc result
  uintptr_t High;  // last ArenaAllocHigh result (starts at a 64 KiB boundary)
};
extern TDataArena DataArena;

// Raised when the two ends would cross (or there is no block): start-up
// ends cleanly on it.
class ArenaExhausted : public RaisedError {
 public:
  explicit ArenaExhausted(size_t bytes);
};

// False when the block cannot be had.
bool AllocateDataArena();
void FreeDataArena();
// n bytes from the low end; the end advances by n rounded up to 4.
void* ArenaAlloc(size_t n);
// n bytes from the high end, which moves down by exactly n.
void* ArenaAllocHigh(size_t n);
