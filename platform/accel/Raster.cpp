// Triangle and line rasterizer. Vertices are snapped to 1/16 pixel and
// coverage is decided exactly in integers at pixel centres with a top-left
// rule, so triangles sharing an edge never leave a gap or touch a pixel
// twice. Attributes are planes evaluated once per span and stepped in fixed
// point; shading runs span by span through small stage loops.

// The span loops are written to be vectorised; the optimised build's -O2
// would leave most of them scalar.
#if defined(__GNUC__) && !defined(__clang__) && defined(__OPTIMIZE__)
#pragma GCC optimize("O3")
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
// The samplers and the shading ramp have AVX2 forms, chosen at run time
// where the processor has them.
#if defined(__GNUC__) && defined(__x86_64__)
#define GV_SPAN_AVX2 1
#include <immintrin.h>
#else
#define GV_SPAN_AVX2 0
#endif

#include "platform/accel/SoftAccel.h"

namespace gvsoft {

bool VectorSpans = true;

namespace {

// Vertices beyond this band around the screen are clipped before snapping so
// the integer edge arithmetic stays in range.
constexpr double kGuardBand = 16384.0;
constexpr double kColourLimit = 4096.0;
constexpr double kTexLimit = 1.0e7;
constexpr float kMinOow = 1.0e-20f;
constexpr float kTexelLimit = 16777216.0f;  // texels, well inside int64 16.16

enum Attr { kR, kG, kB, kA, kSow, kTow, kOow, kAttrCount };

struct WorkVertex {
  double x, y;
  double v[kAttrCount];
};

double SaneAttr(float f, double limit) {
  if (!std::isfinite(f)) return 0.0;
  return std::clamp(static_cast<double>(f), -limit, limit);
}

// The attributes a draw reads; the others are left at 0.
struct AttrUse {
  bool rgb, alpha, tex;
};
constexpr AttrUse kEveryAttr = {true, true, true};

bool ToWork(const GrVertex& g, WorkVertex& w, AttrUse use) {
  if (!std::isfinite(g.x) || !std::isfinite(g.y)) return false;
  w.x = g.x;
  w.y = g.y;
  w.v[kR] = use.rgb ? SaneAttr(g.r, kColourLimit) : 0.0;
  w.v[kG] = use.rgb ? SaneAttr(g.g, kColourLimit) : 0.0;
  w.v[kB] = use.rgb ? SaneAttr(g.b, kColourLimit) : 0.0;
  w.v[kA] = use.alpha ? SaneAttr(g.a, kColourLimit) : 0.0;
  w.v[kSow] = use.tex ? SaneAttr(g.tmuvtx[0].sow, kTexLimit) : 0.0;
  w.v[kTow] = use.tex ? SaneAttr(g.tmuvtx[0].tow, kTexLimit) : 0.0;
  w.v[kOow] = use.tex ? SaneAttr(g.oow, kTexLimit) : 0.0;
  return true;
}

int64_t CeilDiv(int64_t a, int64_t b) {  // b > 0
  const int64_t q = a / b;
  return (a % b != 0 && a > 0) ? q + 1 : q;
}

// floor(a / b) for |a| < 2^52 without an integer division: the double quotient
// of two exact integers rounds monotonically, so its truncation is the
// floor or one more, which the remainder puts right. The remainder comes
// back too.
inline int64_t FloorDivRem(int64_t a, int64_t b, int64_t& rem) {  // b > 0
  int64_t q = static_cast<int64_t>(static_cast<double>(a) / static_cast<double>(b));
  int64_t r = a - q * b;
  // Without branches: which way it is off follows the data.
  const int64_t under = r >> 63;  // -1 when r < 0
  q += under;
  r += b & under;
  const int64_t over = ~((r - b) >> 63);  // -1 when r >= b
  q -= over;
  r -= b & over;
  rem = r;
  return q;
}

// floor() for |v| < 2^62 without a library call (the build targets plain
// SSE2, which has no rounding instruction).
inline int64_t FloorToInt(double v) {
  const int64_t t = static_cast<int64_t>(v);
  return static_cast<double>(t) > v ? t - 1 : t;
}

// To the nearest 1/16 pixel, halves to even, by the add-and-subtract trick
// (exact for the guard band's range).
int32_t Snap(double v) {
  constexpr double kRound = 6755399441055744.0;  // 1.5 * 2^52
  return static_cast<int32_t>((v * 16.0 + kRound) - kRound);
}

// 16.16 fixed point; callers keep |v| small enough for 32 bits.
uint32_t ToFixed(double v, double limit) {
  v = std::clamp(v, -limit, limit);
  return static_cast<uint32_t>(static_cast<int32_t>(FloorToInt(v * 65536.0 + 0.5)));
}

int64_t ToFixed64(double v) {
  constexpr double kLimit = 1099511627776.0;  // 2^40
  v = std::clamp(v * 65536.0, -kLimit, kLimit);
  return FloorToInt(v);
}

// ---------------------------------------------------------------------------
// Shading pipeline, chosen once per state change.

enum ColourPath { kColourConst, kColourIter, kColourTex, kColourModulate, kColourGeneral };
enum AlphaPath { kAlphaNone, kAlphaConst, kAlphaIter, kAlphaGeneral };
enum BlendPath { kBlendReplace, kBlendLerp, kBlendGeneral };

struct Span {
  int n;
  uint32_t* dst;
  uint32_t it[4];  // r g b a, 16.16 (wrapping adds, read as signed)
  uint32_t dit[4];
  bool perspective;
  int64_t s, t, ds, dt;  // affine texels, 16.16
  float sow, tow, oow, dsow, dtow, doow;
};

using SamplerFn = void (*)(const Span&, const uint8_t* page, uint32_t* out);
using ColourFn = void (*)(const Span&, uint32_t* out);
using StagedFn = void (*)(const Span&);
// The shading loops' portable and vector forms (both the portable ones
// where the build has no vector forms).
void ShadeSpanStaged(const Span& sp);
void ShadeSpanStagedAvx2(const Span& sp);
void IterateRgb(const Span& sp, uint32_t* out);
void IterateRgbAvx2(const Span& sp, uint32_t* out);
bool HasAvx2();

struct Pipeline {
  bool valid;
  bool need_iter_rgb;
  bool need_iter_alpha;
  bool need_tex;
  ColourPath colour_path;
  uint32_t colour_const;
  AlphaPath alpha_path;
  uint32_t alpha_const;
  BlendPath blend_path;
  uint32_t blend_src_const, blend_dst_const;  // factor weights 0..256 when not alpha based
  bool chroma;
  uint32_t chroma_key;
  bool direct_texture;
  bool direct_colour;
  ColourFn iterate_rgb;
  SamplerFn sampler_affine;
  SamplerFn sampler_persp;
  StagedFn staged;  // the staged span loop for this processor
};

Pipeline Pipe;

inline uint32_t Weight(uint32_t f) { return f + (f >> 7); }  // 0..255 -> 0..256

inline uint32_t ScaleChannel(uint32_t c, uint32_t f) { return (c * Weight(f)) >> 8; }

inline uint32_t ClampByte(int32_t v) { return static_cast<uint32_t>(std::clamp(v >> 16, 0, 255)); }

inline uint32_t WrapIndex(int64_t i) { return static_cast<uint32_t>(i) & 255u; }
inline uint32_t ClampIndex(int64_t i) { return static_cast<uint32_t>(std::clamp<int64_t>(i, 0, 255)); }

// Bilinear filtering works on colours spread to 16 bits a channel, so one
// 64-bit multiply weighs all three channels at once.
inline uint64_t Lerp64(uint64_t a, uint64_t b, uint64_t f) {  // f 0..255 toward b
  return ((a * (256 - f) + b * f) >> 8) & 0x000000FF00FF00FFull;
}

inline uint32_t Pack(uint64_t c) {
  return static_cast<uint32_t>((c >> 16) & 0xFF0000u) | static_cast<uint32_t>((c >> 8) & 0xFF00u) |
         static_cast<uint32_t>(c & 0xFFu);
}

template <bool kBilinear, bool kClampS, bool kClampT>
inline uint32_t Fetch(int64_t s, int64_t t, const uint8_t* page) {
  auto col = [](int64_t i) { return kClampS ? ClampIndex(i) : WrapIndex(i); };
  auto row = [](int64_t i) { return kClampT ? ClampIndex(i) : WrapIndex(i); };
  if constexpr (!kBilinear) {
    return TexMem.palette[page[row(t >> 16) * kPageSide + col(s >> 16)]];
  } else {
    const uint64_t* spread = TexMem.palette_spread;
    const int64_t s0 = s - 32768, t0 = t - 32768;
    const uint64_t fs = static_cast<uint64_t>(s0 >> 8) & 255u;
    const uint64_t ft = static_cast<uint64_t>(t0 >> 8) & 255u;
    const uint32_t c0 = col(s0 >> 16), c1 = col((s0 >> 16) + 1);
    const uint32_t r0 = row(t0 >> 16) * kPageSide, r1 = row((t0 >> 16) + 1) * kPageSide;
    // Down the columns first, then across: a span at constant t can then
    // reuse its column blends (SampleAffineRow) with the same result.
    const uint64_t left = Lerp64(spread[page[r0 + c0]], spread[page[r1 + c0]], ft);
    const uint64_t right = Lerp64(spread[page[r0 + c1]], spread[page[r1 + c1]], ft);
    return Pack(Lerp64(left, right, fs));
  }
}

// Bilinear along a span of constant t (every screen-aligned copy and the
// top-down grass): each texel column is blended down once.
template <bool kClampS, bool kClampT>
bool SampleAffineRow(const Span& sp, const uint8_t* page, uint32_t* out) {
  const int64_t s_first = sp.s - 32768, s_last = s_first + (sp.n - 1) * sp.ds;
  const int64_t col_first = std::min(s_first, s_last) >> 16;
  const int64_t columns = (std::max(s_first, s_last) >> 16) - col_first + 2;
  // Worth it while there are no more columns than about two per pixel.
  constexpr int64_t kMaxColumns = 2 * kMaxWidth + 2;
  if (columns > kMaxColumns || columns > 2 * static_cast<int64_t>(sp.n) + 2) return false;
  auto col = [](int64_t i) { return kClampS ? ClampIndex(i) : WrapIndex(i); };
  auto row = [](int64_t i) { return kClampT ? ClampIndex(i) : WrapIndex(i); };
  const int64_t t0 = sp.t - 32768;
  const uint64_t ft = static_cast<uint64_t>(t0 >> 8) & 255u;
  const uint8_t* row0 = page + row(t0 >> 16) * kPageSide;
  const uint8_t* row1 = page + row((t0 >> 16) + 1) * kPageSide;
  const uint64_t* spread = TexMem.palette_spread;
  uint64_t blended[kMaxColumns];
  for (int64_t k = 0; k < columns; ++k) {
    const uint32_t c = col(col_first + k);
    blended[k] = Lerp64(spread[row0[c]], spread[row1[c]], ft);
  }
  int64_t s = s_first;
  for (int i = 0; i < sp.n; ++i) {
    const int64_t k = (s >> 16) - col_first;
    const uint64_t fs = static_cast<uint64_t>(s >> 8) & 255u;
    out[i] = Pack(Lerp64(blended[k], blended[k + 1], fs));
    s += sp.ds;
  }
  return true;
}

template <bool kBilinear, bool kClampS, bool kClampT>
void SampleAffine(const Span& sp, const uint8_t* page, uint32_t* out) {
  if constexpr (kBilinear) {
    if (sp.dt == 0 && SampleAffineRow<kClampS, kClampT>(sp, page, out)) return;
  }
  int64_t s = sp.s, t = sp.t;
  for (int i = 0; i < sp.n; ++i) {
    out[i] = Fetch<kBilinear, kClampS, kClampT>(s, t, page);
    s += sp.ds;
    t += sp.dt;
  }
}

inline int64_t TexelFixed(float v) {
  if (!(v > -kTexelLimit)) v = -kTexelLimit;
  if (!(v < kTexelLimit)) v = kTexelLimit;
  return FloorToInt(static_cast<double>(v * 65536.0f));
}

template <bool kBilinear, bool kClampS, bool kClampT>
inline uint32_t SamplePerspPixel(const Span& sp, const uint8_t* page, int i) {
  const float fi = static_cast<float>(i);
  float q = sp.oow + fi * sp.doow;
  if (!(q > kMinOow)) q = kMinOow;
  const float r = 1.0f / q;
  const int64_t s = TexelFixed((sp.sow + fi * sp.dsow) * r);
  const int64_t t = TexelFixed((sp.tow + fi * sp.dtow) * r);
  return Fetch<kBilinear, kClampS, kClampT>(s, t, page);
}

template <bool kBilinear, bool kClampS, bool kClampT>
void SamplePersp(const Span& sp, const uint8_t* page, uint32_t* out) {
  for (int i = 0; i < sp.n; ++i) out[i] = SamplePerspPixel<kBilinear, kClampS, kClampT>(sp, page, i);
}

#if GV_SPAN_AVX2
// Pages expanded to their palette colours for the vector samplers, which
// then read one colour per texel rather than an index and then its colour.
// Row and column 256 repeat row and column 0, so a wrapping filter finds
// its right and lower neighbours at fixed offsets. Any download of texels
// or palette starts a new generation, which refreshes a page when it is
// next sampled.
constexpr int kExpandedSide = kPageSide + 1;

// A few expanded pages of one kind, each filled from its page when first
// asked for in a generation.
template <typename Texel, int kSlots, int kRows>
class ExpandedPages {
 public:
  template <typename Fill>
  const Texel* For(const uint8_t* page, Fill fill) {
    auto current = [page](const Slot& e) {
      return e.filled && e.source == page && e.generation == TexMem.generation;
    };
    if (current(slots_[last_])) return slots_[last_].texels;
    for (int k = 0; k < kSlots; ++k)
      if (current(slots_[k])) {
        last_ = k;
        return slots_[k].texels;
      }
    // A slot that holds a page of an older generation, else the next in turn.
    int slot = next_;
    for (int k = 0; k < kSlots; ++k)
      if (!slots_[k].filled || slots_[k].generation != TexMem.generation) {
        slot = k;
        break;
      }
    if (slot == next_) next_ = (next_ + 1) % kSlots;
    Slot& e = slots_[slot];
    fill(e.texels);
    e.source = page;
    e.generation = TexMem.generation;
    e.filled = true;
    last_ = slot;
    return e.texels;
  }

 private:
  struct Slot {
    const uint8_t* source;
    uint64_t generation;
    bool filled;
    Texel texels[kRows * kExpandedSide];
  };
  Slot slots_[kSlots];
  int last_ = 0, next_ = 0;
};

ExpandedPages<uint32_t, 8, kExpandedSide> Expanded;

const uint32_t* ExpandedTexels(const uint8_t* page) {
  return Expanded.For(page, [page](uint32_t* texels) {
    for (int row = 0; row < kExpandedSide; ++row) {
      const uint8_t* from = page + (row % kPageSide) * kPageSide;
      uint32_t* to = texels + row * kExpandedSide;
      for (int col = 0; col < kPageSide; ++col) to[col] = TexMem.palette[from[col]];
      to[kPageSide] = to[0];
    }
  });
}

#define GV_AVX2 __attribute__((target("avx2")))

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

GV_AVX2 inline __m256i TexelIndex8(__m256i i, bool clamp) {
  return clamp ? _mm256_max_epi32(_mm256_min_epi32(i, _mm256_set1_epi32(255)), _mm256_setzero_si256())
               : _mm256_and_si256(i, _mm256_set1_epi32(255));
}

// Texel row i's offset in an expanded page.
GV_AVX2 inline __m256i RowOffset8(__m256i i) { return _mm256_add_epi32(_mm256_slli_epi32(i, 8), i); }

// Lerp64 on the two 16-bit halves of each 32-bit lane (red and blue of one
// colour, or green of two): each product and sum stays below 65536, so a
// channel's high byte is what the packed 64-bit form keeps. g is 256 - f,
// both weights in each half of the lane.
GV_AVX2 inline __m256i LerpPairs8(__m256i a, __m256i b, __m256i g, __m256i f) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, g), _mm256_mullo_epi16(b, f)), 8);
}

GV_AVX2 inline __m256i RedBlue8(__m256i c) { return _mm256_and_si256(c, _mm256_set1_epi32(0x00FF00FF)); }

// The bilinear blend of eight pixels' four neighbouring texels, s and t
// their positions less half a texel (the weights are bits 8..15).
GV_AVX2 inline __m256i Blend8(__m256i top_left, __m256i top_right, __m256i bottom_left, __m256i bottom_right,
                              __m256i s, __m256i t) {
  // Byte 1 of a lane (the weight, bits 8..15 of the position) to both its
  // halves; byte 1 of a colour (green) to byte 0 or byte 2.
  constexpr char z = -128;  // a shuffle index that clears the byte
  const __m256i to_halves = _mm256_setr_epi8(1, z, 1, z, 5, z, 5, z, 9, z, 9, z, 13, z, 13, z,  //
                                             1, z, 1, z, 5, z, 5, z, 9, z, 9, z, 13, z, 13, z);
  const __m256i to_low = _mm256_setr_epi8(1, z, z, z, 5, z, z, z, 9, z, z, z, 13, z, z, z,  //
                                          1, z, z, z, 5, z, z, z, 9, z, z, z, 13, z, z, z);
  const __m256i to_high = _mm256_setr_epi8(z, z, 1, z, z, z, 5, z, z, z, 9, z, z, z, 13, z,  //
                                           z, z, 1, z, z, z, 5, z, z, z, 9, z, z, z, 13, z);
  const __m256i weight_sum = _mm256_set1_epi32(0x01000100);
  const __m256i ft2 = _mm256_shuffle_epi8(t, to_halves), gt2 = _mm256_sub_epi16(weight_sum, ft2);
  const __m256i fs2 = _mm256_shuffle_epi8(s, to_halves), gs2 = _mm256_sub_epi16(weight_sum, fs2);
  // Down the columns, then across, as Fetch blends: red and blue of the
  // left and of the right column, then green of both columns together.
  const __m256i left_rb = LerpPairs8(RedBlue8(top_left), RedBlue8(bottom_left), gt2, ft2);
  const __m256i right_rb = LerpPairs8(RedBlue8(top_right), RedBlue8(bottom_right), gt2, ft2);
  const __m256i top_g =
      _mm256_or_si256(_mm256_shuffle_epi8(top_left, to_low), _mm256_shuffle_epi8(top_right, to_high));
  const __m256i bottom_g =
      _mm256_or_si256(_mm256_shuffle_epi8(bottom_left, to_low), _mm256_shuffle_epi8(bottom_right, to_high));
  const __m256i columns_g = LerpPairs8(top_g, bottom_g, gt2, ft2);  // left in the low half, right in the high
  // Across for green: left * (256 - fs) + right * fs in the whole lane.
  const __m256i across_g = _mm256_madd_epi16(columns_g, _mm256_blend_epi16(gs2, fs2, 0xAA));
  return _mm256_or_si256(LerpPairs8(left_rb, right_rb, gs2, fs2),
                         _mm256_and_si256(across_g, _mm256_set1_epi32(0xFF00)));
}

// The column of lanes' rel (0..15) out of the window lo (0..7), hi (8..15).
GV_AVX2 inline __m256i PickColumn8(__m256i lo, __m256i hi, __m256i rel) {
  return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(lo, rel), _mm256_permutevar8x32_epi32(hi, rel),
                            _mm256_cmpgt_epi32(rel, _mm256_set1_epi32(7)));
}

// The four neighbours of eight pixels from the expanded page, at row * 257
// + column: an 8-byte read in the texel's row and one in the row below
// each, turned into one vector of each neighbour. Plain reads rather than
// gathers, and the expanded page rather than a larger one, so the page stays
// in the core's own cache.
GV_AVX2 inline __m256i FetchQuads8(const int* texels, __m256i at, __m256i s, __m256i t) {
  alignas(32) int32_t index[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(index), at);
  const auto quad = [texels](int32_t i) {  // top left, top right, bottom left, bottom right
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + i)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + i + kExpandedSide)));
  };
  // Pixels k and k + 4 share a vector.
  __m256i quads[4];
  for (int k = 0; k < 4; ++k)
    quads[k] = _mm256_inserti128_si256(_mm256_castsi128_si256(quad(index[k])), quad(index[k + 4]), 1);
  const __m256i top01 = _mm256_unpacklo_epi32(quads[0], quads[1]);
  const __m256i bottom01 = _mm256_unpackhi_epi32(quads[0], quads[1]);
  const __m256i top23 = _mm256_unpacklo_epi32(quads[2], quads[3]);
  const __m256i bottom23 = _mm256_unpackhi_epi32(quads[2], quads[3]);
  return Blend8(_mm256_unpacklo_epi64(top01, top23), _mm256_unpackhi_epi64(top01, top23),
                _mm256_unpacklo_epi64(bottom01, bottom23), _mm256_unpackhi_epi64(bottom01, bottom23), s, t);
}

// Fetch for eight pixels at 16.16 texel positions s and t, of which only
// the low 32 bits are needed when a direction wraps.
template <bool kBilinear, bool kClampS, bool kClampT>
GV_AVX2 inline __m256i Fetch8(const int* texels, __m256i s, __m256i t) {
  if constexpr (!kBilinear) {
    const __m256i col = TexelIndex8(_mm256_srai_epi32(s, 16), kClampS);
    const __m256i row = TexelIndex8(_mm256_srai_epi32(t, 16), kClampT);
    return _mm256_i32gather_epi32(texels, _mm256_add_epi32(RowOffset8(row), col), 4);
  } else {
    const __m256i half = _mm256_set1_epi32(32768), next = _mm256_set1_epi32(1);
    s = _mm256_sub_epi32(s, half);
    t = _mm256_sub_epi32(t, half);
    const __m256i cs = _mm256_srai_epi32(s, 16), ct = _mm256_srai_epi32(t, 16);
    if constexpr (!kClampS && !kClampT) {
      return FetchQuads8(texels, _mm256_add_epi32(RowOffset8(TexelIndex8(ct, false)), TexelIndex8(cs, false)),
                         s, t);
    } else {
      const __m256i c0 = TexelIndex8(cs, kClampS), c1 = TexelIndex8(_mm256_add_epi32(cs, next), kClampS);
      const __m256i r0 = RowOffset8(TexelIndex8(ct, kClampT));
      const __m256i r1 = RowOffset8(TexelIndex8(_mm256_add_epi32(ct, next), kClampT));
      return Blend8(_mm256_i32gather_epi32(texels, _mm256_add_epi32(r0, c0), 4),
                    _mm256_i32gather_epi32(texels, _mm256_add_epi32(r0, c1), 4),
                    _mm256_i32gather_epi32(texels, _mm256_add_epi32(r1, c0), 4),
                    _mm256_i32gather_epi32(texels, _mm256_add_epi32(r1, c1), 4), s, t);
    }
  }
}

// A group of count (1..8) pixels to out.
GV_AVX2 inline void Store8(uint32_t* out, int count, __m256i colours) {
  if (count == 8) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), colours);
  } else {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(out), _mm256_cmpgt_epi32(_mm256_set1_epi32(count), lanes),
                           colours);
  }
}

// Red and blue blended in the halves of rb, green in the low half of gr
// (the high half blends the colours' top bytes, which are 0).
GV_AVX2 inline __m256i JoinGreen8(__m256i rb, __m256i gr) { return _mm256_or_si256(rb, _mm256_slli_epi32(gr, 8)); }

// Bilinear along a span of constant t with s wrapping, the common case of
// the grass and every screen-aligned copy, without gathers: the two texel
// rows are blended down once (and kept while the rows and the weight stay
// the same), then eight pixels at a time pick their left and right columns
// out of a window of sixteen blended columns with permutes. Any step of 0 to
// 2 texels a pixel keeps eight pixels' columns inside the window.
//
// Only the groups of eight columns a span reads are blended: a row of the
// grass is drawn as parts of two triangles, one after the other, and a
// magnified row reads few of the page's columns.
constexpr int kColumnGroups = kPageSide / 8;
struct BlendedRow {
  const uint8_t* page;
  uint64_t generation;
  uint32_t row0, row1, ft;
  uint32_t groups;  // bit g: columns 8g..8g+7 are blended
  // Past column 255 the columns start again, so a window never wraps.
  alignas(32) uint32_t columns[kPageSide + 32];
};
BlendedRow RowCache;

constexpr int64_t kMaxRowStep = 2 * 65536;

// The groups of columns a span of n pixels from position p (16.16, less
// half a texel) stepping ds reads: from its first pixel's column to sixteen
// past its last group's first pixel, wrapping round the page.
uint32_t GroupsRead(uint32_t p, int64_t ds, int n) {
  const int64_t reach = (static_cast<int64_t>(p & 0xFFFFu) + ds * 8 * ((n - 1) / 8)) >> 16;
  const int64_t last = reach + 16;  // columns past the first, at most
  if (last >= kPageSide - 16) return ~0u;  // (keeps the run below 32 groups)
  const uint32_t first_group = (p >> 16 & 255u) / 8;
  const auto count = static_cast<uint32_t>((((p >> 16) & 7u) + last) / 8 + 1);
  const uint32_t run = (1u << count) - 1;  // count <= 31
  return run << first_group | run >> (kColumnGroups - first_group) % kColumnGroups;
}

template <bool kClampT>
GV_AVX2 const uint32_t* BlendRow(const Span& sp, const uint8_t* page, uint32_t wanted) {
  const int64_t t0 = sp.t - 32768;
  const auto row = [](int64_t i) { return kClampT ? ClampIndex(i) : WrapIndex(i); };
  const uint32_t r0 = row(t0 >> 16), r1 = row((t0 >> 16) + 1);
  const auto ft = static_cast<uint32_t>(t0 >> 8) & 255u;
  BlendedRow& c = RowCache;
  if (!(c.page == page && c.generation == TexMem.generation && c.row0 == r0 && c.row1 == r1 && c.ft == ft)) {
    c.page = page;
    c.generation = TexMem.generation;
    c.row0 = r0;
    c.row1 = r1;
    c.ft = ft;
    c.groups = 0;
  }
  const uint32_t missing = wanted & ~c.groups;
  if (missing == 0) return c.columns;
  const uint32_t* texels = ExpandedTexels(page);
  const uint32_t* top = texels + r0 * kExpandedSide;
  const uint32_t* bottom = texels + r1 * kExpandedSide;
  const __m256i f = _mm256_set1_epi16(static_cast<int16_t>(ft));
  const __m256i g = _mm256_set1_epi16(static_cast<int16_t>(256 - ft));
  for (int group = 0; group < kColumnGroups; ++group) {
    if ((missing >> group & 1u) == 0) continue;
    const int k = 8 * group;
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + k));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + k));
    const __m256i rb = LerpPairs8(RedBlue8(a), RedBlue8(b), g, f);
    const __m256i gr = LerpPairs8(RedBlue8(_mm256_srli_epi32(a, 8)), RedBlue8(_mm256_srli_epi32(b, 8)), g, f);
    const __m256i blended = JoinGreen8(rb, gr);
    _mm256_store_si256(reinterpret_cast<__m256i*>(c.columns + k), blended);
    if (group < 4) _mm256_store_si256(reinterpret_cast<__m256i*>(c.columns + kPageSide + k), blended);
  }
  c.groups |= missing;
  return c.columns;
}

// kShortStep: at most one texel a pixel, so the left columns of eight
// pixels lie in the window's first eight and the right ones one further on.
template <bool kClampT, bool kShortStep>
GV_AVX2 void SampleAffineRowAvx2(const Span& sp, const uint8_t* page, uint32_t* out) {
  const int n = sp.n;
  const auto ds = static_cast<uint32_t>(sp.ds);
  // Positions less half a texel, in 32 bits: the page wraps at 2^24.
  uint32_t p = static_cast<uint32_t>(sp.s) - 32768u;
  const uint32_t* columns = BlendRow<kClampT>(sp, page, GroupsRead(p, sp.ds, n));
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i pv = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(p)),
                                _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int32_t>(ds))));
  const __m256i ds8 = _mm256_set1_epi32(static_cast<int32_t>(ds * 8u));
  const __m256i one = _mm256_set1_epi32(1);
  constexpr char z = -128;  // a shuffle index that clears the byte
  const __m256i to_halves = _mm256_setr_epi8(1, z, 1, z, 5, z, 5, z, 9, z, 9, z, 13, z, 13, z,  //
                                             1, z, 1, z, 5, z, 5, z, 9, z, 9, z, 13, z, 13, z);
  const __m256i weight_sum = _mm256_set1_epi32(0x01000100);
  for (int i = 0; i < n; i += 8) {
    const uint32_t* window = columns + ((p >> 16) & 255u);
    // Each lane's column counted from the window's first.
    const __m256i rel =
        _mm256_srli_epi32(_mm256_sub_epi32(pv, _mm256_set1_epi32(static_cast<int32_t>(p & 0xFFFF0000u))), 16);
    __m256i left, right;
    if constexpr (kShortStep) {
      left = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(window)), rel);
      right = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + 1)), rel);
    } else {
      const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window));
      const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + 8));
      left = PickColumn8(lo, hi, rel);
      right = PickColumn8(lo, hi, _mm256_add_epi32(rel, one));
    }
    const __m256i fs = _mm256_shuffle_epi8(pv, to_halves), gs = _mm256_sub_epi16(weight_sum, fs);
    const __m256i rb = LerpPairs8(RedBlue8(left), RedBlue8(right), gs, fs);
    const __m256i gr =
        LerpPairs8(RedBlue8(_mm256_srli_epi32(left, 8)), RedBlue8(_mm256_srli_epi32(right, 8)), gs, fs);
    Store8(out + i, std::min(8, n - i), JoinGreen8(rb, gr));
    pv = _mm256_add_epi32(pv, ds8);
    p += ds * 8u;
  }
}

// Eight pixels at a time, stepping s and t in 32 bits: exact where the page
// wraps, which reads only their low bits; where it clamps, while the span's
// ends (and so every pixel between) lie within 32 bits.
template <bool kBilinear, bool kClampS, bool kClampT>
GV_AVX2 void SampleAffineAvx2(const Span& sp, const uint8_t* page, uint32_t* out) {
  if constexpr (kBilinear && !kClampS) {
    if (sp.dt == 0 && sp.ds >= 0 && sp.ds <= kMaxRowStep)
      return sp.ds <= 65536 ? SampleAffineRowAvx2<kClampT, true>(sp, page, out)
                            : SampleAffineRowAvx2<kClampT, false>(sp, page, out);
  }
  if constexpr (kClampS || kClampT) {
    constexpr int64_t kLow = INT32_MIN + 65536, kHigh = INT32_MAX;
    auto fits = [&sp](int64_t v, int64_t d) {
      const int64_t last = v + (sp.n - 1) * d;
      return v >= kLow && v <= kHigh && last >= kLow && last <= kHigh;
    };
    if (!fits(sp.s, sp.ds) || !fits(sp.t, sp.dt))
      return SampleAffine<kBilinear, kClampS, kClampT>(sp, page, out);
  }
  const int* texels = reinterpret_cast<const int*>(ExpandedTexels(page));
  const auto low = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); };
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i s = _mm256_add_epi32(_mm256_set1_epi32(low(sp.s)),
                               _mm256_mullo_epi32(lanes, _mm256_set1_epi32(low(sp.ds))));
  __m256i t = _mm256_add_epi32(_mm256_set1_epi32(low(sp.t)),
                               _mm256_mullo_epi32(lanes, _mm256_set1_epi32(low(sp.dt))));
  const __m256i ds8 = _mm256_set1_epi32(low(sp.ds * 8)), dt8 = _mm256_set1_epi32(low(sp.dt * 8));
  // Point sampling along one texel row at most a texel a pixel (the text and
  // the keyed copies): eight pixels' texels lie in eight columns from the
  // first one's, picked with a permute where the expanded row holds them.
  const bool point_row = !kBilinear && !kClampS && sp.dt == 0 && sp.ds >= 0 && sp.ds <= 65536;
  const int* row = texels + (kClampT ? ClampIndex(sp.t >> 16) : WrapIndex(sp.t >> 16)) * kExpandedSide;
  auto p = static_cast<uint32_t>(sp.s);  // the first pixel's position, in 32 bits like the lanes
  const auto dp = static_cast<uint32_t>(sp.ds * 8);
  for (int i = 0; i < sp.n; i += 8, p += dp) {
    const uint32_t first = (p >> 16) & 255u;
    __m256i colours;
    if (point_row && first + 8 <= kExpandedSide) {
      const __m256i rel =
          _mm256_srli_epi32(_mm256_sub_epi32(s, _mm256_set1_epi32(static_cast<int32_t>(p & 0xFFFF0000u))), 16);
      colours =
          _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + first)), rel);
    } else {
      colours = Fetch8<kBilinear, kClampS, kClampT>(texels, s, t);
    }
    Store8(out + i, std::min(8, sp.n - i), colours);
    s = _mm256_add_epi32(s, ds8);
    t = _mm256_add_epi32(t, dt8);
  }
}

// Eight pixels at a time. Every lane takes the scalar pixel's steps in the
// same order: the single-precision multiplies, adds and the divide round
// alike in vector lanes (AVX2 alone brings no fused multiply-add to
// contract them into), and the floor of the exact texel * 65536 is taken
// in 32 bits, which hold it while the texel stays within kOctTexelLimit (so
// the scalar clamps change nothing). Groups with a lane beyond that, or
// with a depth the scalar pixel would raise to kMinOow, go through
// SamplePerspPixel.
constexpr float kOctTexelLimit = 16384.0f;

GV_AVX2 inline __m256i FloorFixed8(__m256 v) {
  const __m256 w = _mm256_mul_ps(v, _mm256_set1_ps(65536.0f));
  return _mm256_cvttps_epi32(_mm256_round_ps(w, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
}

// Whether every pixel of the span passes that test, from its ends alone:
// each rounded step of a lane is monotonic in the pixel number, so the
// depths between the ends lie between theirs, and no texel exceeds the
// larger end numerator times the larger end reciprocal. Half the limits
// leave room to spare.
bool SpanInside(const Span& sp) {
  const float last = static_cast<float>(sp.n - 1);
  const float q0 = sp.oow, q1 = sp.oow + last * sp.doow;
  if (!(q0 > 2.0f * kMinOow && q1 > 2.0f * kMinOow)) return false;
  const float r = 1.0f / std::min(q0, q1);
  auto within = [&](float base, float step) {
    return std::max(std::fabs(base), std::fabs(base + last * step)) * r < 0.5f * kOctTexelLimit;
  };
  return within(sp.sow, sp.dsow) && within(sp.tow, sp.dtow);
}

template <bool kBilinear, bool kClampS, bool kClampT>
GV_AVX2 void SamplePerspAvx2(const Span& sp, const uint8_t* page, uint32_t* out) {
  const int* texels = reinterpret_cast<const int*>(ExpandedTexels(page));
  const bool all_inside = SpanInside(sp);
  const __m256 oow = _mm256_set1_ps(sp.oow), doow = _mm256_set1_ps(sp.doow);
  const __m256 sow = _mm256_set1_ps(sp.sow), dsow = _mm256_set1_ps(sp.dsow);
  const __m256 tow = _mm256_set1_ps(sp.tow), dtow = _mm256_set1_ps(sp.dtow);
  const __m256 min_oow = _mm256_set1_ps(kMinOow), one = _mm256_set1_ps(1.0f);
  const __m256 limit = _mm256_set1_ps(kOctTexelLimit), sign = _mm256_set1_ps(-0.0f);
  // Pixel numbers stay far below 2^24, so stepping them in floats is exact.
  __m256 fi = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256 eight = _mm256_set1_ps(8.0f);
  // The texel positions first, then the fetches: with the divisions out of
  // the way the reads of many groups are under way at once.
  alignas(32) int32_t s_at[kMaxWidth], t_at[kMaxWidth];
  bool done[kMaxWidth / 8];  // groups whose pixels the scalar form drew
  // The last group may be short: its missing lanes are worked out too (their
  // texels still lie in the page) but not stored.
  for (int i = 0; i < sp.n; i += 8, fi = _mm256_add_ps(fi, eight)) {
    const int count = std::min(8, sp.n - i);
    done[i / 8] = false;
    const __m256 q = _mm256_add_ps(oow, _mm256_mul_ps(fi, doow));
    const __m256 r = _mm256_div_ps(one, q);
    const __m256 sv = _mm256_mul_ps(_mm256_add_ps(sow, _mm256_mul_ps(fi, dsow)), r);
    const __m256 tv = _mm256_mul_ps(_mm256_add_ps(tow, _mm256_mul_ps(fi, dtow)), r);
    if (!all_inside) {
      const __m256 inside =
          _mm256_and_ps(_mm256_cmp_ps(q, min_oow, _CMP_GT_OQ),
                        _mm256_and_ps(_mm256_cmp_ps(_mm256_andnot_ps(sign, sv), limit, _CMP_LT_OQ),
                                      _mm256_cmp_ps(_mm256_andnot_ps(sign, tv), limit, _CMP_LT_OQ)));
      const int wanted = (1 << count) - 1;
      if ((_mm256_movemask_ps(inside) & wanted) != wanted) {
        for (int k = i; k < i + count; ++k)
          out[k] = SamplePerspPixel<kBilinear, kClampS, kClampT>(sp, page, k);
        done[i / 8] = true;
        continue;
      }
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(s_at + i), FloorFixed8(sv));
    _mm256_store_si256(reinterpret_cast<__m256i*>(t_at + i), FloorFixed8(tv));
  }
  for (int i = 0; i < sp.n; i += 8) {
    if (done[i / 8]) continue;
    Store8(out + i, std::min(8, sp.n - i),
           Fetch8<kBilinear, kClampS, kClampT>(texels, _mm256_load_si256(reinterpret_cast<const __m256i*>(s_at + i)),
                                               _mm256_load_si256(reinterpret_cast<const __m256i*>(t_at + i))));
  }
}
#endif

// The eight states of a sampler, by bilinear, clamp s and clamp t.
#define GV_SAMPLER_STATES(F)                                                                    \
  {                                                                                             \
    F<false, false, false>, F<false, false, true>, F<false, true, false>, F<false, true, true>, \
        F<true, false, false>, F<true, false, true>, F<true, true, false>, F<true, true, true>  \
  }

SamplerFn PickSampler(bool perspective, bool bilinear, bool clamp_s, bool clamp_t) {
  const int which = (bilinear ? 4 : 0) | (clamp_s ? 2 : 0) | (clamp_t ? 1 : 0);
#if GV_SPAN_AVX2
  static constexpr SamplerFn kVector[2][8] = {GV_SAMPLER_STATES(SampleAffineAvx2),
                                              GV_SAMPLER_STATES(SamplePerspAvx2)};
  if (HasAvx2() && VectorSpans) return kVector[perspective][which];
#endif
  static constexpr SamplerFn kScalar[2][8] = {GV_SAMPLER_STATES(SampleAffine),
                                              GV_SAMPLER_STATES(SamplePersp)};
  return kScalar[perspective][which];
}

// The iterated colour along the span, each channel kept to a byte.
// An iterated colour, each 16.16 channel kept to a byte.
inline uint32_t IteratedColour(uint32_t r, uint32_t g, uint32_t b) {
  return (ClampByte(static_cast<int32_t>(r)) << 16) | (ClampByte(static_cast<int32_t>(g)) << 8) |
         ClampByte(static_cast<int32_t>(b));
}

void IterateRgb(const Span& sp, uint32_t* out) {
  uint32_t r = sp.it[0], g = sp.it[1], b = sp.it[2];
  for (int i = 0; i < sp.n; ++i) {
    out[i] = IteratedColour(r, g, b);
    r += sp.dit[0];
    g += sp.dit[1];
    b += sp.dit[2];
  }
}

#if GV_SPAN_AVX2
GV_AVX2 inline __m256i ClampByte8(__m256i v) {
  return _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(v, 16), _mm256_setzero_si256()),
                          _mm256_set1_epi32(255));
}

// The same eight pixels at a time: the channels step with the same
// wrapping 32-bit adds, lane k starting k steps on.
GV_AVX2 void IterateRgbAvx2(const Span& sp, uint32_t* out) {
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i channel[3], step[3];
  for (int k = 0; k < 3; ++k) {
    const auto d = static_cast<int32_t>(sp.dit[k]);
    channel[k] = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(sp.it[k])),
                                  _mm256_mullo_epi32(lanes, _mm256_set1_epi32(d)));
    step[k] = _mm256_set1_epi32(static_cast<int32_t>(sp.dit[k] * 8u));
  }
  for (int i = 0; i < sp.n; i += 8) {
    const __m256i colour = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(ClampByte8(channel[0]), 16),
                                                           _mm256_slli_epi32(ClampByte8(channel[1]), 8)),
                                           ClampByte8(channel[2]));
    Store8(out + i, std::min(8, sp.n - i), colour);
    for (int k = 0; k < 3; ++k) channel[k] = _mm256_add_epi32(channel[k], step[k]);
  }
}
#endif

// The combine units for one pixel, for any state. Texture alpha is 255: the
// pages are palettised without alpha.
struct PixelInputs {
  uint32_t iter_rgb;
  uint32_t iter_a;
  uint32_t tex;
};

uint32_t AlphaSource(int32_t which, const PixelInputs& in) {
  switch (which) {
    case GV_COMBINE_OTHER_TEXTURE: return 255;
    case GV_COMBINE_OTHER_CONSTANT: return State.constant >> 24;
    default: return in.iter_a;
  }
}

uint32_t AlphaLocal(const PixelInputs& in) {
  return State.alpha.local == GV_COMBINE_LOCAL_CONSTANT ? State.constant >> 24 : in.iter_a;
}

uint32_t CombineAlpha(const PixelInputs& in) {
  const CombineState& cs = State.alpha;
  const uint32_t local = AlphaLocal(in);
  uint32_t out = 0;
  switch (cs.function) {
    case GV_COMBINE_FUNCTION_LOCAL:
    case GV_COMBINE_FUNCTION_LOCAL_ALPHA: out = local; break;
    case GV_COMBINE_FUNCTION_SCALE_OTHER: {
      const uint32_t other = AlphaSource(cs.other, in);
      uint32_t f = 0;
      switch (cs.factor) {
        case GV_COMBINE_FACTOR_LOCAL:
        case GV_COMBINE_FACTOR_LOCAL_ALPHA: f = local; break;
        case GV_COMBINE_FACTOR_OTHER_ALPHA: f = other; break;
        case GV_COMBINE_FACTOR_TEXTURE_ALPHA:
        case GV_COMBINE_FACTOR_ONE: f = 255; break;
        default: f = 0; break;
      }
      out = ScaleChannel(other, f);
      break;
    }
    default: out = 0; break;
  }
  return cs.invert ? 255 - out : out;
}

uint32_t CombineColour(const PixelInputs& in) {
  const CombineState& cs = State.colour;
  const uint32_t constant = State.constant & 0xFFFFFFu;
  const uint32_t local = cs.local == GV_COMBINE_LOCAL_CONSTANT ? constant : in.iter_rgb;
  uint32_t out = 0;
  switch (cs.function) {
    case GV_COMBINE_FUNCTION_LOCAL: out = local; break;
    case GV_COMBINE_FUNCTION_LOCAL_ALPHA: out = AlphaLocal(in) * 0x010101u; break;
    case GV_COMBINE_FUNCTION_SCALE_OTHER: {
      uint32_t other = 0;
      switch (cs.other) {
        case GV_COMBINE_OTHER_TEXTURE: other = in.tex; break;
        case GV_COMBINE_OTHER_CONSTANT: other = constant; break;
        default: other = in.iter_rgb; break;
      }
      uint32_t f = 0;  // per channel, 0x00RRGGBB
      switch (cs.factor) {
        case GV_COMBINE_FACTOR_LOCAL: f = local; break;
        case GV_COMBINE_FACTOR_LOCAL_ALPHA: f = AlphaLocal(in) * 0x010101u; break;
        case GV_COMBINE_FACTOR_OTHER_ALPHA: f = AlphaSource(cs.other, in) * 0x010101u; break;
        case GV_COMBINE_FACTOR_TEXTURE_ALPHA:
        case GV_COMBINE_FACTOR_ONE: f = 0xFFFFFFu; break;
        default: f = 0; break;
      }
      for (int shift = 0; shift <= 16; shift += 8)
        out |= ScaleChannel((other >> shift) & 255u, (f >> shift) & 255u) << shift;
      break;
    }
    default: out = 0; break;
  }
  return cs.invert ? out ^ 0xFFFFFFu : out;
}

bool SourceIsIterated(int32_t which) {
  return which != GV_COMBINE_OTHER_TEXTURE && which != GV_COMBINE_OTHER_CONSTANT;
}

uint32_t BlendConstWeight(int32_t factor) { return factor == GV_BLEND_ONE ? 256u : 0u; }

bool BlendUsesAlpha(int32_t factor) {
  return factor == GV_BLEND_SRC_ALPHA || factor == GV_BLEND_ONE_MINUS_SRC_ALPHA;
}

void BuildPipeline() {
  const CombineState& cc = State.colour;
  const CombineState& ac = State.alpha;
  Pipeline p{};
  p.valid = true;

  // What the colour unit reads per pixel.
  const bool colour_local_iter = cc.local != GV_COMBINE_LOCAL_CONSTANT;
  const bool alpha_local_iter = ac.local != GV_COMBINE_LOCAL_CONSTANT;
  bool uses_rgb = false, uses_a = false, uses_tex = false;
  switch (cc.function) {
    case GV_COMBINE_FUNCTION_LOCAL: uses_rgb = colour_local_iter; break;
    case GV_COMBINE_FUNCTION_LOCAL_ALPHA: uses_a = alpha_local_iter; break;
    case GV_COMBINE_FUNCTION_SCALE_OTHER:
      uses_tex = cc.other == GV_COMBINE_OTHER_TEXTURE;
      uses_rgb = SourceIsIterated(cc.other);
      switch (cc.factor) {
        case GV_COMBINE_FACTOR_LOCAL: uses_rgb = uses_rgb || colour_local_iter; break;
        case GV_COMBINE_FACTOR_LOCAL_ALPHA: uses_a = alpha_local_iter; break;
        case GV_COMBINE_FACTOR_OTHER_ALPHA: uses_a = SourceIsIterated(cc.other); break;
        default: break;
      }
      break;
    default: break;
  }
  const bool no_invert = !cc.invert;
  if (!uses_rgb && !uses_a && !uses_tex) {
    p.colour_path = kColourConst;
    p.colour_const = CombineColour(PixelInputs{0, 0, 0});
  } else if (no_invert && cc.function == GV_COMBINE_FUNCTION_SCALE_OTHER &&
             cc.factor == GV_COMBINE_FACTOR_ONE && cc.other == GV_COMBINE_OTHER_TEXTURE) {
    p.colour_path = kColourTex;
  } else if (no_invert && cc.function == GV_COMBINE_FUNCTION_SCALE_OTHER &&
             cc.factor == GV_COMBINE_FACTOR_ONE && SourceIsIterated(cc.other)) {
    p.colour_path = kColourIter;
  } else if (no_invert && cc.function == GV_COMBINE_FUNCTION_SCALE_OTHER &&
             cc.factor == GV_COMBINE_FACTOR_LOCAL && colour_local_iter &&
             cc.other == GV_COMBINE_OTHER_TEXTURE) {
    p.colour_path = kColourModulate;
  } else if (no_invert && cc.function == GV_COMBINE_FUNCTION_LOCAL && colour_local_iter) {
    p.colour_path = kColourIter;
  } else {
    p.colour_path = kColourGeneral;
  }

  // Alpha is only needed when blending reads it.
  const bool blend_alpha = BlendUsesAlpha(State.blend_src) || BlendUsesAlpha(State.blend_dst);
  bool alpha_iter = false;
  if (!blend_alpha) {
    p.alpha_path = kAlphaNone;
  } else {
    switch (ac.function) {
      case GV_COMBINE_FUNCTION_LOCAL:
      case GV_COMBINE_FUNCTION_LOCAL_ALPHA: alpha_iter = alpha_local_iter; break;
      case GV_COMBINE_FUNCTION_SCALE_OTHER:
        alpha_iter = ac.other != GV_COMBINE_OTHER_TEXTURE && ac.other != GV_COMBINE_OTHER_CONSTANT;
        if (ac.factor == GV_COMBINE_FACTOR_LOCAL || ac.factor == GV_COMBINE_FACTOR_LOCAL_ALPHA)
          alpha_iter = alpha_iter || alpha_local_iter;
        break;
      default: break;
    }
    if (!alpha_iter) {
      p.alpha_path = kAlphaConst;
      p.alpha_const = CombineAlpha(PixelInputs{0, 0, 0});
    } else if (!ac.invert && alpha_local_iter &&
               (ac.function == GV_COMBINE_FUNCTION_LOCAL || ac.function == GV_COMBINE_FUNCTION_LOCAL_ALPHA)) {
      p.alpha_path = kAlphaIter;
    } else {
      p.alpha_path = kAlphaGeneral;
    }
  }

  if (State.blend_src == GV_BLEND_ONE && State.blend_dst == GV_BLEND_ZERO) {
    p.blend_path = kBlendReplace;
  } else if (State.blend_src == GV_BLEND_SRC_ALPHA && State.blend_dst == GV_BLEND_ONE_MINUS_SRC_ALPHA) {
    p.blend_path = kBlendLerp;
  } else {
    p.blend_path = kBlendGeneral;
    p.blend_src_const = BlendConstWeight(State.blend_src);
    p.blend_dst_const = BlendConstWeight(State.blend_dst);
  }

  p.need_tex = uses_tex;
  p.need_iter_rgb = uses_rgb;
  p.need_iter_alpha = uses_a || alpha_iter;
  p.chroma = State.chroma_enabled;
  p.chroma_key = State.chroma_value & 0xFFFFFFu;
  p.direct_texture = p.colour_path == kColourTex && p.blend_path == kBlendReplace && !p.chroma;
  p.direct_colour = !p.need_tex && (p.colour_path == kColourConst || p.colour_path == kColourIter) &&
                    p.blend_path == kBlendReplace && !p.chroma;
  const bool vector = GV_SPAN_AVX2 && HasAvx2() && VectorSpans;
  p.iterate_rgb = vector ? IterateRgbAvx2 : IterateRgb;
  p.staged = vector ? ShadeSpanStagedAvx2 : ShadeSpanStaged;
  p.sampler_affine = PickSampler(false, State.bilinear, State.clamp_s, State.clamp_t);
  p.sampler_persp = PickSampler(true, State.bilinear, State.clamp_s, State.clamp_t);
  Pipe = p;
}

uint32_t BlendWeight(int32_t factor, uint32_t alpha) {
  switch (factor) {
    case GV_BLEND_ONE: return 256;
    case GV_BLEND_SRC_ALPHA: return Weight(alpha);
    case GV_BLEND_ONE_MINUS_SRC_ALPHA: return 256 - Weight(alpha);
    default: return 0;
  }
}

const uint8_t* SelectedPage() { return TexMem.source ? TexMem.source : BlankPage; }

SamplerFn SpanSampler(const Span& sp) { return sp.perspective ? Pipe.sampler_persp : Pipe.sampler_affine; }

// The stages through scratch rows, for whatever the direct paths below do
// not cover. Its loops are plain enough for the compiler to vectorise, so
// it is built twice: for the baseline processor and for AVX2.
__attribute__((always_inline)) inline void ShadeStages(const Span& sp) {
  const int n = sp.n;
  uint32_t tex[kMaxWidth];
  uint32_t rgb[kMaxWidth];
  uint32_t alpha[kMaxWidth];
  uint32_t src[kMaxWidth];

  if (Pipe.need_tex) SpanSampler(sp)(sp, SelectedPage(), tex);
  if (Pipe.need_iter_rgb) Pipe.iterate_rgb(sp, rgb);
  if (Pipe.need_iter_alpha) {
    // Pixel i's alpha is the start plus i steps, wrapping in 32 bits.
    const uint32_t a = sp.it[3], da = sp.dit[3];
    for (int i = 0; i < n; ++i) alpha[i] = ClampByte(static_cast<int32_t>(a + static_cast<uint32_t>(i) * da));
  }

  // Colour combine.
  const uint32_t* colour = src;
  switch (Pipe.colour_path) {
    case kColourConst:
      for (int i = 0; i < n; ++i) src[i] = Pipe.colour_const;
      break;
    case kColourTex: colour = tex; break;
    case kColourIter: colour = rgb; break;
    case kColourModulate:
      for (int i = 0; i < n; ++i) {
        const uint32_t t = tex[i], c = rgb[i];
        src[i] = (ScaleChannel(t >> 16, c >> 16) << 16) |
                 (ScaleChannel((t >> 8) & 255u, (c >> 8) & 255u) << 8) | ScaleChannel(t & 255u, c & 255u);
      }
      break;
    case kColourGeneral:
      for (int i = 0; i < n; ++i)
        src[i] = CombineColour(PixelInputs{Pipe.need_iter_rgb ? rgb[i] : 0,
                                           Pipe.need_iter_alpha ? alpha[i] : 0, Pipe.need_tex ? tex[i] : 0});
      break;
  }

  // Alpha combine, in place over the iterated alpha.
  switch (Pipe.alpha_path) {
    case kAlphaNone:
    case kAlphaIter: break;
    case kAlphaConst:
      for (int i = 0; i < n; ++i) alpha[i] = Pipe.alpha_const;
      break;
    case kAlphaGeneral:
      for (int i = 0; i < n; ++i) alpha[i] = CombineAlpha(PixelInputs{0, alpha[i], 0});
      break;
  }

  // The chroma key looks at the texel when the colour comes from the
  // texture, else at the combined colour.
  const uint32_t* key_source = Pipe.need_tex ? tex : colour;
  const bool chroma = Pipe.chroma;
  const uint32_t key = Pipe.chroma_key;
  uint32_t* dst = sp.dst;
  switch (Pipe.blend_path) {
    case kBlendReplace:
      if (!chroma) {
        std::copy_n(colour, n, dst);
      } else {
        for (int i = 0; i < n; ++i) dst[i] = key_source[i] == key ? dst[i] : colour[i];
      }
      break;
    case kBlendLerp:
      for (int i = 0; i < n; ++i) {
        const uint32_t w = Weight(alpha[i]);
        const uint32_t s = colour[i], d = dst[i];
        const uint32_t rb = (((s & 0xFF00FFu) * w + (d & 0xFF00FFu) * (256 - w)) >> 8) & 0xFF00FFu;
        const uint32_t g = (((s & 0x00FF00u) * w + (d & 0x00FF00u) * (256 - w)) >> 8) & 0x00FF00u;
        dst[i] = (chroma && key_source[i] == key) ? d : (rb | g);
      }
      break;
    case kBlendGeneral:
      for (int i = 0; i < n; ++i) {
        if (chroma && key_source[i] == key) continue;
        const uint32_t a = Pipe.alpha_path == kAlphaNone ? 0 : alpha[i];
        const uint32_t ws =
            BlendUsesAlpha(State.blend_src) ? BlendWeight(State.blend_src, a) : Pipe.blend_src_const;
        const uint32_t wd =
            BlendUsesAlpha(State.blend_dst) ? BlendWeight(State.blend_dst, a) : Pipe.blend_dst_const;
        const uint32_t s = colour[i], d = dst[i];
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
          const uint32_t v = (((s >> shift) & 255u) * ws + ((d >> shift) & 255u) * wd) >> 8;
          out |= std::min(v, 255u) << shift;
        }
        dst[i] = out;
      }
      break;
  }
}

__attribute__((noinline)) void ShadeSpanStaged(const Span& sp) { ShadeStages(sp); }

#if GV_SPAN_AVX2
__attribute__((noinline)) GV_AVX2 void ShadeSpanStagedAvx2(const Span& sp) { ShadeStages(sp); }
#else
bool HasAvx2() { return false; }
void ShadeSpanStagedAvx2(const Span& sp) { ShadeSpanStaged(sp); }
void IterateRgbAvx2(const Span& sp, uint32_t* out) { IterateRgb(sp, out); }
#endif

void ShadeSpan(const Span& sp) {
  // Opaque, unkeyed decal: texels go straight to the screen.
  if (Pipe.direct_texture) return SpanSampler(sp)(sp, SelectedPage(), sp.dst);
  // Opaque, unkeyed shading or flat colour: straight to the screen too.
  if (Pipe.direct_colour) {
    if (Pipe.colour_path == kColourConst)
      std::fill_n(sp.dst, sp.n, Pipe.colour_const);
    else if ((sp.dit[0] | sp.dit[1] | sp.dit[2]) == 0)  // shading of one colour (the black backdrop)
      std::fill_n(sp.dst, sp.n, IteratedColour(sp.it[0], sp.it[1], sp.it[2]));
    else
      Pipe.iterate_rgb(sp, sp.dst);
    return;
  }
  Pipe.staged(sp);
}

void EnsurePipeline() {
  if (!Pipe.valid) BuildPipeline();
}

// ---------------------------------------------------------------------------
// Triangles.

struct Plane {
  double base, dx, dy;  // value = base + dx * x + dy * y, x and y in pixels
  double At(double x, double y) const { return base + dx * x + dy * y; }
};

// Walks one edge down the pixel rows, giving for each row the first pixel
// column whose centre lies at or right of the edge: ceil((x(yc) - 8) / 16)
// in 1/16 units, kept exactly as a quotient and remainder.
struct EdgeWalk {
  int64_t bound, rem, denom, step_q, step_r;
  void Start(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t first_yc) {
    const int64_t dx = x1 - x0, dy = y1 - y0;  // dy > 0
    denom = 16 * dy;
    // ceil(n / d) = floor((n + d - 1) / d)
    // Within the guard band every term stays far below 2^52.
    const int64_t n = x0 * dy + (first_yc - y0) * dx - 8 * dy + denom - 1;
    bound = FloorDivRem(n, denom, rem);
    step_q = FloorDivRem(16 * dx, denom, step_r);
  }
  void Next() {
    bound += step_q;
    rem += step_r;
    if (rem >= denom) {
      rem -= denom;
      ++bound;
    }
  }
};

void RasterTriangle(const WorkVertex* in[3]) {
  struct Snapped {
    int32_t x, y;
    const WorkVertex* w;
  } v[3];
  for (int i = 0; i < 3; ++i) v[i] = {Snap(in[i]->x), Snap(in[i]->y), in[i]};

  const int64_t ax = v[1].x - v[0].x, ay = v[1].y - v[0].y;
  const int64_t bx = v[2].x - v[0].x, by = v[2].y - v[0].y;
  const int64_t area = ax * by - bx * ay;
  if (area == 0) return;

  // Sort by y (then x) into top, middle, bottom (the vertices differ, or
  // the area would be 0, so the order is the same however it is found).
  Snapped sorted[3] = {v[0], v[1], v[2]};
  const auto before = [](const Snapped& p, const Snapped& q) { return p.y != q.y ? p.y < q.y : p.x < q.x; };
  if (before(sorted[1], sorted[0])) std::swap(sorted[0], sorted[1]);
  if (before(sorted[2], sorted[1])) std::swap(sorted[1], sorted[2]);
  if (before(sorted[1], sorted[0])) std::swap(sorted[0], sorted[1]);
  const Snapped& top = sorted[0];
  const Snapped& mid = sorted[1];
  const Snapped& bot = sorted[2];
  const int width = Dev.width, height = Dev.height;
  const int64_t row_first = std::max<int64_t>(CeilDiv(top.y - 8, 16), 0);
  const int64_t row_mid = CeilDiv(mid.y - 8, 16);
  const int64_t row_end = std::min<int64_t>(CeilDiv(bot.y - 8, 16), height);
  if (row_first >= row_end) return;
  const bool long_on_right = static_cast<int64_t>(bot.x - top.x) * (mid.y - top.y) -
                                 static_cast<int64_t>(mid.x - top.x) * (bot.y - top.y) >
                             0;

  // Attribute planes over the snapped positions, only for what is drawn.
  const bool textured = Pipe.need_tex;
  const double oow0 = v[0].w->v[kOow];
  const bool affine = !textured || (oow0 > 0.0 && v[1].w->v[kOow] == oow0 && v[2].w->v[kOow] == oow0);
  const double inv_area = 16.0 / static_cast<double>(area);
  const double x0 = v[0].x / 16.0, y0 = v[0].y / 16.0;
  Plane planes[kAttrCount] = {};
  auto make_plane = [&](int k, double scale) {
    const double a0 = v[0].w->v[k] * scale;
    const double d1 = v[1].w->v[k] * scale - a0, d2 = v[2].w->v[k] * scale - a0;
    Plane& p = planes[k];
    p.dx = (d1 * static_cast<double>(by) - d2 * static_cast<double>(ay)) * inv_area;
    p.dy = (d2 * static_cast<double>(ax) - d1 * static_cast<double>(bx)) * inv_area;
    p.base = a0 - p.dx * x0 - p.dy * y0;
  };
  if (Pipe.need_iter_rgb)
    for (int k = kR; k <= kB; ++k) make_plane(k, 1.0);
  if (Pipe.need_iter_alpha) make_plane(kA, 1.0);
  if (textured) {
    // With one depth for the whole triangle the texels are linear on screen.
    const double scale = affine ? 1.0 / oow0 : 1.0;
    make_plane(kSow, scale);
    make_plane(kTow, scale);
    if (!affine) make_plane(kOow, 1.0);
  }

  Span sp;  // the fields the pipeline reads are set below
  sp.perspective = !affine;
  constexpr double kStepLimit = 8192.0;
  if (Pipe.need_iter_rgb)
    for (int k = 0; k < 3; ++k) sp.dit[k] = ToFixed(planes[kR + k].dx, kStepLimit);
  if (Pipe.need_iter_alpha) sp.dit[3] = ToFixed(planes[kA].dx, kStepLimit);
  if (textured) {
    if (affine) {
      sp.ds = ToFixed64(planes[kSow].dx);
      sp.dt = ToFixed64(planes[kTow].dx);
    } else {
      sp.dsow = static_cast<float>(planes[kSow].dx);
      sp.dtow = static_cast<float>(planes[kTow].dx);
      sp.doow = static_cast<float>(planes[kOow].dx);
    }
  }

  const int64_t first_yc = row_first * 16 + 8;
  EdgeWalk long_edge{}, short_edge{};
  long_edge.Start(top.x, top.y, bot.x, bot.y, first_yc);
  bool lower = row_first >= row_mid;
  if (!lower)
    short_edge.Start(top.x, top.y, mid.x, mid.y, first_yc);
  else if (bot.y != mid.y)
    short_edge.Start(mid.x, mid.y, bot.x, bot.y, first_yc);
  uint32_t* back = BackBuffer();
  for (int64_t row = row_first; row < row_end; ++row) {
    if (!lower && row >= row_mid) {
      lower = true;
      short_edge.Start(mid.x, mid.y, bot.x, bot.y, row * 16 + 8);
    }
    int64_t left = long_on_right ? short_edge.bound : long_edge.bound;
    int64_t right = long_on_right ? long_edge.bound : short_edge.bound;
    long_edge.Next();
    short_edge.Next();
    left = std::max<int64_t>(left, 0);
    right = std::min<int64_t>(right, width);
    if (left >= right) continue;

    const double px = static_cast<double>(left) + 0.5, py = static_cast<double>(row) + 0.5;
    sp.n = static_cast<int>(right - left);
    sp.dst = back + row * width + left;
    if (Pipe.need_iter_rgb)
      for (int k = 0; k < 3; ++k) sp.it[k] = ToFixed(planes[kR + k].At(px, py), kStepLimit);
    if (Pipe.need_iter_alpha) sp.it[3] = ToFixed(planes[kA].At(px, py), kStepLimit);
    if (textured) {
      if (affine) {
        sp.s = ToFixed64(planes[kSow].At(px, py));
        sp.t = ToFixed64(planes[kTow].At(px, py));
      } else {
        sp.sow = static_cast<float>(planes[kSow].At(px, py));
        sp.tow = static_cast<float>(planes[kTow].At(px, py));
        sp.oow = static_cast<float>(planes[kOow].At(px, py));
      }
    }
    ShadeSpan(sp);
  }
}

WorkVertex Intersect(const WorkVertex& p, const WorkVertex& q, double f) {
  WorkVertex r;
  r.x = p.x + f * (q.x - p.x);
  r.y = p.y + f * (q.y - p.y);
  for (int k = 0; k < kAttrCount; ++k) r.v[k] = p.v[k] + f * (q.v[k] - p.v[k]);
  return r;
}

// Keeps the part of a polygon inside the guard band around the screen.
int ClipToGuardBand(WorkVertex* poly, int count) {
  const double lo_x = -kGuardBand, hi_x = Dev.width + kGuardBand;
  const double lo_y = -kGuardBand, hi_y = Dev.height + kGuardBand;
  WorkVertex scratch[9];
  for (int plane = 0; plane < 4 && count > 0; ++plane) {
    auto distance = [&](const WorkVertex& w) {
      switch (plane) {
        case 0: return w.x - lo_x;
        case 1: return hi_x - w.x;
        case 2: return w.y - lo_y;
        default: return hi_y - w.y;
      }
    };
    int out = 0;
    for (int i = 0; i < count; ++i) {
      const WorkVertex& p = poly[i];
      const WorkVertex& q = poly[(i + 1) % count];
      const double dp = distance(p), dq = distance(q);
      if (dp >= 0) scratch[out++] = p;
      if ((dp >= 0) != (dq >= 0)) scratch[out++] = Intersect(p, q, dp / (dp - dq));
    }
    count = out;
    for (int i = 0; i < count; ++i) poly[i] = scratch[i];
  }
  return count;
}

bool InsideGuardBand(const WorkVertex& w) {
  return w.x >= -kGuardBand && w.x <= Dev.width + kGuardBand && w.y >= -kGuardBand &&
         w.y <= Dev.height + kGuardBand;
}

// ---------------------------------------------------------------------------
// Lines.

// Cuts the segment to the guard band; false when nothing is left.
bool ClipSegment(WorkVertex& a, WorkVertex& b) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x + kGuardBand, Dev.width + kGuardBand - a.x, a.y + kGuardBand,
                       Dev.height + kGuardBand - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
  }
  if (t0 > t1) return false;
  const WorkVertex oa = a, ob = b;
  a = Intersect(oa, ob, t0);
  b = Intersect(oa, ob, t1);
  return true;
}

}  // namespace

namespace {

// Most of the shadow is untouched: sixteen markers are tested at a time,
// and only a group with a written pixel is looked at pixel by pixel.
inline void FlushWrittenPixels(uint32_t* dst, int first, int end) {
  for (int k = first; k < end; ++k) {
    if (LfbShadow[k] == kLfbUnwritten) continue;
    dst[k] = Rgb555ToXrgb(LfbShadow[k] & 0x7FFF);
    LfbShadow[k] = kLfbUnwritten;
  }
}

void FlushLfbShadowPortable(uint32_t* dst, int count) {
  constexpr uint64_t kFourUnwritten = 0x8000800080008000ull;
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    uint64_t words[4];
    std::memcpy(words, &LfbShadow[i], sizeof(words));
    if (((words[0] ^ kFourUnwritten) | (words[1] ^ kFourUnwritten) | (words[2] ^ kFourUnwritten) |
         (words[3] ^ kFourUnwritten)) != 0)
      FlushWrittenPixels(dst, i, i + 16);
  }
  FlushWrittenPixels(dst, i, count);
}

#if GV_SPAN_AVX2
GV_AVX2 void FlushLfbShadowAvx2(uint32_t* dst, int count) {
  const __m256i unwritten = _mm256_set1_epi16(static_cast<int16_t>(kLfbUnwritten));
  int i = 0;
  for (; i + 32 <= count; i += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(LfbShadow + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(LfbShadow + i + 16));
    const __m256i same = _mm256_and_si256(_mm256_cmpeq_epi16(a, unwritten), _mm256_cmpeq_epi16(b, unwritten));
    if (_mm256_movemask_epi8(same) != -1) FlushWrittenPixels(dst, i, i + 32);
  }
  FlushWrittenPixels(dst, i, count);
}
#endif

}  // namespace

void FlushLfbShadow(uint32_t* dst, int count) {
#if GV_SPAN_AVX2
  if (HasAvx2() && VectorSpans) return FlushLfbShadowAvx2(dst, count);
#endif
  FlushLfbShadowPortable(dst, count);
}

void MarkStateChanged() { Pipe.valid = false; }

void ConstantChanged() {
  // Only the constant colour and alpha a pipeline keeps depend on it.
  if (!Pipe.valid) return;
  if (Pipe.colour_path == kColourConst) Pipe.colour_const = CombineColour(PixelInputs{0, 0, 0});
  if (Pipe.alpha_path == kAlphaConst) Pipe.alpha_const = CombineAlpha(PixelInputs{0, 0, 0});
}

void UseVectorSpans(bool use) {
  VectorSpans = use;
  MarkStateChanged();
}

void DrawTriangle(const GrVertex& a, const GrVertex& b, const GrVertex& c) {
  if (!Dev.open) return;
  EnsurePipeline();
  const AttrUse use = {Pipe.need_iter_rgb, Pipe.need_iter_alpha, Pipe.need_tex};
  WorkVertex poly[9];
  if (!ToWork(a, poly[0], use) || !ToWork(b, poly[1], use) || !ToWork(c, poly[2], use)) return;
  int count = 3;
  if (!InsideGuardBand(poly[0]) || !InsideGuardBand(poly[1]) || !InsideGuardBand(poly[2]))
    count = ClipToGuardBand(poly, count);
  for (int i = 1; i + 1 < count; ++i) {
    const WorkVertex* tri[3] = {&poly[0], &poly[i], &poly[i + 1]};
    RasterTriangle(tri);
  }
}

void DrawLine(const GrVertex& ga, const GrVertex& gb) {
  if (!Dev.open) return;
  WorkVertex a, b;
  if (!ToWork(ga, a, kEveryAttr) || !ToWork(gb, b, kEveryAttr)) return;
  if (!ClipSegment(a, b)) return;
  EnsurePipeline();
  int64_t ax = Snap(a.x), ay = Snap(a.y), bx = Snap(b.x), by = Snap(b.y);
  const bool x_major = std::llabs(bx - ax) >= std::llabs(by - ay);
  // Walk the major axis from its smaller end; the far end's pixel is left
  // out so joined lines do not draw their shared point twice.
  if ((x_major && bx < ax) || (!x_major && by < ay)) {
    std::swap(a, b);
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  const int64_t major0 = x_major ? ax : ay, major1 = x_major ? bx : by;
  const int64_t minor0 = x_major ? ay : ax, minor1 = x_major ? by : bx;
  const int64_t dmajor = major1 - major0, dminor = minor1 - minor0;
  if (dmajor == 0) return;
  const int64_t major_limit = x_major ? Dev.width : Dev.height;
  const int64_t minor_limit = x_major ? Dev.height : Dev.width;
  const int64_t first = std::max<int64_t>(CeilDiv(major0 - 8, 16), 0);
  const int64_t end = std::min<int64_t>(CeilDiv(major1 - 8, 16), major_limit);

  // The minor coordinate only moves one way, so the visible pixels are one
  // run; gather them, shade them as one span and put them back.
  uint32_t* pixel[kMaxHeight > kMaxWidth ? kMaxHeight : kMaxWidth];
  uint32_t colours[kMaxWidth > kMaxHeight ? kMaxWidth : kMaxHeight];
  int count = 0;
  int64_t run_start = 0;
  uint32_t* back = BackBuffer();
  // Pixel i's minor pixel is floor((minor0 * dmajor + (16i + 8 - major0) *
  // dminor) / (16 * dmajor)), walked as a quotient and remainder.
  const int64_t denom = 16 * dmajor;
  int64_t rem = 0, step_r = 0;
  int64_t minor = FloorDivRem(minor0 * dmajor + (first * 16 + 8 - major0) * dminor, denom, rem);
  const int64_t step_q = FloorDivRem(16 * dminor, denom, step_r);
  for (int64_t i = first; i < end; ++i, minor += step_q, rem += step_r) {
    if (rem >= denom) {
      rem -= denom;
      ++minor;
    }
    if (minor < 0 || minor >= minor_limit) continue;
    if (count == 0) run_start = i;
    const int64_t px = x_major ? i : minor, py = x_major ? minor : i;
    pixel[count] = back + py * Dev.width + px;
    colours[count] = *pixel[count];
    ++count;
  }
  if (count == 0) return;

  // Attributes step by a constant per pixel along the major axis.
  const double f0 = static_cast<double>(run_start * 16 + 8 - major0) / static_cast<double>(dmajor);
  const double df = 16.0 / static_cast<double>(dmajor);
  Span sp{};
  sp.n = count;
  sp.dst = colours;
  sp.perspective = true;
  double start[kAttrCount], step[kAttrCount];
  for (int k = 0; k < kAttrCount; ++k) {
    start[k] = a.v[k] + f0 * (b.v[k] - a.v[k]);
    step[k] = df * (b.v[k] - a.v[k]);
  }
  constexpr double kStepLimit = 8192.0;
  for (int k = 0; k < 4; ++k) {
    sp.it[k] = ToFixed(start[kR + k], kStepLimit);
    sp.dit[k] = ToFixed(step[kR + k], kStepLimit);
  }
  sp.sow = static_cast<float>(start[kSow]);
  sp.tow = static_cast<float>(start[kTow]);
  sp.oow = static_cast<float>(start[kOow]);
  sp.dsow = static_cast<float>(step[kSow]);
  sp.dtow = static_cast<float>(step[kTow]);
  sp.doow = static_cast<float>(step[kOow]);
  ShadeSpan(sp);
  for (int i = 0; i < count; ++i) *pixel[i] = colours[i];
}

}  // namespace gvsoft
