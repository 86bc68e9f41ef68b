// The library's exported calls: device, buffers, presentation, render state,
// texture memory and the linear frame buffer.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "platform/accel/SoftAccel.h"

// Implements a Glide-style graphics library in software, over one device, one render state and one
// texture memory shared as globals. Setters record state for the drawing routines, and texture
// calls copy pages and a palette into TexMem. Two colour buffers swap roles by flipping an index,
// and the new front one goes to the host's callbacks, through the gamma table if needed. Clearing,
// swapping, reading back and frame buffer access do nothing or return 0 until grSstWinOpen
// succeeds, while state and texture calls work without an open device.
#define GV_EXPORT_DECLARATION(ret, name, args) \
  extern "C" __attribute__((visibility("default"))) ret name args;
// The definitions below take their C linkage and default visibility from these earlier
// declarations, so an entry point missing from the list would get neither.
GV_GLIDE_ENTRY_POINTS(GV_EXPORT_DECLARATION)
#undef GV_EXPORT_DECLARATION

namespace gvsoft {

Device Dev;
RenderState State;
TextureMemory TexMem;
// Dev.front picks the buffer on show and the other is the back one. Pixels are 0x00RRGGBB, packed
// at Dev.width per row, so only the first width * height entries are in use.
uint32_t ColourBuffers[2][kMaxPixels];
uint16_t LfbShadow[kMaxPixels];
const uint8_t BlankPage[kPageBytes] = {};

namespace {

// Holds the gamma-corrected copy, so the colour buffers keep their drawn values and each gamma
// change starts from those, not from corrected ones.
uint32_t PresentBuffer[kMaxPixels];

// Rebuilds the table as 255 * (c / 255) ^ (1 / value). With a gamma of 2, c = 64 gives about
// 127.75, stored as 128. Zero, negative and NaN values fail the test below and turn every entry to
// 0, a black picture.
void SetGamma(float value) {
  if (value == Dev.gamma && !std::isnan(value)) return;
  Dev.gamma = value;
  Dev.gamma_identity = true;
  for (int c = 0; c < 256; ++c) {
    int out = 0;
    if (value > 0.0f) {
      const double v = 255.0 * std::pow(c / 255.0, 1.0 / static_cast<double>(value));
      // Adding 0.5 before the floor rounds to the nearest level, and the cap keeps the result
      // within a byte.
      out = std::isfinite(v) ? static_cast<int>(std::min(std::floor(v + 0.5), 255.0)) : 255;
    }
    Dev.gamma_table[c] = static_cast<uint8_t>(out);
    if (out != c) Dev.gamma_identity = false;
  }
}

// Also set by an explicit gvSetTextureMemorySize, so the later lazy calls do not replace a chosen
// size with the default.
bool TextureMemorySized = false;

void SizeTextureMemory(uint32_t bytes) {
  try {
    // The new zeroed block is allocated before the swap, so a failure leaves the old pages in
    // place. On success the downloaded pages are gone and must be sent again.
    std::vector<uint8_t> fresh(bytes);
    TexMem.bytes.swap(fresh);
  } catch (const std::bad_alloc&) {
    // Keep the old memory: the game checks placement against the bounds.
  }
  // The source points straight into the old bytes, which the swap has freed, so the caller has to
  // select a texture again after a resize.
  TexMem.source = nullptr;
  ++TexMem.generation;
  TextureMemorySized = true;
}

void EnsureTextureMemorySized() {
  if (!TextureMemorySized) SizeTextureMemory(kDefaultTextureMemory);
}

// The one page description we store: 256x256, one level, 8-bit palettised.
bool IsPage(const GrTexInfo* info) {
  return info && info->format == GV_TEXFMT_P_8 && info->largeLod == GV_LOD_256 &&
         info->smallLod == GV_LOD_256 && info->aspectRatio == GV_ASPECT_1x1;
}

bool PageFits(uint32_t address) {
  const size_t size = TexMem.bytes.size();
  // The first test keeps the subtraction from wrapping below zero. A memory of exactly one page
  // accepts address 0 only, and a smaller one accepts nothing.
  return address <= size && size - address >= kPageBytes;
}

}  // namespace

// The defaults pass the interpolated vertex colour through unchanged, and ONE/ZERO blending makes
// it replace what is in the buffer. Textures, palette, gamma and the device are left alone.
void ResetRenderState() {
  State.colour = {GV_COMBINE_FUNCTION_SCALE_OTHER, GV_COMBINE_FACTOR_ONE, GV_COMBINE_LOCAL_ITERATED,
                  GV_COMBINE_OTHER_ITERATED, false};
  State.alpha = State.colour;
  State.blend_src = GV_BLEND_ONE;
  State.blend_dst = GV_BLEND_ZERO;
  State.chroma_enabled = false;
  State.chroma_value = 0;
  State.bilinear = false;
  State.clamp_s = false;
  State.clamp_t = false;
  State.constant = 0;
  // Must follow the writes to State. The other setters end the same way, except the constant
  // colour, which has its own ConstantChanged.
  MarkStateChanged();
}

namespace {
// The library starts in the default state even before grGlideInit.
[[maybe_unused]] const bool DefaultsSet = (ResetRenderState(), true);
}  // namespace

}  // namespace gvsoft

using namespace gvsoft;

// ---------------------------------------------------------------------------
// Device.

void grGlideInit(void) {
  ResetRenderState();
  EnsureTextureMemorySized();
}

int32_t grSstQueryHardware(GrHwConfig* hwconfig) {
  if (!hwconfig) return 0;
  EnsureTextureMemorySized();
  hwconfig->num_sst = 1;
  hwconfig->fb_ram_mb = 4;
  // Whole megabytes, rounded down: 4194304 bytes report 4, and anything under 1048576 reports 0.
  hwconfig->tmu_ram_mb = static_cast<int32_t>(TexMem.bytes.size() >> 20);
  return 1;
}

void grSstSelect(int32_t) {}

int32_t grSstWinOpen(uintptr_t, int32_t resolution, int32_t, int32_t colorFormat, int32_t origin, int32_t,
                     int32_t) {
  int width = 0, height = 0;
  if (resolution == GV_RES_640x480) {
    width = 640;
    height = 480;
  } else if (resolution == GV_RES_800x600) {
    width = 800;
    height = 600;
  } else {
    return 0;
  }
  // Unsupported requests are turned away before the next step, so they leave a device that is
  // already open untouched.
  if (colorFormat != GV_COLORFORMAT_ARGB || origin != GV_ORIGIN_UPPER_LEFT) return 0;
  // The host sees a close before the next open. If it then refuses the new size, the device stays
  // closed.
  if (Dev.open) grGlideShutdown();
  if (Dev.has_host && Dev.host.open && !Dev.host.open(Dev.host.context, width, height)) return 0;
  EnsureTextureMemorySized();
  Dev.open = true;
  Dev.width = width;
  Dev.height = height;
  Dev.front = 0;
  // Stays false until the first swap, so a gamma change cannot refresh a frame that was never
  // presented.
  Dev.front_shown = false;
  Dev.clear_depth = 0xFFFF;
  Dev.lfb_locked = false;
  std::memset(ColourBuffers, 0, sizeof(ColourBuffers));
  // The shadow must start out all markers, or the first unlock would copy pixels nobody wrote.
  std::fill(std::begin(LfbShadow), std::end(LfbShadow), kLfbUnwritten);
  return 1;
}

// A second call does nothing, so the host gets one close per open. A lock still held is dropped
// without copying its pixels.
void grGlideShutdown(void) {
  if (!Dev.open) return;
  Dev.open = false;
  Dev.lfb_locked = false;
  if (Dev.has_host && Dev.host.close) Dev.host.close(Dev.host.context);
}

int32_t grSstControl(uint32_t code) {
  if (code != GV_CONTROL_ACTIVATE && code != GV_CONTROL_DEACTIVATE) return 0;
  // The host hears of the change only while the device is open, yet a known code returns 1 either
  // way.
  if (Dev.open && Dev.has_host && Dev.host.control) Dev.host.control(Dev.host.context, code);
  return 1;
}

void gvSetHost(const GvHost* host) {
  Dev.has_host = host != nullptr;
  // The struct is copied, so the caller's own need not outlive the call. Null detaches the host.
  // Neither open nor close is called here, even if the device is open.
  Dev.host = host ? *host : GvHost{};
}

// ---------------------------------------------------------------------------
// Buffers and presentation.

void grBufferClear(uint32_t color, uint8_t, uint16_t depth) {
  if (!Dev.open) return;
  // The depth is only remembered; the fill below touches colour alone.
  Dev.clear_depth = depth;
  std::fill_n(BackBuffer(), Dev.width * Dev.height, color & 0xFFFFFFu);
}

void grSstIdle(void) {}

namespace {

// The front buffer as the display shows it, gamma applied.
const uint32_t* ShownFrontBuffer() {
  const uint32_t* front = ColourBuffers[Dev.front];
  // With an identity table the front buffer itself is returned and the copy is skipped. Otherwise
  // the result is PresentBuffer, which the next call overwrites.
  if (Dev.gamma_identity) return front;
  const int count = Dev.width * Dev.height;
  const uint8_t* table = Dev.gamma_table;
  for (int i = 0; i < count; ++i) {
    const uint32_t c = front[i];
    PresentBuffer[i] =
        (uint32_t{table[(c >> 16) & 255]} << 16) | (uint32_t{table[(c >> 8) & 255]} << 8) | table[c & 255];
  }
  return PresentBuffer;
}

}  // namespace

void grBufferSwap(int32_t swap_interval) {
  if (!Dev.open) return;
  // Nothing is copied, so the new back buffer still holds the frame shown before this swap, until
  // it is cleared or drawn over.
  Dev.front ^= 1;
  Dev.front_shown = true;
  if (!Dev.has_host || !Dev.host.present) return;
  Dev.host.present(Dev.host.context, ShownFrontBuffer(), Dev.width, Dev.height, swap_interval > 0);
}

void grGammaCorrectionValue(float value) {
  // Taken before SetGamma overwrites it, so that an unchanged value causes no refresh.
  const float before = Dev.gamma;
  SetGamma(value);
  // The frame on show takes the new gamma at once, as a fade expects.
  if (Dev.gamma == before || !Dev.open || !Dev.front_shown || !Dev.has_host || !Dev.host.refresh) return;
  Dev.host.refresh(Dev.host.context, ShownFrontBuffer(), Dev.width, Dev.height);
}

int32_t gvReadBuffer(int32_t buffer, uint32_t* pixels) {
  if (!Dev.open || !pixels) return 0;
  if (buffer != GV_BUFFER_FRONTBUFFER && buffer != GV_BUFFER_BACKBUFFER) return 0;
  const uint32_t* source = buffer == GV_BUFFER_FRONTBUFFER ? ColourBuffers[Dev.front] : BackBuffer();
  // Copies the drawn colours without gamma. The caller's array must hold width * height pixels,
  // 307200 at 640x480.
  std::memcpy(pixels, source, sizeof(uint32_t) * static_cast<size_t>(Dev.width * Dev.height));
  return 1;
}

// ---------------------------------------------------------------------------
// Render state.

void grColorCombine(int32_t function, int32_t factor, int32_t local, int32_t other, int32_t invert) {
  State.colour = {function, factor, local, other, invert != 0};
  MarkStateChanged();
}

void grAlphaCombine(int32_t function, int32_t factor, int32_t local, int32_t other, int32_t invert) {
  State.alpha = {function, factor, local, other, invert != 0};
  MarkStateChanged();
}

void grAlphaBlendFunction(int32_t rgb_sf, int32_t rgb_df, int32_t, int32_t) {
  // There is no destination alpha to blend into.
  State.blend_src = rgb_sf;
  State.blend_dst = rgb_df;
  MarkStateChanged();
}

void grChromakeyMode(int32_t mode) {
  // Any mode other than enable turns the key off; the key colour itself is kept.
  State.chroma_enabled = mode == GV_CHROMAKEY_ENABLE;
  MarkStateChanged();
}

void grChromakeyValue(uint32_t value) {
  State.chroma_value = value & 0xFFFFFFu;
  MarkStateChanged();
}

void grTexFilterMode(int32_t, int32_t, int32_t magfilter) {
  // One filter for both directions (the game always sets them alike); the
  // magnification one decides.
  State.bilinear = magfilter == GV_TEXTUREFILTER_BILINEAR;
  MarkStateChanged();
}

void grTexClampMode(int32_t, int32_t s_clamp, int32_t t_clamp) {
  State.clamp_s = s_clamp == GV_TEXTURECLAMP_CLAMP;
  State.clamp_t = t_clamp == GV_TEXTURECLAMP_CLAMP;
  MarkStateChanged();
}

// One texture unit: its output is always the texel itself.
void grTexCombine(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

void grConstantColorValue(uint32_t value) {
  // All 32 bits are kept, unlike the chroma key, which loses its top byte.
  State.constant = value;
  ConstantChanged();
}

void guColorCombineFunction(int32_t function) {
  // ONE is made by inverting the zero function. Any other value leaves the colour combine as it
  // was, and the alpha combine is never touched.
  if (function == GV_COLORCOMBINE_ZERO)
    grColorCombine(GV_COMBINE_FUNCTION_ZERO, GV_COMBINE_FACTOR_ZERO, GV_COMBINE_LOCAL_CONSTANT,
                   GV_COMBINE_OTHER_CONSTANT, 0);
  else if (function == GV_COLORCOMBINE_ONE)
    grColorCombine(GV_COMBINE_FUNCTION_ZERO, GV_COMBINE_FACTOR_ZERO, GV_COMBINE_LOCAL_CONSTANT,
                   GV_COMBINE_OTHER_CONSTANT, 1);
}

// ---------------------------------------------------------------------------
// Drawing.

void grDrawLine(const GrVertex* a, const GrVertex* b) {
  if (a && b) DrawLine(*a, *b);
}

void grDrawTriangle(const GrVertex* a, const GrVertex* b, const GrVertex* c) {
  if (a && b && c) DrawTriangle(*a, *b, *c);
}

// Every triangle is already cut exactly at the screen's pixel edges.
void guDrawTriangleWithClip(const GrVertex* a, const GrVertex* b, const GrVertex* c) {
  grDrawTriangle(a, b, c);
}

// ---------------------------------------------------------------------------
// Texture memory. The game places pages itself; there is no allocator to
// reset, and pages stay where they were downloaded.

void guTexMemReset(void) { EnsureTextureMemorySized(); }

// Adds up the levels whose parity is in evenOdd. Levels 0 to 2 with both parities need 65536 +
// 16384 + 4096 = 86016 bytes; with even levels alone, 69632. An invalid range gives 0.
uint32_t grTexTextureMemRequired(uint32_t evenOdd, GrTexInfo* info) {
  if (!info || info->largeLod < GV_LOD_256 || info->smallLod > 8 || info->largeLod > info->smallLod) return 0;
  // 8-bit square levels; wider texel formats are not stored by this library.
  uint32_t bytes = 0;
  for (int lod = info->largeLod; lod <= info->smallLod; ++lod) {
    const uint32_t mask =
        (lod & 1) ? GV_MIPMAPLEVELMASK_BOTH & ~GV_MIPMAPLEVELMASK_EVEN : GV_MIPMAPLEVELMASK_EVEN;
    if (evenOdd & mask) bytes += (256u >> lod) * (256u >> lod);
  }
  return bytes;
}

uint32_t grTexMinAddress(int32_t) {
  EnsureTextureMemorySized();
  return 0;
}

uint32_t grTexMaxAddress(int32_t) {
  EnsureTextureMemorySized();
  // One past the last byte, so a page placed at this address would not fit.
  return static_cast<uint32_t>(TexMem.bytes.size());
}

void grTexDownloadMipMap(int32_t, uint32_t startAddress, uint32_t evenOdd, GrTexInfo* info) {
  EnsureTextureMemorySized();
  // The single level stored is level 0, an even one, so a download for odd levels alone has
  // nothing to copy. Rejected calls leave memory and generation unchanged.
  if (!IsPage(info) || !info->data || !(evenOdd & GV_MIPMAPLEVELMASK_EVEN)) return;
  if (!PageFits(startAddress)) return;
  std::memcpy(TexMem.bytes.data() + startAddress, info->data, kPageBytes);
  ++TexMem.generation;
}

void grTexDownloadTable(int32_t, int32_t type, const void* data) {
  if (type != GV_TEXTABLE_PALETTE || !data) return;
  std::memcpy(TexMem.palette, data, sizeof(TexMem.palette));
  ++TexMem.generation;
  for (int i = 0; i < 256; ++i) {
    const uint32_t c = TexMem.palette[i] & 0xFFFFFFu;
    TexMem.palette[i] = c;
    // Spreads the channels into 16-bit lanes, red highest: 0xFF8040 becomes 0x000000FF00800040.
    // Each lane has 8 spare bits, so one multiplication can scale all three without carrying into
    // a neighbour.
    TexMem.palette_spread[i] = (uint64_t{c >> 16} << 32) | (uint64_t{(c >> 8) & 255u} << 16) | (c & 255u);
  }
}

void grTexSource(int32_t, uint32_t startAddress, uint32_t, GrTexInfo* info) {
  // Has to come first, because sizing the memory replaces the bytes and clears the source set
  // below.
  EnsureTextureMemorySized();
  // A selection outside memory reads as a blank page rather than past it.
  TexMem.source = IsPage(info) && PageFits(startAddress) ? TexMem.bytes.data() + startAddress : nullptr;
}

void gvSetTextureMemorySize(uint32_t bytes) { SizeTextureMemory(bytes); }

// Both forms draw the same pixels; tests draw with each and compare.
void gvUseVectorSpans(int32_t use) { UseVectorSpans(use != 0); }

// ---------------------------------------------------------------------------
// Linear frame buffer. Writes go to a shadow of unwritten markers; unlock
// copies just the pixels that were written, so whatever the caller leaves
// alone keeps its drawn colour.

int32_t grLfbLock(int32_t type, int32_t buffer, int32_t writeMode, int32_t origin, int32_t, GrLfbInfo* info) {
  if (!Dev.open || !info || info->size < static_cast<int32_t>(sizeof(GrLfbInfo))) return 0;
  if (type != GV_LFB_WRITE_ONLY || writeMode != GV_LFBWRITEMODE_555 || origin != GV_ORIGIN_UPPER_LEFT)
    return 0;
  if (buffer != GV_BUFFER_FRONTBUFFER && buffer != GV_BUFFER_BACKBUFFER) return 0;
  // The name is resolved to a buffer index at lock time. A swap before the unlock changes which
  // buffer the name means, and the unlock then returns 0 with the lock still held, so unlock
  // before swapping.
  const int target = buffer == GV_BUFFER_FRONTBUFFER ? Dev.front : Dev.front ^ 1;
  // Locking the same buffer again is allowed and gives the same pointer, but the locks are not
  // counted: one unlock ends them.
  if (Dev.lfb_locked && Dev.lfb_buffer != target) return 0;
  Dev.lfb_locked = true;
  Dev.lfb_buffer = target;
  info->lfbPtr = LfbShadow;
  info->strideInBytes = static_cast<uint32_t>(Dev.width * sizeof(uint16_t));
  info->writeMode = GV_LFBWRITEMODE_555;
  info->origin = GV_ORIGIN_UPPER_LEFT;
  return 1;
}

int32_t grLfbUnlock(int32_t type, int32_t buffer) {
  if (!Dev.open || !Dev.lfb_locked || type != GV_LFB_WRITE_ONLY) return 0;
  if (buffer != GV_BUFFER_FRONTBUFFER && buffer != GV_BUFFER_BACKBUFFER) return 0;
  const int target = buffer == GV_BUFFER_FRONTBUFFER ? Dev.front : Dev.front ^ 1;
  if (target != Dev.lfb_buffer) return 0;
  Dev.lfb_locked = false;
  FlushLfbShadow(ColourBuffers[target], Dev.width * Dev.height);
  return 1;
}

// Writes straight into the colour buffer, with no lock and no shadow, so every source pixel inside
// the screen replaces what was there.
int32_t grLfbWriteRegion(int32_t dst_buffer, uint32_t dst_x, uint32_t dst_y, int32_t src_format,
                         uint32_t src_width, uint32_t src_height, int32_t src_stride, const void* src_data) {
  if (!Dev.open || !src_data || src_format != GV_LFBWRITEMODE_555) return 0;
  if (dst_buffer != GV_BUFFER_FRONTBUFFER && dst_buffer != GV_BUFFER_BACKBUFFER) return 0;
  uint32_t* dst = dst_buffer == GV_BUFFER_FRONTBUFFER ? ColourBuffers[Dev.front] : BackBuffer();
  const uint32_t width = static_cast<uint32_t>(Dev.width), height = static_cast<uint32_t>(Dev.height);
  // A region starting off the screen counts as success with nothing drawn. This also keeps the
  // subtractions below from wrapping.
  if (dst_x >= width || dst_y >= height) return 1;
  // Cuts the region at the right edge: 100 pixels at x = 600 on a 640-wide screen become 40.
  const uint32_t w = std::min(src_width, width - dst_x);
  const uint32_t h = std::min(src_height, height - dst_y);
  const auto* src = static_cast<const uint8_t*>(src_data);
  for (uint32_t y = 0; y < h; ++y) {
    // Signed arithmetic lets a negative stride step backwards through the source.
    const uint8_t* row = src + static_cast<std::ptrdiff_t>(y) * src_stride;
    uint32_t* out = dst + (dst_y + y) * width + dst_x;
    for (uint32_t x = 0; x < w; ++x) {
      uint16_t p;
      // Copied bytewise because the caller's rows need not be aligned for 16-bit reads.
      std::memcpy(&p, row + 2 * x, sizeof(p));
      out[x] = Rgb555ToXrgb(p & 0x7FFF);
    }
  }
  return 1;
}
