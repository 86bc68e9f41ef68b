// The match scene at 640x480 through the software accelerator: a top-down
// match frame with the instances a match has (22 player figures from the
// shipped models, the ball, the officials, the centre circle and penalty
// arcs, ground marks), and the perspective stadium frame. The parts are
// measured on their own to show where a frame's time goes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "base/Arena.h"
#include "bench/BenchAccelerator.h"
#include "engine3d/Figure.h"
#include "engine3d/Model.h"
#include "engine3d/Scene.h"
#include "graphics/Display.h"
#include "graphics/Draw2D.h"
#include "graphics/Glide.h"
#include "graphics/Images.h"
#include "platform/Files.h"

namespace {

bool OpenDisplayAndData() {
  if (!OpenBenchAccelerator()) return false;
  Glide.grTexClampMode(GV_TMU0, GV_TEXTURECLAMP_WRAP, GV_TEXTURECLAMP_WRAP);
  Glide.grTexCombine(GV_TMU0, GV_COMBINE_FUNCTION_LOCAL, GV_COMBINE_FACTOR_ZERO, GV_COMBINE_FUNCTION_LOCAL,
                     GV_COMBINE_FACTOR_ZERO, 0, 0);
  Glide.grTexFilterMode(GV_TMU0, GV_TEXTUREFILTER_BILINEAR, GV_TEXTUREFILTER_BILINEAR);
  Glide.grChromakeyValue(0);
  ScreenWidth = 640;
  ScreenHeight = 480;
  HalfWidth = 320;
  HalfHeight = 240;
  ProjScale = 711;
  plat::SetDataFolder(BenchGameFolder());
  if (!AllocateDataArena()) return false;
  SetupPalette();
  LoadPalette("gfx\\text.gfx", 255);
  SlotCount = 4;
  for (const char* page : {"gfx\\gr03d.gfx", "gfx\\crwd.gfx", "gfx\\qvads.gfx", "gfx\\tile.gfx",
                           "gfx\\stuff.gfx", "gfx\\circle.gfx"})
    LoadTexturePage(page);
  DownloadTextures();
  return true;
}

// A match's instances as the set-up makes them, the players in two
// formations around the centre spot, running.
bool BuildStandInMatch() {
  if (!LoadFigureModels()) return false;
  BuildStadium();
  MakeRing(3840, 32, {16896, 25088, 0});
  MakeArc(3840, 10, 228, -53.13f, 53.13f, {16896, 7680, 0});
  MakeArc(3840, 10, 228, 126.87f, 233.13f, {16896, 42496, 0});
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 11; ++i) {
      const int32_t x = 6000 + 2200 * (i % 5) + (i / 5) * 900;
      const int32_t y = 25088 + (side ? 1 : -1) * (1500 + 2600 * (i / 5));
      Model* p = CreateInstance(i == 0 ? 1 : 2, x + 2000, i == 0 ? y + (side ? 15000 : -15000) : y, 620);
      if (!p) return false;
      p->Verts = FrameTable[1 + (7 * i + side) % 42];
      p->Yaw = static_cast<int16_t>(side ? 1024 : 0);
    }
  for (int i = 0; i < 3; ++i)
    if (!CreateInstance(2, 12000 + 4000 * i, 27000, 620)) return false;
  if (!CreateInstance(0, 17300, 25500, 27)) return false;
  for (int i = 0; i < GroundMarkCount; ++i) {
    Model* m = GroundMarks[i] = MakeGroundMark();
    if (!m) return false;
    m->Pos = i < 8 ? Vec3{14000 + 700 * i, 23000 + 300 * i, 0} : Vec3{-1000, -1000, 0};
  }
  PrepareAllModels();
  BakeScenery();
  return true;
}

bool Ready(benchmark::State& state) {
  static const bool ready = OpenDisplayAndData() && BuildStandInMatch();
  if (!ready) state.SkipWithError("accelerator library or game data not available");
  return ready;
}

void TopDown() {
  PerspectiveMode = false;
  CamPitch = 512;
  CamRoll = CamYaw = CamDistance = 0;
  CamPivot = {16968, 25160, 14758};  // the default zoom over the centre spot
  UpdateCamera();
}

void Perspective() {
  PerspectiveMode = true;
  CamPivot = {3000, 3500, 7000};
  CamPitch = 512 + 420;
  CamYaw = 1280;
  CamRoll = CamDistance = 0;
  UpdateCamera();
}

void BM_TopDownFrame(benchmark::State& state) {
  if (!Ready(state)) return;
  TopDown();
  for (auto _ : state) {
    DrawSceneWorld();
    Glide.grSstIdle();
  }
  state.counters["faces"] = FaceListCount;
}
BENCHMARK(BM_TopDownFrame)->Unit(benchmark::kMicrosecond);

// The transforms, shading and lists alone.
void BM_TopDownPass(benchmark::State& state) {
  if (!Ready(state)) return;
  TopDown();
  for (auto _ : state) {
    ScenePassTopDown();
    benchmark::DoNotOptimize(FaceListCount);
  }
}
BENCHMARK(BM_TopDownPass)->Unit(benchmark::kMicrosecond);

// The objects' faces and shadows alone, rasterised.
void BM_TopDownObjectFaces(benchmark::State& state) {
  if (!Ready(state)) return;
  TopDown();
  ScenePassTopDown();
  for (auto _ : state) {
    DrawObjectFaces();
    Glide.grSstIdle();
  }
}
BENCHMARK(BM_TopDownObjectFaces)->Unit(benchmark::kMicrosecond);

void BM_PerspectiveStadiumFrame(benchmark::State& state) {
  if (!Ready(state)) return;
  Perspective();
  for (auto _ : state) {
    DrawSceneWorld();
    Glide.grSstIdle();
  }
  state.counters["scenery_faces"] = SceneryFaceCount;
  state.counters["faces"] = FaceListCount;
  PerspectiveMode = false;
}
BENCHMARK(BM_PerspectiveStadiumFrame)->Unit(benchmark::kMicrosecond);

void BM_PerspectivePasses(benchmark::State& state) {
  if (!Ready(state)) return;
  Perspective();
  for (auto _ : state) {
    ScenePassScenery();
    ScenePassObjects();
    benchmark::DoNotOptimize(SceneryFaceCount);
  }
  PerspectiveMode = false;
}
BENCHMARK(BM_PerspectivePasses)->Unit(benchmark::kMicrosecond);

}  // namespace
