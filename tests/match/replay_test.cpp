// The instant replay's ring, its keys and views, the ball trail, and the
// promise that watching a replay never changes how a match goes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/Arena.h"
#include "base/Counter.h"
#include "data/TeamSet.h"
#include "engine3d/Model.h"
#include "engine3d/VecMath.h"
#include "graphics/FrameClock.h"
#include "input/Keys.h"
#include "match/Headless.h"
#include "match/Match.h"
#include "match/Replay.h"
#include "match/SceneView.h"
#include "platform/Files.h"
#include "platform/Win.h"
#include "sim/World.h"

namespace {

TEST(ReplayAngles, AngleOfAndBlendAngle) {
  struct Case {
    int32_t a, b, angle;
  };
  const Case angles[] = {
      {5, 0, 512}, {0, 0, -512},  {-5, 0, -512}, {0, 7, 0},      {0, -7, 1024},
      {1, 1, 256}, {-1, 1, -256}, {1, -1, 768},  {-1, -1, 1280}, {1000, 3000, 105},
  };
  for (const Case& c : angles) EXPECT_EQ(AngleOf(c.a, c.b), c.angle) << c.a << "," << c.b;

  struct Blend {
    int32_t a, b, eased;
  };
  const Blend blends[] = {
      {0, 0, 0},      {0, 18, 1},      {100, 1000, 150}, {2000, 40, 2004},  // the short way, across 2047
      {40, 2000, 35},                                                       // and back the other way
      {1024, 0, 967}, {0, 1025, 1991}, {2047, 0, 2047},
  };
  for (const Blend& c : blends) EXPECT_EQ(BlendAngle(c.a, c.b), c.eased) << c.a << "," << c.b;
}

// A fresh world with the actors made, and an empty ring.
class ReplayRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMatchWorld();
    ResetReplayState();
    ResetMatchState();
    ClearKeys();
  }
  void TearDown() override {
    ResetReplayState();
    ResetMatchState();
    ClearKeys();
  }
  // Everybody somewhere of their own, moved on by `step` fine units a frame.
  static void PlaceEveryone(int32_t frame, int32_t step) {
    for (int n = 0; n < ReplayPersons; ++n) {
      Actors[n].X = 400000 + 20000 * n + frame * step;
      Actors[n].Y = 900000 + 15000 * n - frame * step / 2;
      Actors[n].Z = (frame * 37) % 900;
      Actors[n].Dir = static_cast<uint8_t>((n + frame) % 9);
      Actors[n].Yaw = (n * 97 + frame * 13) % 2048;
      Actors[n].ShownFrame = (n + frame) % 105;
    }
    Ball.X = 1000000 + frame * 3000;
    Ball.Y = 1600000 - frame * 1700;
    Ball.Z = frame * 50;
  }
  struct Seen {
    int32_t x, y, z, yaw, shown;
    uint8_t dir;
    int32_t bx, by, bz;
    bool operator==(const Seen&) const = default;
  };
  static Seen Look(int n) {
    const TActor& a = Actors[n];
    return {a.X, a.Y, a.Z, a.Yaw, a.ShownFrame, a.Dir, Ball.X, Ball.Y, Ball.Z};
  }
  // The same person as the replay shows him.
  static Seen Shown(int n) {
    const TPersonShown& p = SceneView.People[n];
    const TPersonShown& b = SceneView.Ball;
    return {p.X, p.Y, p.Z, p.Yaw, p.Frame, p.Dir, b.X, b.Y, b.Z};
  }
};

TEST_F(ReplayRingTest, AnEmptyRingRewindsToWhereItIsAndTheViewerShowsNothing) {
  PlaceEveryone(3, 100);
  const Seen before = Look(4);
  RewindReplay();
  EXPECT_EQ(ReplayPos, 0);
  ReplayRequested = true;
  RunReplayViewer();
  EXPECT_EQ(ReplayPos, 0);
  EXPECT_EQ(ReplayCount, 0);
  EXPECT_TRUE(Look(4) == before);
}

TEST_F(ReplayRingTest, SixHundredFramesKeepTheLastFiveHundred) {
  for (int f = 0; f < 600; ++f) {
    PlaceEveryone(f, 64);
    RecordReplayFrame();
  }
  EXPECT_EQ(ReplayCount, 500);
  EXPECT_EQ(ReplayOldest, 100);
  EXPECT_EQ(ReplayPos, 100);
  RewindReplay();
  EXPECT_EQ(ReplayPos, 100) << "the oldest slot";
  EXPECT_EQ(ReplayOldest, 100);
  // The oldest kept frame is frame 100, and every frame after it follows.
  for (int f = 100; f < 600; ++f) {
    ReplayStep();
    ReplayPos = (ReplayPos + 1) % ReplayFrames;
    PlaceEveryone(f, 64);
    ASSERT_TRUE(Shown(7) == Look(7)) << "frame " << f;
  }
  EXPECT_EQ(ReplayPos, 100) << "back at the live end";
}

// A byte per axis cannot hold a jump of 130 scene units; every replayed
// frame must still show each person exactly where he stood.
TEST_F(ReplayRingTest, JumpsOfAnySizeReplayWhereEveryoneReallyWas) {
  const int32_t steps[] = {0, 130 * 64, -130 * 64, 127 * 64, 128 * 64, 40000 * 64 / 10};
  std::vector<std::vector<Seen>> truth;
  int frame = 0;
  for (int32_t step : steps) {
    for (int k = 0; k < 3; ++k, ++frame) {
      PlaceEveryone(frame, step);
      RecordReplayFrame();
      std::vector<Seen> now;
      for (int n = 0; n < ReplayPersons; ++n) now.push_back(Look(n));
      truth.push_back(now);
    }
  }
  PlaceEveryone(0, 0);
  const TMatchState live = CurrentMatch;
  RewindReplay();
  for (const std::vector<Seen>& expected : truth) {
    ReplayStep();
    ReplayPos = (ReplayPos + 1) % ReplayFrames;
    for (int n = 0; n < ReplayPersons; ++n) ASSERT_TRUE(Shown(n) == expected[n]) << "person " << n;
  }
  EXPECT_TRUE(CurrentMatch == live) << "the replay is shown, not put into the match";
}

// What the viewer showed when F6 was pressed on its first frame.
struct TFirstShown {
  int kept = 0;
  TSceneView view;
  bool match_held = false;  // the match record as it was, while the replay showed
  static TFirstShown Now;
  static const TMatchState* Live;
  static void Keep() {
    Now.kept += 1;
    Now.view = SceneView;
    Now.match_held = CurrentMatch == *Live;
  }
};
TFirstShown TFirstShown::Now;
const TMatchState* TFirstShown::Live = nullptr;

// Every view, with and without slow motion, F6 pressed: the viewer draws
// the recorded frames from its own view of the scene, marks each side's
// player nearest the ball there, and never writes the match.
TEST_F(ReplayRingTest, TheViewerShowsTheRecordedFramesAndNeverWritesTheMatch) {
  for (int f = 0; f < 40; ++f) {
    PlaceEveryone(f, 900);
    RecordReplayFrame();
  }
  // The live frame has moved on from the last recording, as the loop's
  // own steps between frames may move it.
  PlaceEveryone(77, 1234);
  Actors[3].Frame = -5;  // holding
  ActiveActor[0] = Players[0][4];
  ActivePlayer[0] = 4;
  const TMatchState live = CurrentMatch;
  const uint64_t live_hash = MatchStateHash(CurrentMatch);
  TFirstShown::Live = &live;
  const int32_t oldest = (ReplayPos - 40 + ReplayFrames) % ReplayFrames;
  for (int32_t view = 0; view < ReplayViewCount; ++view)
    for (bool slow : {false, true}) {
      SCOPED_TRACE(testing::Message() << "view " << view << (slow ? ", slow motion" : ""));
      const int32_t frames = FrameCount;
      const int32_t pos = ReplayPos;
      TFirstShown::Now = {};
      ReplayView = view;
      SlowMotion = slow;
      KeyState[plat::VK_F6] = 0x80;
      RewindReplay();
      ReplayRequested = true;
      RunReplayViewer(TFirstShown::Keep);
      ReplayRequested = false;

      EXPECT_TRUE(CurrentMatch == live);
      EXPECT_EQ(MatchStateHash(CurrentMatch), live_hash);
      EXPECT_EQ(FrameCount, frames);
      EXPECT_EQ(ReplayPos, pos);
      EXPECT_FALSE(SlowMotion);
      EXPECT_TRUE(SceneView == ViewOf(CurrentMatch)) << "the scene shows the live match again";

      ASSERT_EQ(TFirstShown::Now.kept, 1);
      EXPECT_TRUE(TFirstShown::Now.match_held) << "the match was written while the replay showed";
      const TSceneView& shown = TFirstShown::Now.view;
      EXPECT_EQ(shown.Match, &CurrentMatch);
      for (int n = 0; n < ReplayPersons; ++n) {
        EXPECT_EQ(shown.People[n].X, XTrack[n][oldest]) << "person " << n;
        EXPECT_EQ(shown.People[n].Yaw, YawTrack[n][oldest]) << "person " << n;
        EXPECT_EQ(shown.People[n].Frame, FrameTrack[n][oldest]) << "person " << n;
      }
      EXPECT_EQ(shown.Ball.Y, BallTrackY[oldest]);
      // PlaceEveryone lays the people out along a diagonal away from the
      // ball: each side's nearest outfield player is its last.
      for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(shown.MarkedEntry[t], 10) << "side " << t;
        EXPECT_EQ(shown.Marked[t], Players[t][10].Index) << "side " << t;
      }
    }
}

// Page Down, Home and Page Up: the eased camera is kept between two
// perspective views and set afresh to and from the top-down view.
class ViewCounter : public MatchPresentation {
 public:
  int applied = 0;
  void ApplyReplayView() override { ++applied; }
};

TEST_F(ReplayRingTest, ViewKeysStepTheViewsAndResetTheCameraOnlyAroundTopDown) {
  struct Case {
    int32_t from;
    uint8_t key;
    int32_t to;
    bool applied;
  };
  const Case cases[] = {
      {3, plat::VK_PRIOR, 4, false}, {4, plat::VK_NEXT, 3, false}, {0, plat::VK_PRIOR, 1, true},
      {1, plat::VK_NEXT, 0, true},   {0, plat::VK_NEXT, 9, true},  {9, plat::VK_PRIOR, 0, true},
      {8, plat::VK_PRIOR, 9, false}, {6, plat::VK_HOME, 0, true},
  };
  ViewCounter counter;
  BindPresentation(&counter);
  for (const Case& c : cases) {
    ReplayView = c.from;
    counter.applied = 0;
    KeyState[c.key] = 0x80;
    HandleReplayKeys();
    EXPECT_EQ(ReplayView, c.to) << c.from << " key " << int{c.key};
    EXPECT_EQ(counter.applied, c.applied ? 1 : 0) << c.from << " key " << int{c.key};
  }
  BindPresentation(nullptr);

  // The other keys of the viewer.
  ReplayRequested = true;
  for (uint8_t key : {plat::VK_F7, plat::VK_F8, plat::VK_F6, plat::VK_ESCAPE}) KeyState[key] = 0x80;
  HandleReplayKeys();
  EXPECT_TRUE(SlowMotion);
  EXPECT_TRUE(PlotBall);
  EXPECT_TRUE(KeepReplay);
  EXPECT_FALSE(ReplayRequested);
}

// Views 1..9 look at the ball from their points; the top-down view is flat.
TEST_F(ReplayRingTest, PerspectiveViewsAimAtTheBallAndEaseTowardIt) {
  FillReplayViews();
  EXPECT_EQ(ReplayViews[0].TopDown, 1);
  EXPECT_EQ(ReplayViews[4].X, 3072);
  EXPECT_EQ(ReplayViews[4].Y, 44800);
  EXPECT_EQ(ReplayViews[9].Y, 3072);
  Ball.X = CentreX;
  Ball.Y = HalfwayY;
  Ball.Z = 0;
  SceneView = ViewOf(CurrentMatch);  // the ball where the scene shows it
  ReplayView = 2;  // (3072, 5376): behind and left of the ball
  ApplyReplayView();
  EXPECT_EQ(ReplayLook.x, CentreX / 64);
  EXPECT_EQ(ReplayLook.y, HalfwayY / 64);
  EXPECT_EQ(CamDistance, -22000);
  const int32_t yaw = (AngleOf(ReplayLook.x - 3072, ReplayLook.y - 5376) + 3072) % 2048;
  EXPECT_EQ(CamYaw, yaw);
  EXPECT_EQ(CamPivot.x, 3072);
  EXPECT_EQ(CamPivot.y, 5376);
}

// The trail: every second frame from the oldest, pairs joined into dashes,
// a jump left out, the last dash dropped.
class BallTrailTest : public ReplayRingTest {
 protected:
  void SetUp() override {
    ReplayRingTest::SetUp();
    ASSERT_TRUE(DataArena.Block || AllocateDataArena());
    ResetModels();
    InstanceCount = 1;
    TrailIndex = 1;
    Model& trail = Instances[TrailIndex];
    trail = Model{};
    trail.FaceCount = 127;
    trail.VertCount = 255;
    trail.AlwaysDraw = 1;
    AllocModelArrays(trail);
  }
  void TearDown() override {
    ResetModels();
    ReplayRingTest::TearDown();
  }
  static void RecordBall(int32_t x, int32_t y) {
    Ball.X = x;
    Ball.Y = y;
    Ball.Z = 640;
    RecordReplayFrame();
  }
};

TEST_F(BallTrailTest, DashesFromTheOldestFrameWithJumpsAndTheLastDashLeftOut) {
  struct Case {
    const char* what;
    int frames;
    int jump_at;  // frame from which the ball is far away, -1 none
    int vertices, faces;
  };
  const Case cases[] = {
      {"six frames: one dash, dropped", 6, -1, 3, 0},
      {"eight frames: two dashes, one kept", 8, -1, 4, 1},
      {"twenty frames", 20, -1, 10, 4},
      {"a jump inside the third dash", 20, 9, 10, 3},
      {"a full ring", 500, -1, 250, 124},
      {"one frame", 1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    ResetReplayState();
    for (int f = 0; f < c.frames; ++f) {
      const int32_t far = c.jump_at >= 0 && f >= c.jump_at ? 64 * 2000 : 0;
      RecordBall(1000000 + f * 6400 + far, 1500000 + f * 3200);
    }
    RewindReplay();
    BuildBallTrail();
    const Model& trail = Instances[TrailIndex];
    EXPECT_EQ(trail.VertCount, c.vertices) << c.what;
    EXPECT_EQ(trail.FaceCount, c.faces) << c.what;
    if (c.vertices >= 3) {
      EXPECT_EQ(trail.Verts[1].x, (1000000 + 2 * 6400) >> 6) << c.what;
      EXPECT_EQ(trail.Verts[1].z, 10) << c.what;
    }
    for (int i = 0; i < trail.FaceCount; ++i) {
      EXPECT_EQ(trail.Faces[i].FaceType, 2);
      EXPECT_EQ(trail.Faces[i].Colour, 239);
      EXPECT_EQ(trail.Faces[i].VertIndex[1], trail.Faces[i].VertIndex[0] + 1);
    }
  }
  // A ring that has wrapped starts at its oldest slot.
  ResetReplayState();
  for (int f = 0; f < 520; ++f) RecordBall(900000 + f * 64, 1500000);
  RewindReplay();
  BuildBallTrail();
  EXPECT_EQ(Instances[TrailIndex].Verts[0].x, (900000 + 20 * 64) >> 6);

  // The trail is drawn only while the replay shows it.
  InstanceCount = TrailIndex + 1;
  HideBallTrail();
  EXPECT_EQ(InstanceCount, TrailIndex);
}

// ---- Whole matches: replays change nothing ----

// A headless match that keeps the ring and, at chosen frames, asks for the
// replay as F5 would, with the views, slow motion and the trail switched as
// a player might.
// Each replay starts from its own view (the top-down one, a stadium one,
// one more with Page Up), F6 keeps it; the match record must come out of
// every replay as it went in.
class ReplayingPresentation : public HeadlessPresentation {
 public:
  std::vector<int64_t> replay_at;
  int replays_watched = 0;
  int kept = 0;
  int records_changed = 0;
  static ReplayingPresentation* Current;
  void ResetReplay() override { ::ResetReplay(); }
  void RecordReplayFrame() override { ::RecordReplayFrame(); }
  void RewindReplay() override { ::RewindReplay(); }
  void RunReplayViewer() override {
    ReplayView = (3 * replays_watched) % ReplayViewCount;
    ++replays_watched;
    KeyState[plat::VK_PRIOR] = 0x80;  // on to the next view
    KeyState[plat::VK_F7] = 0x80;
    KeyState[plat::VK_F8] = 0x80;
    KeyState[plat::VK_F6] = 0x80;
    const TMatchState before = CurrentMatch;
    const uint64_t hash = MatchStateHash(CurrentMatch);
    Current = this;
    ::RunReplayViewer([] { Current->kept += 1; });
    if (!(CurrentMatch == before) || MatchStateHash(CurrentMatch) != hash) ++records_changed;
  }
  void ApplyReplayView() override { ::ApplyReplayView(); }
};
ReplayingPresentation* ReplayingPresentation::Current = nullptr;

struct FrameLog {
  ReplayingPresentation* show = nullptr;
  int64_t frame = 0;
  std::vector<uint64_t> hashes;  // the world after every match frame
  static void OnFrame(void* context) {
    auto* log = static_cast<FrameLog*>(context);
    log->frame += 1;
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](int64_t v) { h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull; };
    for (int n = 0; n < MatchActorCount; ++n) {
      const TActor& a = Actors[n];
      for (int64_t v : {int64_t{a.X}, int64_t{a.Y}, int64_t{a.Z}, int64_t{a.Frame}, int64_t{a.Dir},
                        int64_t{a.Yaw}, int64_t{a.VX}, int64_t{a.VY}, int64_t{a.Action}})
        mix(v);
    }
    for (int64_t v : {Ball.X, Ball.Y, Ball.Z, Ball.VX, Ball.VY, Ball.VZ}) mix(v);
    mix(GamePhase);
    mix(FrameCount);
    log->hashes.push_back(h);
    if (log->show)
      for (int64_t at : log->show->replay_at)
        if (at == log->frame) ReplayRequested = true;
  }
};

class ReplayMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetDataFolder(GV_GAME_DIR);
    ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
    ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
    ResetReplayState();
  }
  void TearDown() override {
    ResetReplayState();
    ClearKeys();
    plat::SetDataFolder({});
  }
  struct Outcome {
    THeadlessResult result;
    std::vector<uint64_t> hashes;
    int32_t stats[4][2];
    int32_t possession[2], territory[3];
    int replays = 0, kept = 0, records_changed = 0;
  };
  static Outcome Play(uint64_t seed, std::vector<int64_t> replay_at) {
    ReplayingPresentation show;
    show.replay_at = std::move(replay_at);
    FrameLog log;
    log.show = &show;
    THeadlessOptions o;
    o.Seed = seed;
    o.Match.HalfLength = "01:00";
    o.Match.Wind = 4;
    o.Presentation = &show;
    o.OnFrame = FrameLog::OnFrame;
    o.Context = &log;
    o.MaxFrames = 40000;
    Outcome out;
    out.result = RunHeadlessMatch(o);
    out.hashes = std::move(log.hashes);
    std::memcpy(out.stats, MatchStats, sizeof out.stats);
    std::memcpy(out.possession, PossessionTime, sizeof out.possession);
    std::memcpy(out.territory, Territory, sizeof out.territory);
    out.replays = show.replays_watched;
    out.kept = show.kept;
    out.records_changed = show.records_changed;
    return out;
  }
};

TEST_F(ReplayMatchTest, AMatchWithReplaysWatchedPlaysExactlyAsOneWithout) {
  struct Case {
    uint64_t seed;
    std::vector<int64_t> replay_at;
  };
  const Case cases[] = {
      {3, {1, 120, 700}},
      {11, {499, 500, 501, 2500}},
      {29, {900, 3000, 5200, 7000}},
  };
  for (const Case& c : cases) {
    const Outcome plain = Play(c.seed, {});
    const Outcome watched = Play(c.seed, c.replay_at);
    ASSERT_TRUE(plain.result.Completed);
    EXPECT_EQ(watched.replays, static_cast<int>(c.replay_at.size())) << c.seed;
    EXPECT_EQ(watched.kept, watched.replays) << c.seed;
    EXPECT_EQ(watched.records_changed, 0) << c.seed << ": a replay wrote the match";
    EXPECT_EQ(watched.result.Frames, plain.result.Frames) << c.seed;
    EXPECT_EQ(watched.result.Result.HomeGoals, plain.result.Result.HomeGoals) << c.seed;
    EXPECT_EQ(watched.result.Result.AwayGoals, plain.result.Result.AwayGoals) << c.seed;
    EXPECT_EQ(std::memcmp(watched.stats, plain.stats, sizeof plain.stats), 0) << c.seed;
    EXPECT_EQ(std::memcmp(watched.possession, plain.possession, sizeof plain.possession), 0) << c.seed;
    EXPECT_EQ(std::memcmp(watched.territory, plain.territory, sizeof plain.territory), 0) << c.seed;
    ASSERT_EQ(watched.hashes.size(), plain.hashes.size());
    for (size_t f = 0; f < plain.hashes.size(); ++f)
      ASSERT_EQ(watched.hashes[f], plain.hashes[f])
          << "seed " << c.seed << ": the world differs after frame " << f + 1;
  }
}

// A restart places the players in one frame, further than a byte per axis
// can carry; a replay over it still shows everyone where they were, and
// across the change of ends each actor keeps his own track.
TEST_F(ReplayMatchTest, ARestartInsideTheReplayedWindowIsShownWhereEveryoneWas) {
  struct Truth {
    int64_t frame = 0;
    int64_t jump_frame = -1;
    int64_t ends_frame = -1;
    uint8_t half = 0;
    std::map<int64_t, std::vector<int32_t>> positions;  // frame -> x, y, z of the 25 people
    static void OnFrame(void* context) {
      auto* t = static_cast<Truth*>(context);
      t->frame += 1;
      std::vector<int32_t> now;
      for (int n = 0; n < ReplayPersons; ++n) {
        now.push_back(Actors[n].X);
        now.push_back(Actors[n].Y);
        now.push_back(Actors[n].Z);
      }
      if (auto last = t->positions.find(t->frame - 1); last != t->positions.end() && t->jump_frame < 0)
        for (size_t i = 0; i < now.size(); ++i)
          if (std::abs(now[i] - last->second[i]) > 127 * 64) t->jump_frame = t->frame;
      if (HalfNumber != t->half && t->ends_frame < 0) t->ends_frame = t->frame;
      t->half = HalfNumber;
      t->positions[t->frame] = std::move(now);
      t->positions.erase(t->frame - ReplayFrames - 5);
    }
  };
  ReplayingPresentation show;
  THeadlessOptions o;
  o.Seed = 5;
  o.Match.HalfLength = "01:00";
  o.Presentation = &show;
  o.OnFrame = Truth::OnFrame;

  // Find a frame with a jump (the walk-on's lines, a restart, the change of
  // ends), then stop a match there and look back over it.
  // Not every match has such a restart: the first seed from 5 on that does.
  for (int pass = 0; pass < 2; ++pass) {
    Truth first;
    for (o.Seed = 5; o.Seed < 40; ++o.Seed) {
      first = Truth{};
      o.Context = &first;
      o.MaxFrames = 0;
      RunHeadlessMatch(o);
      if (first.jump_frame > 0 && first.ends_frame > 0) break;
    }
    ASSERT_GT(first.jump_frame, 0);
    ASSERT_GT(first.ends_frame, 0);
    const int64_t target = pass == 0 ? first.jump_frame : first.ends_frame;

    Truth stopped;
    o.Context = &stopped;
    o.MaxFrames = target + 200;
    RunHeadlessMatch(o);
    ASSERT_EQ(ReplayCount, ReplayFrames);
    RewindReplay();
    const int64_t oldest = stopped.frame - ReplayFrames + 1;
    ASSERT_LT(oldest, target) << "the jump lies inside the window";
    for (int64_t f = oldest; f <= stopped.frame; ++f) {
      ReplayStep();
      ReplayPos = (ReplayPos + 1) % ReplayFrames;
      const std::vector<int32_t>& expected = stopped.positions.at(f);
      for (int n = 0; n < ReplayPersons; ++n) {
        const TPersonShown& p = SceneView.People[n];
        ASSERT_TRUE(p.X == expected[3 * n] && p.Y == expected[3 * n + 1] && p.Z == expected[3 * n + 2])
            << "pass " << pass << ", frame " << f << ", person " << n;
      }
    }
  }
}

}  // namespace
