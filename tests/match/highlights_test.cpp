// Highlights of a match being played, through a whole headless match with
// the real ring recording: every goal kept three seconds after it with the
// match as it was, its frames exactly the ring's; a goal the match ends
// before its three seconds kept at the end; F6 in the viewer keeping the
// whole ring; and the match itself played exactly as without them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/TeamSet.h"
#include "graphics/Display.h"
#include "graphics/FrameClock.h"
#include "input/Keys.h"
#include "match/Headless.h"
#include "match/Highlights.h"
#include "match/Match.h"
#include "match/ReplayFile.h"
#include "platform/Files.h"
#include "platform/Win.h"
#include "sim/World.h"
#include "tests/shell/TempFolder.h"

namespace {

// A headless match that records the ring and keeps its highlights, as the
// game's presentation does.
class KeepingPresentation : public HeadlessPresentation {
 public:
  void ResetReplay() override {
    ::ResetReplay();
    StartHighlightWatch();
  }
  void RecordReplayFrame() override {
    ::RecordReplayFrame();
    WatchForGoals();
  }
  void KeepWaitingHighlight() override { ::KeepWaitingHighlight(); }
  void DeleteHighlightFiles() override { ::DeleteHighlightFiles(); }
};

// What each frame end sees: the goals as they go in, and the ring as each
// highlight is written.
struct TSeen {
  int64_t frame = 0;
  int32_t goals = 0, written = 0;
  std::vector<int64_t> goal_frames;
  std::vector<int32_t> goal_ball_y;
  std::vector<TRingCopy> rings;  // as each highlight was written
  static void OnFrame(void* context) {
    TSeen& s = *static_cast<TSeen*>(context);
    s.frame += 1;
    if (Score[0] + Score[1] > s.goals) {
      s.goals = Score[0] + Score[1];
      s.goal_frames.push_back(s.frame);
      s.goal_ball_y.push_back(Ball.Y);
    }
    if (HighlightsWritten() > s.written) {
      s.written = HighlightsWritten();
      s.rings.push_back(CopyRing());
    }
  }
};

// The whole world at the end, to compare two runs.
std::vector<int32_t> WorldNow() {
  std::vector<int32_t> w = {Ball.X, Ball.Y, Ball.Z, Ball.VX, Ball.VY, Score[0], Score[1], WindX, WindY};
  for (int n = 0; n < MatchActorCount; ++n) w.insert(w.end(), {Actors[n].X, Actors[n].Y, Actors[n].Frame});
  return w;
}

// The tracks of a ring copy from its oldest frame on, as the files hold them.
std::vector<uint8_t> FromOldest(const TRingCopy& ring) {
  const TRingCopy now = CopyRing();
  PutRingBack(ring);
  std::vector<uint8_t> out(MaxReplayFileBytes);
  TReplayHeader h{};
  h.Frames = ReplayCount;
  h.Minute = 1;
  out.resize(EncodeReplay(h, out));
  PutRingBack(now);
  return {out.begin() + ReplayHeaderBytes, out.end() - 4};
}

std::vector<uint8_t> TracksOf(const std::vector<uint8_t>& file) {
  return {file.begin() + ReplayHeaderBytes, file.end() - 4};
}

class HighlightsTest : public ::testing::Test {
 protected:
  TempFolder folder{"highlights"};
  static constexpr uint64_t ScoringSeed = 12;  // 1-1 between the first two teams

  void SetUp() override {
    plat::SetDataFolder(GV_GAME_DIR);
    ASSERT_TRUE(PrepareHeadlessFigures());
    for (const char* f : {"Team Data/default.tdt", "sys/referee.dat", "sys/cpu433.tac", "sys/cpu442.tac",
                          "tactics/433.tac", "tactics/default.tac"}) {
      const auto bytes = plat::ReadWholeFile(f);
      ASSERT_TRUE(bytes) << f;
      folder.Put(f, bytes->data(), bytes->size());
    }
    plat::SetDataFolder(folder.path());
    ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
    ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
    TeamSetFile.clear();
  }
  void TearDown() override {
    BindShellCalls(nullptr);
    ResetFrameClock();
    MonitorRate = 0;
    ResetKeyState();
    ResetReplayState();
    ResetTeamData();
    plat::SetDataFolder({});
  }
  THeadlessResult Play(KeepingPresentation* keeping, TSeen& seen, int64_t max_frames = 40000) {
    THeadlessOptions o;
    o.Seed = ScoringSeed;
    o.MaxFrames = max_frames;
    o.Presentation = keeping;
    o.OnFrame = TSeen::OnFrame;
    o.Context = &seen;
    return RunHeadlessMatch(o);
  }
};

TEST_F(HighlightsTest, EveryGoalIsKeptThreeSecondsAfterItWithTheMatchAsItWas) {
  folder.Put("replays/highlight07.gvr", "from the match before", 21);
  KeepingPresentation keeping;
  TSeen seen;
  const THeadlessResult r = Play(&keeping, seen);
  ASSERT_TRUE(r.Completed);
  const int goals = r.Result.HomeGoals + r.Result.AwayGoals;
  ASSERT_GE(goals, 2) << "seed " << ScoringSeed << " no longer scores twice: pick another";
  EXPECT_FALSE(plat::ResolveExisting("replays\\highlight07.gvr")) << "cleared at the set-up";

  const std::vector<std::string> files = HighlightFiles();
  ASSERT_EQ(files.size(), static_cast<size_t>(goals));
  ASSERT_EQ(seen.rings.size(), files.size());
  for (int g = 0; g < goals; ++g) {
    SCOPED_TRACE("goal " + std::to_string(g + 1));
    const auto bytes = plat::ReadWholeFile(std::string(ReplayFolder) + files[static_cast<size_t>(g)]);
    ASSERT_TRUE(bytes);
    TReplayHeader h;
    ASSERT_EQ(LoadReplay(*bytes, h), ReplayFault::None);
    EXPECT_EQ(h.Score[0] + h.Score[1], g + 1) << "the score as the goal went in";
    EXPECT_GE(h.Minute, 1);
    EXPECT_LE(h.Minute, 90);
    EXPECT_EQ(h.Frames, ReplayFrames);
    // The ring as it was three seconds after: the goal 181 frames from the end.
    EXPECT_EQ(TracksOf(*bytes), FromOldest(seen.rings[static_cast<size_t>(g)]));
    const int32_t goal_y = BallTrackY[ReplayFrames - 1 - HighlightDelay];
    EXPECT_EQ(goal_y, seen.goal_ball_y[static_cast<size_t>(g)]);
    EXPECT_TRUE(goal_y < GoalLine0 || goal_y > GoalLine1) << "the ball over a goal line: " << goal_y;
    // Both teams as they played.
    const int home = h.HalfNumber % 2;
    EXPECT_EQ(FieldText(h.Teams[home].Name), FieldText(TeamSet[0].Name));
    EXPECT_EQ(FieldText(h.Teams[1 - home].Name), FieldText(TeamSet[1].Name));
    EXPECT_EQ(std::memcmp(&h.Referee, &MatchReferee, sizeof h.Referee), 0);
  }

  // The match is the same without any of it.
  const std::vector<int32_t> with = WorldNow();
  TSeen plain;
  const THeadlessResult again = Play(nullptr, plain);
  EXPECT_EQ(again.Frames, r.Frames);
  EXPECT_EQ(plain.goal_frames, seen.goal_frames);
  EXPECT_EQ(WorldNow(), with) << "keeping highlights changed how the match went";
}

TEST_F(HighlightsTest, AGoalTheMatchEndsBeforeItsThreeSecondsIsKeptAtTheEnd) {
  KeepingPresentation keeping;
  TSeen first;
  Play(&keeping, first);
  ASSERT_FALSE(first.goal_frames.empty());
  // Cut off a second after the first goal.
  TSeen cut;
  const THeadlessResult r = Play(&keeping, cut, first.goal_frames[0] + 60);
  EXPECT_FALSE(r.Completed);
  EXPECT_EQ(HighlightWait(), -1);
  const std::vector<std::string> files = HighlightFiles();
  ASSERT_EQ(files.size(), 1u);
  TReplayHeader h;
  ASSERT_EQ(ReadReplayFile(std::string(ReplayFolder) + files[0], h), ReplayFault::None);
  EXPECT_EQ(h.Score[0] + h.Score[1], 1);
  EXPECT_EQ(BallTrackY[ReplayFrames - 1 - 60], cut.goal_ball_y[0]) << "the goal a second before the end";
}

// Presses F6 once the viewer has played some frames.
class ViewerKeys : public ShellCalls {
 public:
  int frames = 0;
  void DrawMatchView(OverlayProc) override {
    if (++frames == 120) KeyState[plat::VK_F6] = 1;
  }
};

TEST_F(HighlightsTest, F6InTheViewerKeepsTheWholeRingWhateverFrameIsShowing) {
  KeepingPresentation keeping;
  TSeen seen;
  Play(&keeping, seen);
  const int32_t before = static_cast<int32_t>(HighlightFiles().size());
  const TRingCopy ring = CopyRing();
  ViewerKeys keys;
  BindShellCalls(&keys);
  // Every viewer frame drawn (so every one reaches the keys), none waited for.
  MonitorRate = 60;
  FramePeriod = int64_t{1} << 50;
  ResyncFrameClock();
  StartHighlightWatch();
  ReplayRequested = true;
  RewindReplay();
  RunReplayViewer(KeepWatchedHighlight);
  ReplayRequested = false;
  EXPECT_GE(keys.frames, 120);
  const std::vector<std::string> files = HighlightFiles();
  ASSERT_EQ(static_cast<int32_t>(files.size()), before + 1);
  const auto bytes = plat::ReadWholeFile(std::string(ReplayFolder) + files.back());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(TracksOf(*bytes), FromOldest(ring)) << "from the oldest frame, not from the one shown";
  EXPECT_EQ(CopyRing().Bytes, ring.Bytes) << "the viewer leaves the ring as it was";
}

}  // namespace
