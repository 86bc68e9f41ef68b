// The game's sounds over the real fifteen sounds on a device that mixes
// only when asked: the cue track's rules, the crowd reactions' codes, the
// crowd levels the play leads to, the cheer loops that start and stop on
// the threshold, the pause, and the menu sounds.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "audio/Cues.h"
#include "audio/SoundComponent.h"
#include "platform/Files.h"
#include "platform/SoundDevice.h"
#include "sim/World.h"

namespace {

class CuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetDefaultSoundOutput(plat::SoundOutput::kNone);
    plat::SetDataFolder(GV_GAME_DIR);
    ResetSound();
    LoadSounds();
    ASSERT_TRUE(SoundAvailable);
    SfxEnabled = CrowdEnabled = true;
    ResetSoundTracks();
    ResetWorld();
  }
  void TearDown() override {
    ResetSound();
    ResetWorld();
    plat::SetDataFolder({});
    plat::SetDefaultSoundOutput(plat::SoundOutput::kSdl);
  }
  static void ResetWorld() {
    Ball = TBall{};
    Ball.X = 1081344;
    Ball.Y = HalfwayY;
    GamePhase = gpOpenPlay;
    PhaseStep = 1;
    PhaseTimer = 0;
    BallTeam = 0;
    RestartParam = 0;
    GoalDist[0] = GoalDist[1] = 0;
    ActivePlayer[0] = ActivePlayer[1] = 0;
    BallDist[0][0] = BallDist[1][0] = 0;
  }
  static TQVSSoundBuffer& B(int i) { return AudioObject()->Buffers(i); }
  static bool Playing(int i) { return B(i).IsPlaying(); }
};

TEST_F(CuesTest, TheCueTrackKeepsTheHighestIndexOfAFrameAndVolumesStayInTheirBits) {
  struct Case {
    std::vector<std::pair<int, int>> cues;  // index, volume
    uint16_t code;
  } cases[] = {
      {{{3, 20}, {0, 18}}, 3 * 32 + 20},  // a kick then a whistle: the kick stays
      {{{0, 18}, {3, 20}}, 3 * 32 + 20},  // a higher index replaces
      {{{5, 10}, {5, 30}}, 5 * 32 + 10},  // the same index: the first stays
      {{{5, 99}}, 5 * 32 + 31},           // a hard bounce cannot spill into the next index
      {{{4, -7}}, 4 * 32},
  };
  for (const Case& c : cases) {
    ResetSoundTracks();
    for (auto [index, volume] : c.cues) PlayCue(index, volume);
    EXPECT_EQ(CueTrack[0], c.code);
  }
  // Recorded whatever the options say; played only with the effects on.
  ResetSound();
  LoadSounds();
  ResetSoundTracks();
  SfxEnabled = false;
  PlayCue(sfKick, 12);
  EXPECT_EQ(CueTrack[0], sfKick * 32 + 12);
  EXPECT_FALSE(Playing(sfKick));
}

TEST_F(CuesTest, AWhistleStillSoundingIsNotPlayedAgainNorSwapsTheMurmur) {
  StartCrowd();
  const int32_t pan = B(sfMurmurLeft).GetPan();
  PlayCue(sfWhistle1, 20);
  ASSERT_TRUE(Playing(sfWhistle1));
  EXPECT_EQ(B(sfMurmurLeft).GetPan(), -pan) << "the murmur's sides swap with a whistle";
  RecordSoundFrame();
  PlayCue(sfWhistle1, 25);
  EXPECT_EQ(B(sfMurmurLeft).GetPan(), -pan) << "no second swap";
  EXPECT_EQ(CueTrack[1], sfWhistle1 * 32 + 25) << "but it is recorded";
  EXPECT_EQ(B(sfWhistle1).GetVolume(), TQVSSoundBuffer::DeviceVolume(20 * 64 - 2112));
}

TEST_F(CuesTest, CrowdReactionsWriteTheirCodesAndPlayWithTheCrowdOn) {
  RecordSoundFrame();  // ReplayPos 1
  CrowdOoh(100);
  EXPECT_EQ(CueTrack[0], 351) << "the ooh goes into the frame before";
  CrowdJeer(30);
  EXPECT_EQ(CueTrack[1], 352 + (30 + 150) * 31 / 250);
  EXPECT_TRUE(Playing(sfOoh));
  EXPECT_TRUE(Playing(sfJeer));
  CrowdEnabled = false;
  ResetSoundTracks();
  StopCrowd();
  B(sfJeer).Stop();
  CrowdJeer(90);
  EXPECT_EQ(CueTrack[0], 352 + (90 + 150) * 31 / 250) << "recorded all the same";
  EXPECT_FALSE(Playing(sfJeer));
}

TEST_F(CuesTest, CrowdLevelsFollowThePlay) {
  struct Case {
    const char* what;
    uint8_t phase, step;
    int32_t ball_y, goal_dist, timer, restart_param;
    int32_t murmur0, cheer0;
    int32_t murmur, cheer;
  } cases[] = {
      // Midfield kick-off from silence: murmur toward -2000, cheer toward -768.
      {"kick-off", gpKickOff, 1, HalfwayY, 1300000, 0, 0, -4096, -4096, (9 * -4096 - 2000) / 10,
       (-768 + 3 * -4096) / 4},
      // Near a goal in open play, nobody excited: the murmur's target
      // rises, the cheer target comes from the goal distance.
      {"near goal 1", gpOpenPlay, 1, HalfwayY + 568 * 1500, 130 * 1000, 0, 0, -1000, -3000,
       (9 * -1000 + (1500 - 2048)) / 10, (-1768 + 3 * -3000) / 4},
      // A goal: the cheer rises fast toward 0 and the murmur toward 512.
      {"goal", gpOpenPlay, 2, HalfwayY, 1300000, 10, 0, -1000, -2000,
       (2 * ((9 * -1000 - 2000) / 10) + 512) / 3, (0 + 3 * -2000) / 4},
      // Half time: the cheer falls slowly to -1500.
      {"half time", gpHalfTime, 0, HalfwayY, 0, 0, 0, -1000, -1000, (9 * -1000 - 2000) / 10,
       (-1500 + 99 * -1000) / 100},
      // A free kick near goal: -1024.
      {"free kick", gpFreeKick, 1, HalfwayY, 0, 0, 0x1E000, -2000, -4096, (9 * -2000 - 2000) / 10,
       (-1024 + 3 * -4096) / 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetWorld();
    GamePhase = c.phase;
    PhaseStep = c.step;
    Ball.Y = c.ball_y;
    GoalDist[0] = GoalDist[1] = c.goal_dist;
    PhaseTimer = c.timer;
    RestartParam = c.restart_param;
    MurmurLevel = c.murmur0;
    CheerLevel = c.cheer0;
    UpdateCrowd();
    EXPECT_EQ(MurmurLevel, c.murmur);
    EXPECT_EQ(CheerLevel, c.cheer);
  }
}

TEST_F(CuesTest, TheCheerLoopsStartAndStopOnlyAsTheLevelCrossesTheThreshold) {
  StartCrowd();
  EXPECT_TRUE(Playing(sfCheerLeft)) << "started with the crowd, at the quietest";
  CheerLevel = -3710;
  GamePhase = gpKickOff;  // target -768: a fast rise through -3700
  const int32_t pan = B(sfCheerLeft).GetPan();
  UpdateCrowd();
  ASSERT_GE(CheerLevel, -3700);
  EXPECT_EQ(B(sfCheerLeft).GetPan(), -pan) << "the cheer's sides swap as it starts";
  EXPECT_TRUE(Playing(sfCheerLeft));
  UpdateCrowd();
  EXPECT_EQ(B(sfCheerLeft).GetPan(), -pan) << "only on the crossing";
  // Back down through the threshold: both stop.
  CheerLevel = -3700;
  GamePhase = gpOpenPlay;
  GoalDist[0] = GoalDist[1] = 130 * 100000;  // target -4096
  UpdateCrowd();
  ASSERT_LT(CheerLevel, -3700);
  EXPECT_FALSE(Playing(sfCheerLeft));
  EXPECT_FALSE(Playing(sfCheerRight));
}

TEST_F(CuesTest, PauseStopsTheEffectsAndResumesThemWhereTheyWere) {
  StartCrowd();
  PlayCue(sfKick, 31);
  AudioObject()->Device()->Render(std::vector<int16_t>(2 * 300).data(), 300);
  PauseSounds();
  EXPECT_GT(SavedPositions[sfKick], 0);
  EXPECT_LT(SavedPositions[sfMurmurLeft], 0) << "a loop's position is kept negated";
  EXPECT_FALSE(Playing(sfKick));
  EXPECT_FALSE(Playing(sfMurmurLeft));
  ResumeSounds();
  EXPECT_TRUE(Playing(sfKick));
  EXPECT_TRUE(Playing(sfMurmurLeft));
  EXPECT_TRUE(B(sfMurmurLeft).IsLooping());
  EXPECT_EQ(static_cast<int32_t>(B(sfKick).GetPosition()), SavedPositions[sfKick]);
  // With the effects off the pause leaves the crowd alone.
  SfxEnabled = false;
  PauseSounds();
  EXPECT_TRUE(Playing(sfMurmurLeft));
}

TEST_F(CuesTest, MenuSoundsPlayOnlyWithASoundDevice) {
  MenuOpenSound();
  EXPECT_TRUE(Playing(sfMenuLeft));
  EXPECT_TRUE(Playing(sfMenuRight));
  EXPECT_EQ(B(sfMenuLeft).GetPan(), 4096);
  B(sfMenuLeft).Stop();
  SoundAvailable = false;
  MenuClick();
  EXPECT_FALSE(Playing(sfMenuLeft));
}

}  // namespace

// Whole headless matches with the crowd following the play (no device
// needed for the levels): what each situation leads the levels to.
#include "data/TeamSet.h"
#include "match/Headless.h"

namespace {

class CrowdPresentation : public HeadlessPresentation {
 public:
  void StartCrowd() override { ::StartCrowd(); }
  void UpdateSound() override { UpdateCrowd(); }
};

struct CrowdWatch {
  int32_t murmur_low = 0, murmur_high = -5000, cheer_low = 0, cheer_high = -5000;
  int goals_heard = 0, goals = 0;
  int64_t frames_after_goal = -1;
  int32_t cheer_at_half_time_end = 0;
  uint8_t last_phase = 255;
  static void OnFrame(void* context) {
    auto& w = *static_cast<CrowdWatch*>(context);
    w.murmur_low = std::min(w.murmur_low, MurmurLevel);
    w.murmur_high = std::max(w.murmur_high, MurmurLevel);
    w.cheer_low = std::min(w.cheer_low, CheerLevel);
    w.cheer_high = std::max(w.cheer_high, CheerLevel);
    if (Score[0] + Score[1] > w.goals) {
      w.goals = Score[0] + Score[1];
      w.frames_after_goal = 0;
    }
    if (w.frames_after_goal >= 0 && ++w.frames_after_goal == 60) {
      // A second after a goal the crowd is cheering.
      if (CheerLevel >= -3700) ++w.goals_heard;
      w.frames_after_goal = -1;
    }
    if (w.last_phase == gpHalfTime && GamePhase != gpHalfTime) w.cheer_at_half_time_end = CheerLevel;
    w.last_phase = GamePhase;
  }
};

TEST(CrowdThroughAMatch, LevelsFollowThePlayFromWalkOnToFullTime) {
  plat::SetDataFolder(GV_GAME_DIR);
  ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
  ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
  ResetSound();
  int goals = 0, heard = 0;
  for (uint64_t seed : {3u, 8u, 21u}) {
    CrowdPresentation shown;
    CrowdWatch watch;
    THeadlessOptions o;
    o.Seed = seed;
    o.Match.Home = 0;
    o.Match.Away = static_cast<uint8_t>(TeamCount - 1);
    o.Match.Skill = 4;
    o.MaxFrames = 40000;
    o.Presentation = &shown;
    o.OnFrame = CrowdWatch::OnFrame;
    o.Context = &watch;
    ASSERT_TRUE(RunHeadlessMatch(o).Completed) << seed;
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The murmur keeps to its targets' range; the cheer to its own.
    EXPECT_GE(watch.murmur_low, -4096);
    EXPECT_LE(watch.murmur_high, 512) << "a goal draws it toward 512";
    EXPECT_GE(watch.cheer_low, -4096);
    EXPECT_LE(watch.cheer_high, 0);
    // Half time leads the cheer toward -1500 from wherever it was.
    EXPECT_GT(watch.cheer_at_half_time_end, -3000);
    goals += watch.goals;
    heard += watch.goals_heard;
  }
  ASSERT_GT(goals, 0) << "no goal in three matches: pick other seeds";
  EXPECT_EQ(heard, goals) << "every goal is cheered within a second";
  plat::SetDataFolder({});
}

}  // namespace
