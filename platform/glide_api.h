// The accelerator library's binary interface: the calls the game makes and
// the values it passes. The library (libgvglide.so, our software rasterizer)
// exports these C functions; the game opens it by name at run time and fills
// its entry-point table by name, so another accelerator layer could be
// dropped in beside the executable.
#pragma once
#include <cstdint>

extern "C" {

// Vertex record: 15 floats. x, y in screen pixels (sub-pixel precision is
// snapped to 1/16 pixel), r g b a in 0..255, oow = 1/w, and per texture
// unit s/w, t/w, 1/w with s and t in texels 0..256.
struct GrTmuVertex {
  float sow, tow, oow;
};
struct GrVertex {
  float x, y, z;
  float r, g, b;
  float ooz;
  float a;
  float oow;
  GrTmuVertex tmuvtx[2];
};
static_assert(sizeof(GrVertex) == 15 * sizeof(float));

// Board description filled by the hardware query.
struct GrHwConfig {
  int32_t num_sst;     // boards present
  int32_t fb_ram_mb;   // frame buffer memory
  int32_t tmu_ram_mb;  // texture memory of unit 0
};

// Screen resolutions for grSstWinOpen.
enum : int32_t { GV_RES_640x480 = 7, GV_RES_800x600 = 8 };
enum : int32_t { GV_REFRESH_60HZ = 0 };
enum : int32_t { GV_COLORFORMAT_ARGB = 0 };
enum : int32_t { GV_ORIGIN_UPPER_LEFT = 0 };

// grSstControl
enum : uint32_t { GV_CONTROL_ACTIVATE = 1, GV_CONTROL_DEACTIVATE = 2 };

// Colour and alpha combine.
enum : int32_t {
  GV_COMBINE_FUNCTION_ZERO = 0,
  GV_COMBINE_FUNCTION_LOCAL = 1,
  GV_COMBINE_FUNCTION_LOCAL_ALPHA = 2,
  GV_COMBINE_FUNCTION_SCALE_OTHER = 3,
};
enum : int32_t {
  GV_COMBINE_FACTOR_ZERO = 0,
  GV_COMBINE_FACTOR_LOCAL = 1,
  GV_COMBINE_FACTOR_OTHER_ALPHA = 2,
  GV_COMBINE_FACTOR_LOCAL_ALPHA = 3,
  GV_COMBINE_FACTOR_TEXTURE_ALPHA = 4,
  GV_COMBINE_FACTOR_ONE = 8,
};
enum : int32_t {
  GV_COMBINE_LOCAL_ITERATED = 0,
  GV_COMBINE_LOCAL_CONSTANT = 1,
};
enum : int32_t {
  GV_COMBINE_OTHER_ITERATED = 0,
  GV_COMBINE_OTHER_TEXTURE = 1,
  GV_COMBINE_OTHER_CONSTANT = 2,
};
// guColorCombineFunction: whole-colour shortcuts used for lines.
enum : int32_t { GV_COLORCOMBINE_ZERO = 0, GV_COLORCOMBINE_ONE = 1 };

// Blending.
enum : int32_t {
  GV_BLEND_ZERO = 0,
  GV_BLEND_SRC_ALPHA = 1,
  GV_BLEND_ONE = 4,
  GV_BLEND_ONE_MINUS_SRC_ALPHA = 5,
};

enum : int32_t { GV_CHROMAKEY_DISABLE = 0, GV_CHROMAKEY_ENABLE = 1 };
enum : int32_t { GV_TEXTUREFILTER_POINT_SAMPLED = 0, GV_TEXTUREFILTER_BILINEAR = 1 };
enum : int32_t { GV_TEXTURECLAMP_WRAP = 0, GV_TEXTURECLAMP_CLAMP = 1 };
enum : int32_t { GV_TMU0 = 0 };
enum : int32_t { GV_MIPMAPLEVELMASK_EVEN = 1, GV_MIPMAPLEVELMASK_BOTH = 3 };
enum : int32_t { GV_LOD_256 = 0 };
enum : int32_t { GV_ASPECT_1x1 = 3 };
enum : int32_t { GV_TEXFMT_P_8 = 5 };
enum : int32_t { GV_TEXTABLE_PALETTE = 2 };

// Texture page description (256x256, one level, 8-bit palettised).
struct GrTexInfo {
  int32_t smallLod;
  int32_t largeLod;
  int32_t aspectRatio;
  int32_t format;
  void* data;
};

// Linear frame buffer access.
enum : int32_t { GV_LFB_WRITE_ONLY = 1 };
enum : int32_t { GV_BUFFER_FRONTBUFFER = 0, GV_BUFFER_BACKBUFFER = 1 };
enum : int32_t { GV_LFBWRITEMODE_555 = 1 };
struct GrLfbInfo {
  int32_t size;  // set by the caller to sizeof(GrLfbInfo)
  void* lfbPtr;  // write pointer, 16-bit 555 pixels
  uint32_t strideInBytes;
  int32_t writeMode;
  int32_t origin;
};

// The host (the game's platform window layer) shows presented frames. The
// library calls it; without a host the library renders off screen and swaps
// never wait.
struct GvHost {
  void* context;
  // The display opened at this size; false refuses the open.
  bool (*open)(void* context, int width, int height);
  // A finished frame, gamma already applied: width*height XRGB8888 pixels,
  // rows top-down, left as they are until the next present, refresh or
  // close (the host saves them on Print Screen). wait_retrace asks the
  // host to wait for the display's vertical retrace (swap interval 1).
  void (*present)(void* context, const uint32_t* pixels, int width, int height, bool wait_retrace);
  // The display is given up (deactivate) or taken back (activate).
  void (*control)(void* context, uint32_t code);
  // The display closed.
  void (*close)(void* context);
  // The frame on show again, after a gamma change: the same frame, not a new
  // one (hardware applies gamma at once, so fades must be seen). May be null.
  void (*refresh)(void* context, const uint32_t* pixels, int width, int height);
};

// Entry points, exported by the library under exactly these names.
#define GV_GLIDE_ENTRY_POINTS(X)                                                                            \
  X(void, grGlideInit, (void))                                                                              \
  X(int32_t, grSstQueryHardware, (GrHwConfig * hwconfig))                                                   \
  X(void, grSstSelect, (int32_t which_sst))                                                                 \
  X(int32_t, grSstWinOpen,                                                                                  \
    (uintptr_t hwnd, int32_t resolution, int32_t refresh, int32_t colorFormat, int32_t origin,              \
     int32_t numColorBuffers, int32_t numAuxBuffers))                                                       \
  X(void, grGlideShutdown, (void))                                                                          \
  X(int32_t, grSstControl, (uint32_t code))                                                                 \
  X(void, grBufferClear, (uint32_t color, uint8_t alpha, uint16_t depth))                                   \
  X(void, grSstIdle, (void))                                                                                \
  X(void, grBufferSwap, (int32_t swap_interval))                                                            \
  X(void, grGammaCorrectionValue, (float value))                                                            \
  X(void, grColorCombine, (int32_t function, int32_t factor, int32_t local, int32_t other, int32_t invert)) \
  X(void, grAlphaCombine, (int32_t function, int32_t factor, int32_t local, int32_t other, int32_t invert)) \
  X(void, grAlphaBlendFunction, (int32_t rgb_sf, int32_t rgb_df, int32_t alpha_sf, int32_t alpha_df))       \
  X(void, grChromakeyMode, (int32_t mode))                                                                  \
  X(void, grChromakeyValue, (uint32_t value))                                                               \
  X(void, grTexFilterMode, (int32_t tmu, int32_t minfilter, int32_t magfilter))                             \
  X(void, grTexClampMode, (int32_t tmu, int32_t s_clamp, int32_t t_clamp))                                  \
  X(void, grTexCombine,                                                                                     \
    (int32_t tmu, int32_t rgb_function, int32_t rgb_factor, int32_t alpha_function, int32_t alpha_factor,   \
     int32_t rgb_invert, int32_t alpha_invert))                                                             \
  X(void, grConstantColorValue, (uint32_t value))                                                           \
  X(void, guColorCombineFunction, (int32_t function))                                                       \
  X(void, grDrawLine, (const GrVertex* a, const GrVertex* b))                                               \
  X(void, grDrawTriangle, (const GrVertex* a, const GrVertex* b, const GrVertex* c))                        \
  X(void, guDrawTriangleWithClip, (const GrVertex* a, const GrVertex* b, const GrVertex* c))                \
  X(void, guTexMemReset, (void))                                                                            \
  X(uint32_t, grTexTextureMemRequired, (uint32_t evenOdd, GrTexInfo * info))                                \
  X(uint32_t, grTexMinAddress, (int32_t tmu))                                                               \
  X(uint32_t, grTexMaxAddress, (int32_t tmu))                                                               \
  X(void, grTexDownloadMipMap, (int32_t tmu, uint32_t startAddress, uint32_t evenOdd, GrTexInfo * info))    \
  X(void, grTexDownloadTable, (int32_t tmu, int32_t type, const void* data))                                \
  X(void, grTexSource, (int32_t tmu, uint32_t startAddress, uint32_t evenOdd, GrTexInfo * info))            \
  X(int32_t, grLfbLock,                                                                                     \
    (int32_t type, int32_t buffer, int32_t writeMode, int32_t origin, int32_t pixelPipeline,                \
     GrLfbInfo * info))                                                                                     \
  X(int32_t, grLfbUnlock, (int32_t type, int32_t buffer))                                                   \
  X(int32_t, grLfbWriteRegion,                                                                              \
    (int32_t dst_buffer, uint32_t dst_x, uint32_t dst_y, int32_t src_format, uint32_t src_width,            \
     uint32_t src_height, int32_t src_stride, const void* src_data))                                        \
  X(void, gvSetHost, (const GvHost* host))                                                                  \
  X(void, gvSetTextureMemorySize, (uint32_t bytes))                                                         \
  X(int32_t, gvReadBuffer, (int32_t buffer, uint32_t * pixels))                                             \
  X(void, gvUseVectorSpans, (int32_t use))

}  // extern "C"
