// Software accelerator throughput at 640x480, through the loaded library as
// the game uses it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Random.h"
#include "bench/BenchAccelerator.h"
#include "graphics/Glide.h"

namespace {

// Brings the library up with one paletted 256x256 page, wrapping, bilinear filtering and opaque
// blending. Ready runs this for each benchmark, so the blending the translucent quad leaves behind
// is put back before the next one draws. The colour combine is not set here: a benchmark that
// draws picks its own after Ready.
bool OpenAccelerator() {
  if (!OpenBenchAccelerator()) return false;
  std::vector<uint8_t> page(256 * 256);
  std::vector<uint32_t> palette(256);
  // Eight neighbouring texels in a row share an index: texel 0 gives 0, texel 8 gives 1, and texel
  // 256, the start of the second row, gives 32.
  for (int i = 0; i < 65536; ++i) page[i] = static_cast<uint8_t>((i >> 3) ^ (i >> 11));
  // The mask drops what carries past 24 bits: entry 255 comes to 0x10100FD and is kept as
  // 0x0100FD.
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint32_t>(i * 0x010203) & 0xFFFFFF;
  GrTexInfo info{GV_LOD_256, GV_LOD_256, GV_ASPECT_1x1, GV_TEXFMT_P_8, page.data()};
  Glide.grTexDownloadMipMap(GV_TMU0, 0, GV_MIPMAPLEVELMASK_EVEN, &info);
  Glide.grTexDownloadTable(GV_TMU0, GV_TEXTABLE_PALETTE, palette.data());
  Glide.grTexSource(GV_TMU0, 0, GV_MIPMAPLEVELMASK_EVEN, &info);
  Glide.grTexClampMode(GV_TMU0, GV_TEXTURECLAMP_WRAP, GV_TEXTURECLAMP_WRAP);
  Glide.grTexFilterMode(GV_TMU0, GV_TEXTUREFILTER_BILINEAR, GV_TEXTUREFILTER_BILINEAR);
  Glide.grAlphaBlendFunction(GV_BLEND_ONE, GV_BLEND_ZERO, GV_BLEND_ONE, GV_BLEND_ZERO);
  return true;
}

// On failure the state is already marked as skipped, and the caller has to return without entering
// its timing loop.
bool Ready(benchmark::State& state) {
  if (OpenAccelerator()) return true;
  state.SkipWithError("accelerator library not available");
  return false;
}

// With 1/w at 1 for the vertex and its texture coordinates, s and t run evenly over the triangle,
// without perspective.
GrVertex Vertex(float x, float y, float s, float t, float a = 255) {
  GrVertex v{};
  v.x = x;
  v.y = y;
  v.r = v.g = v.b = 200;
  v.a = a;
  v.oow = 1.0f;
  v.tmuvtx[0] = {s, t, 1.0f};
  return v;
}

void FullScreenQuad(float alpha) {
  // The grass quad: the page repeated over the screen.
  const GrVertex a = Vertex(0, 0, 0, 600, alpha), b = Vertex(640, 0, 800, 600, alpha),
                 c = Vertex(640, 480, 800, 0, alpha), d = Vertex(0, 480, 0, 0, alpha);
  Glide.grDrawTriangle(&a, &b, &c);
  Glide.grDrawTriangle(&a, &c, &d);
}

void BM_FullScreenTexturedQuad(benchmark::State& state) {
  if (!Ready(state)) return;
  // The texel passes through unchanged; the grey of the vertices takes no part.
  Glide.grColorCombine(GV_COMBINE_FUNCTION_SCALE_OTHER, GV_COMBINE_FACTOR_ONE, GV_COMBINE_LOCAL_CONSTANT,
                       GV_COMBINE_OTHER_TEXTURE, 0);
  for (auto _ : state) FullScreenQuad(255);
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_FullScreenTexturedQuad)->Unit(benchmark::kMicrosecond);

void BM_FullScreenTranslucentQuad(benchmark::State& state) {
  if (!Ready(state)) return;
  Glide.grColorCombine(GV_COMBINE_FUNCTION_SCALE_OTHER, GV_COMBINE_FACTOR_ONE, GV_COMBINE_LOCAL_CONSTANT,
                       GV_COMBINE_OTHER_CONSTANT, 0);
  Glide.grConstantColorValue(0x000000);
  // Alpha comes from the vertices alone. At 96 of 255 the black covers about 38%, so each pass
  // leaves about 62% of the picture beneath it.
  Glide.grAlphaCombine(GV_COMBINE_FUNCTION_LOCAL, GV_COMBINE_FACTOR_ZERO, GV_COMBINE_LOCAL_ITERATED,
                       GV_COMBINE_OTHER_CONSTANT, 0);
  Glide.grAlphaBlendFunction(GV_BLEND_SRC_ALPHA, GV_BLEND_ONE_MINUS_SRC_ALPHA, GV_BLEND_ZERO, GV_BLEND_ZERO);
  for (auto _ : state) FullScreenQuad(96);
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_FullScreenTranslucentQuad)->Unit(benchmark::kMicrosecond);

void BM_SmallShadedTriangles(benchmark::State& state) {
  if (!Ready(state)) return;
  Glide.grColorCombine(GV_COMBINE_FUNCTION_SCALE_OTHER, GV_COMBINE_FACTOR_ONE, GV_COMBINE_LOCAL_CONSTANT,
                       GV_COMBINE_OTHER_ITERATED, 0);
  // 1,000 triangles of about 50 pixels each, like the faces of the figures.
  std::vector<GrVertex> vertices;
  // A fixed seed gives the same triangles on every run, which keeps timings comparable.
  uint32_t seed = 7;
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, so they are shifted out before
    // the remainder is taken.
    return static_cast<float>((seed >> 8) % static_cast<uint32_t>(range));
  };
  // The ranges keep every corner on the screen: x reaches at most 619 + 10 + 3 = 632 and y at most
  // 459 + 9 + 3 = 471.
  for (int i = 0; i < 1000; ++i) {
    const float x = next(620), y = next(460);
    GrVertex a = Vertex(x, y, 0, 0), b = Vertex(x + 10 + next(4), y + 1, 0, 0),
             c = Vertex(x + 3, y + 9 + next(4), 0, 0);
    a.r = next(256);
    b.g = next(256);
    c.b = next(256);
    vertices.insert(vertices.end(), {a, b, c});
  }
  for (auto _ : state)
    for (size_t i = 0; i < vertices.size(); i += 3)
      Glide.grDrawTriangle(&vertices[i], &vertices[i + 1], &vertices[i + 2]);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SmallShadedTriangles)->Unit(benchmark::kMicrosecond);

// 1,000 flat triangles of about 8 pixels, each in its own colour, as the
// figures' faces and shadows of a match frame come: the cost of a triangle
// rather than of its pixels.
void BM_TinyFlatTriangles(benchmark::State& state) {
  if (!Ready(state)) return;
  Glide.grColorCombine(GV_COMBINE_FUNCTION_SCALE_OTHER, GV_COMBINE_FACTOR_ONE, GV_COMBINE_LOCAL_CONSTANT,
                       GV_COMBINE_OTHER_CONSTANT, 0);
  std::vector<GrVertex> vertices;
  TRandom random;
  SeedRandom(random, 11);
  // The added 5/16 keeps corners off whole pixel positions.
  auto next = [&random](int range) { return static_cast<float>(Random(random, range)) + 0.3125f; };
  for (int i = 0; i < 1000; ++i) {
    const float x = next(630), y = next(470);
    vertices.insert(vertices.end(), {Vertex(x, y, 0, 0), Vertex(x + 4 + next(2), y + 0.5f, 0, 0),
                                     Vertex(x + 1, y + 4 + next(2), 0, 0)});
  }
  for (auto _ : state)
    for (size_t i = 0; i < vertices.size(); i += 3) {
      // The odd multiplier gives each triangle a different colour: i = 0 is black, i = 3 is
      // 0x030915. The colour call is part of the measured cost.
      Glide.grConstantColorValue(static_cast<uint32_t>(i * 0x010307u) & 0xFFFFFFu);
      Glide.grDrawTriangle(&vertices[i], &vertices[i + 1], &vertices[i + 2]);
    }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TinyFlatTriangles)->Unit(benchmark::kMicrosecond);

// The radar's frame buffer lock: a few dozen dots written, the rest of the
// screen left alone.
void BM_RadarLock(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    GrLfbInfo info{};
    info.size = sizeof(info);
    Glide.grLfbLock(GV_LFB_WRITE_ONLY, GV_BUFFER_BACKBUFFER, GV_LFBWRITEMODE_555, GV_ORIGIN_UPPER_LEFT, 1,
                    &info);
    auto* pixels = static_cast<uint16_t*>(info.lfbPtr);
    // Each dot is two rows of three pixels and one more below; the last of the 23 starts at column
    // 108, row 174.
    for (int i = 0; i < 23; ++i)
      for (int k = 0; k < 7; ++k) pixels[(20 + i * 7 + k / 3) * 640 + 20 + i * 4 + k % 3] = 0x7C00;
    Glide.grLfbUnlock(GV_LFB_WRITE_ONLY, GV_BUFFER_BACKBUFFER);
  }
}
BENCHMARK(BM_RadarLock)->Unit(benchmark::kMicrosecond);

// References for the figures above: the cheapest full-screen fill and the
// buffer clear, which is pure memory traffic.
void BM_FullScreenFlatQuad(benchmark::State& state) {
  if (!Ready(state)) return;
  Glide.grColorCombine(GV_COMBINE_FUNCTION_SCALE_OTHER, GV_COMBINE_FACTOR_ONE, GV_COMBINE_LOCAL_CONSTANT,
                       GV_COMBINE_OTHER_CONSTANT, 0);
  // The same two triangles as the textured quad but with no texel lookups, so the gap between the
  // two results is the cost of texturing.
  for (auto _ : state) FullScreenQuad(255);
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_FullScreenFlatQuad)->Unit(benchmark::kMicrosecond);

void BM_BufferClear(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) Glide.grBufferClear(0x123456, 0, 0xFFFF);
  // Counted in pixels like the full-screen quads, so the rates compare directly.
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_BufferClear)->Unit(benchmark::kMicrosecond);

}  // namespace
