// A real match drawn through the software accelerator. The display opens as
// the game opens it (640x480 or 800x600, without a window), start-up loads
// its pictures and pages, the match resources are built, and a match of the
// shipped teams is set up and played by the simulation up to the walk-on's
// line-up, when all 22 players and the officials are in view. There the
// frame is drawn over and over: whole, as the match loop draws it (scene,
// shadows, overlay, radar, the swap), in its parts to show where the time
// goes, and in the perspective view the replay viewer uses.
//
// The frame budget: the screens a player meets that cost the most, each at
// both sizes, must each take at most 1 ms of one core (the everyday
// top-down match frame at 640x480 at most 0.5 ms): BM_MatchFrame (the usual
// height), BM_MatchFrameZoomed (the closest and the farthest zoom),
// BM_PausedStatsFrame, BM_MenuOverMatchFrame and BM_PerspectiveReplayFrame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "base/Arena.h"
#include "base/IntMath.h"
#include "base/Random.h"
#include "bench/BenchAccelerator.h"
#include "data/TeamSet.h"
#include "engine3d/Camera.h"
#include "engine3d/Model.h"
#include "engine3d/Scene.h"
#include "engine3d/VecMath.h"
#include "frontend/ControlSetup.h"
#include "frontend/Menu.h"
#include "graphics/Display.h"
#include "graphics/Font.h"
#include "graphics/FrameClock.h"
#include "graphics/Glide.h"
#include "graphics/Images.h"
#include "graphics/Panels.h"
#include "input/Keys.h"
#include "match/FigureSync.h"
#include "match/Match.h"
#include "match/MatchResources.h"
#include "match/MatchView.h"
#include "match/Overlays.h"
#include "match/Replay.h"
#include "platform/Files.h"
#include "platform/Win.h"
#include "shell/GameBindings.h"
#include "sim/World.h"

namespace {

// Match frames from the walk-on's start to its line-up.
constexpr int32_t LineUpFrame = 150;

// The accelerator's states and the sizes as the display sets them, then
// start-up's pictures and the match resources.
bool OpenMatchDisplay(int32_t width) {
  if (!OpenBenchAccelerator(width == 800 ? GV_RES_800x600 : GV_RES_640x480)) return false;
  Glide.grGammaCorrectionValue(1.0f);
  SetDisplayStates();
  ScreenWidth = width;
  ScreenHeight = width * 3 / 4;
  ProjScale = ScreenWidth * 10 / 9;
  HalfWidth = ScreenWidth / 2;
  HalfHeight = ScreenHeight / 2;
  ScreenPixels = ScreenWidth * ScreenHeight;
  SlotCount = 0;
  if (!AllocateDataArena()) return false;
  plat::SetDataFolder(BenchGameFolder());
  if (!LoadReferees("sys\\referee.dat") || !LoadTeamSet("Team Data\\default.tdt")) return false;
  if (!LoadStartupImages()) return false;
  BuildFont(8);
  DownloadTextures();
  SetupPalette();
  LoadPalette("gfx\\text.gfx", 255);  // as the title screen leaves it
  return BuildMatchResources();
}

// The game's presentation, except that nothing is drawn or paced on the
// way to the line-up; there the measurement runs and the match ends. A key
// held on the way (a zoom key) reaches the match's own key handling once a
// frame, as a held key's repeats do.
class ToTheLineUp : public GamePresentation {
 public:
  ToTheLineUp(std::function<void()> measure, uint8_t held_key)
      : measure_(std::move(measure)), held_key_(held_key) {}
  void FrameEnd() override {
    if (++frames_ < LineUpFrame) {
      if (held_key_ != 0) RecordKeyMessage(held_key_, true, frames_ > 1);
      return;
    }
    if (held_key_ != 0) RecordKeyMessage(held_key_, false, false);
    ClearKeys();
    measure_();
    QuitMatch = true;
  }
  bool Reached() const { return frames_ >= LineUpFrame; }

 private:
  std::function<void()> measure_;
  uint8_t held_key_;
  int32_t frames_ = 0;
};

void PlayToTheLineUp(benchmark::State& state, int32_t width, const std::function<void()>& measure,
                     uint8_t held_key = 0) {
  if (!OpenMatchDisplay(width)) {
    state.SkipWithError("accelerator library or game data not available");
    return;
  }
  ToTheLineUp show(measure, held_key);
  BindPresentation(&show);
  SeedRandom(CurrentMatch.Rng, 5);
  TMatchOptions options;
  options.Home = 0;
  options.Away = static_cast<uint8_t>(TeamCount - 1);
  options.Pitch = 3;
  options.Wind = 1;
  options.Referee = 0;
  options.SaveTeamSet = false;
  TMatchResult result{};
  const bool played = PlayMatch(options, result);
  BindPresentation(nullptr);
  if (!played || !show.Reached()) state.SkipWithError("the match did not reach the line-up");
}

// The players standing on the ground the top-down view shows.
int32_t PlayersInView() {
  const Vec3 a = ScreenToGround(0, 0), b = ScreenToGround(ScreenWidth, ScreenHeight);
  const auto inside = [](int32_t v, int32_t p, int32_t q) {
    return v >= std::min(p, q) && v <= std::max(p, q);
  };
  int32_t n = 0;
  for (auto& side : Players)
    for (const TActor* player : side)
      if (player && FigureOf(*player) && inside(FigureOf(*player)->Pos.x, a.x, b.x) &&
          inside(FigureOf(*player)->Pos.y, a.y, b.y))
        ++n;
  return n;
}

void BM_MatchFrame(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(0));
  PlayToTheLineUp(state, width, [&] {
    for (auto _ : state) DrawScene(nullptr);
    state.counters["players_in_view"] = PlayersInView();
    state.counters["faces"] = FaceListCount;
  });
}
BENCHMARK(BM_MatchFrame)->Arg(640)->Arg(800)->Unit(benchmark::kMicrosecond);

// The match frame with the camera as low (Page Up held through the walk-on
// until it stops) and as high (Page Down) as the keys take it: the grass
// magnified and the figures large, or the grass shrunk with the whole
// width of the stadium in view.
enum : int64_t { kClosest = 1, kFarthest = 2 };

void BM_MatchFrameZoomed(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(0));
  const uint8_t key = state.range(1) == kClosest ? plat::VK_PRIOR : plat::VK_NEXT;
  PlayToTheLineUp(
      state, width,
      [&] {
        for (auto _ : state) DrawScene(nullptr);
        state.counters["zoom"] = ZoomLevel;
        state.counters["players_in_view"] = PlayersInView();
        state.counters["faces"] = FaceListCount;
        ZoomLevel = DefaultZoomLevel();
        SetZoom(ZoomLevel);
      },
      key);
}
BENCHMARK(BM_MatchFrameZoomed)
    ->ArgNames({"width", "zoom"})
    ->Args({640, kClosest})
    ->Args({640, kFarthest})
    ->Args({800, kClosest})
    ->Args({800, kFarthest})
    ->Unit(benchmark::kMicrosecond);

// A paused match: the scene with the statistics panel slid fully in.
void BM_PausedStatsFrame(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(0));
  PlayToTheLineUp(state, width, [&] {
    Paused = true;
    PanelX = ScreenWidth - StatsPanelWidth;
    for (auto _ : state) DrawScene(DrawStatsPanel);
    Paused = false;
  });
}
BENCHMARK(BM_PausedStatsFrame)->Arg(640)->Arg(800)->Unit(benchmark::kMicrosecond);

// A sliding menu panel at rest over the live match: the one Esc brings up
// during play ("Continue", "Quit").
void BM_MenuOverMatchFrame(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(0));
  PlayToTheLineUp(state, width, [&] {
    QuitMenuState.Count = 2;
    QuitMenuState.Cursor = 0;
    PanelX = ScreenWidth - MenuPanelWidth;
    PanelY = MenuPanelTop;
    for (auto _ : state) DrawScene(DrawQuitPanel);
  });
}
BENCHMARK(BM_MenuOverMatchFrame)->Arg(640)->Arg(800)->Unit(benchmark::kMicrosecond);

// Where a frame's time goes: the same drawing as DrawScene, each part
// timed in place (measured on their own, the parts run faster than in the
// frame, where they follow each other through the caches), in microseconds
// per frame.
class PartTimer {
 public:
  explicit PartTimer(benchmark::State& state) : state_(state) {}
  template <typename Part>
  void Time(const char* name, Part part) {
    const auto start = std::chrono::steady_clock::now();
    part();
    totals_[name] +=
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  ~PartTimer() {
    const auto frames = static_cast<double>(std::max<benchmark::IterationCount>(state_.iterations(), 1));
    for (const auto& [name, total] : totals_) state_.counters[name] = total / frames;
  }

 private:
  benchmark::State& state_;
  std::map<std::string, double> totals_;
};

void BM_MatchFrameParts(benchmark::State& state) {
  PlayToTheLineUp(state, 640, [&] {
    PartTimer timer(state);
    for (auto _ : state) {
      // The ground's textured tiles, then the transforms, shading and lists.
      timer.Time("1_ground", [] {
        DrawTopDownGround();
        WaitIdle();
      });
      // The figures', markings' and shadows' faces.
      timer.Time("2_faces", [] {
        DrawObjectFaces();
        WaitIdle();
      });
      timer.Time("3_overlay", [] {
        DrawMatchOverlay();
        DrawRadar();
        WaitIdle();
      });
      timer.Time("4_swap", [] { EndFrame(); });
    }
  });
}
BENCHMARK(BM_MatchFrameParts)->Unit(benchmark::kMicrosecond);

// The same moment from low behind the corner flag, looking along the
// pitch over the line-up to the far stands.
void LookFromTheCorner() {
  PerspectiveMode = true;
  CamPivot = {3000, 3500, 7000};
  CamPitch = 512 + 420;
  CamYaw = 1280;
  CamRoll = CamDistance = 0;
  UpdateCamera();
}

void BM_PerspectiveMatchFrame(benchmark::State& state) {
  PlayToTheLineUp(state, 640, [&] {
    LookFromTheCorner();
    for (auto _ : state) DrawScene(nullptr);
    state.counters["scenery_faces"] = SceneryFaceCount;
    state.counters["faces"] = FaceListCount;
    PerspectiveMode = false;
  });
}
BENCHMARK(BM_PerspectiveMatchFrame)->Unit(benchmark::kMicrosecond);

void BM_PerspectiveMatchFrameParts(benchmark::State& state) {
  PlayToTheLineUp(state, 640, [&] {
    LookFromTheCorner();
    PartTimer timer(state);
    for (auto _ : state) {
      timer.Time("1_backdrop", [] {
        DrawBackdrop();
        WaitIdle();
      });
      timer.Time("2_passes", [] {
        ScenePassScenery();
        ScenePassObjects();
      });
      timer.Time("3_stands", [] {
        DrawSceneryFaces();
        WaitIdle();
      });
      timer.Time("4_pitch_and_figures", [] {
        DrawObjectFaces();
        WaitIdle();
      });
      timer.Time("5_overlay", [] {
        DrawMatchOverlay();
        DrawRadar();
        WaitIdle();
      });
      timer.Time("6_swap", [] { EndFrame(); });
    }
    PerspectiveMode = false;
  });
}
BENCHMARK(BM_PerspectiveMatchFrameParts)->Unit(benchmark::kMicrosecond);

// One frame of the instant replay as the viewer shows it, from one of its
// stadium views: the ring's next recorded frame shown in the scene, the
// eased camera aimed at the ball, the ball trail on, the scene and the
// overlays drawn and swapped. The ring holds the walk-on up to the
// line-up, played round and round. View 3 looks across from the touchline
// at halfway, 9 along the pitch from behind one goal (the heaviest), 8
// from a corner.
void BM_PerspectiveReplayFrame(benchmark::State& state) {
  const auto width = static_cast<int32_t>(state.range(1));
  PlayToTheLineUp(state, width, [&] {
    ReplayView = static_cast<int32_t>(state.range(0));
    PlotBall = true;
    RewindReplay();
    const int32_t oldest = ReplayPos;
    const int32_t match_height = CamPos.z;
    ApplyReplayView();
    BuildBallTrail();
    int32_t shown = 0;
    for (auto _ : state) {
      ShowReplayFrame(match_height);
      DrawScene(nullptr);
      ReplayPos = (ReplayPos + 1) % ReplayFrames;
      if (++shown == ReplayCount) {
        ReplayPos = oldest;
        shown = 0;
      }
    }
    state.counters["scenery_faces"] = SceneryFaceCount;
    state.counters["faces"] = FaceListCount;
    HideBallTrail();
    PlotBall = false;
    PerspectiveMode = false;
  });
}
BENCHMARK(BM_PerspectiveReplayFrame)
    ->ArgNames({"view", "width"})
    ->ArgsProduct({{3, 9, 8}, {640, 800}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
