// The software accelerator's own state: two colour buffers, texture memory
// with one palette, the render state the game's modes set, the presentation
// host and the linear frame buffer shadow.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/glide_api.h"

namespace gvsoft {

constexpr int kMaxWidth = 800;
constexpr int kMaxHeight = 600;
constexpr int kMaxPixels = kMaxWidth * kMaxHeight;
constexpr int kPageSide = 256;
constexpr uint32_t kPageBytes = kPageSide * kPageSide;
constexpr uint32_t kDefaultTextureMemory = 4u << 20;
// A 555 pixel never has its top bit set, so this marks an unwritten pixel of
// the frame buffer lock.
constexpr uint16_t kLfbUnwritten = 0x8000;

struct CombineState {
  int32_t function;
  int32_t factor;
  int32_t local;
  int32_t other;
  bool invert;
};

struct RenderState {
  CombineState colour;
  CombineState alpha;
  int32_t blend_src;
  int32_t blend_dst;
  bool chroma_enabled;
  uint32_t chroma_value;  // 0x00RRGGBB
  bool bilinear;
  bool clamp_s;
  bool clamp_t;
  uint32_t constant;  // 0xAARRGGBB
};

struct Device {
  bool open = false;
  int width = 0;
  int height = 0;
  int front = 0;             // index into ColourBuffers of the shown buffer
  bool front_shown = false;  // a swap has put a frame on show
  uint16_t clear_depth = 0xFFFF;
  float gamma = 1.0f;
  bool gamma_identity = true;  // the table is not used while true
  uint8_t gamma_table[256] = {};
  bool has_host = false;
  GvHost host = {};
  bool lfb_locked = false;
  int lfb_buffer = 0;  // index into ColourBuffers
};

struct TextureMemory {
  std::vector<uint8_t> bytes;
  uint32_t palette[256] = {};         // 0x00RRGGBB
  uint64_t palette_spread[256] = {};  // the same as 0x000000RR00GG00BB
  // Selected page, or null when the selection does not lie in memory.
  const uint8_t* source = nullptr;
  // Counts the downloads of texels and palettes, so copies made from them
  // know when they are out of date.
  uint64_t generation = 0;
};

extern Device Dev;
extern RenderState State;
extern TextureMemory TexMem;
extern uint32_t ColourBuffers[2][kMaxPixels];  // XRGB8888, rows top-down
extern uint16_t LfbShadow[kMaxPixels];
// A page of index 0 read when no valid page is selected.
extern const uint8_t BlankPage[kPageBytes];

inline uint32_t* BackBuffer() { return ColourBuffers[Dev.front ^ 1]; }

// Render state defaults (also what grGlideInit restores).
void ResetRenderState();
// The render state changed; the per-draw pipeline is rebuilt on next use.
void MarkStateChanged();
// The constant colour changed, and nothing else.
void ConstantChanged();
// Whether span routines may use the processor's vector forms where it has
// them (on by default; off leaves the portable forms, which draw the same).
extern bool VectorSpans;
void UseVectorSpans(bool use);

// The pixels written into the frame buffer shadow since the lock go to
// dst (count pixels), and their markers back to unwritten.
void FlushLfbShadow(uint32_t* dst, int count);

void DrawTriangle(const GrVertex& a, const GrVertex& b, const GrVertex& c);
void DrawLine(const GrVertex& a, const GrVertex& b);

inline uint32_t Rgb555ToXrgb(uint16_t p) {
  const uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
  return (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
}

}  // namespace gvsoft
