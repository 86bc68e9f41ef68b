// Whole-match recordings made of real matches and played back headless:
// people's input, their team sheets before the kick-off and at a stoppage,
// and a recording the simulation no longer agrees with.
#include <gtest/gtest.h>

#include <vector>

#include "data/TeamSet.h"
#include "match/Headless.h"
#include "match/Match.h"
#include "match/MatchInput.h"
#include "match/MatchRecording.h"
#include "sim/World.h"
#include "tests/match/MatchFixture.h"

namespace {

// Two people, each on a key set, played by the stand-in. The away person
// plays attacking before the kick-off and, at the first stoppage his
// request of frame 2000 waits for (it follows his side's slot at half
// time), brings on a substitute.
class PeoplesChoices : public HeadlessPresentation {
 public:
  void TeamScreen(int32_t slot, bool in_match, TTeam& team, uint8_t& subs_left) override {
    if (!in_match) {
      if (slot == 1) team.PlayStyle = 3;
      return;
    }
    std::swap(team.Squad[7], team.Squad[13]);
    subs_left = static_cast<uint8_t>(subs_left - 1);
    changed_at = CurrentMatch.Frame;
  }
  uint32_t changed_at = 0;
};

void AskForTheSheet(void*) {
  if (CurrentMatch.Frame == 2000) TacticsRequests |= 2;
}

class MatchPlaybackTest : public MatchTest {
 protected:
  void TearDown() override {
    RecordMatches(nullptr);
    PlayBackRecording(nullptr);
    MatchTest::TearDown();
  }
  static THeadlessResult Play(const TMatchRecording& recording) {
    PlayBackRecording(&recording);
    THeadlessOptions o;
    o.Match = PrepareRecordedMatch(recording.Setup);
    o.Seed = *o.Match.Seed;
    const THeadlessResult r = RunHeadlessMatch(o);
    PlayBackRecording(nullptr);
    return r;
  }
};

TEST_F(MatchPlaybackTest, ATwoPersonMatchPlaysBackToItsHash) {
  TRecorder recorder;
  RecordMatches(&recorder);
  PeoplesChoices people;
  THeadlessOptions o;
  o.Seed = 77;
  o.Match.Home = 3;
  o.Match.Away = 8;
  o.Match.HomeController = ctKeys1;
  o.Match.AwayController = ctKeys2;
  o.StandIn = true;
  o.Presentation = &people;
  o.OnFrame = AskForTheSheet;
  const THeadlessResult made = RunHeadlessMatch(o);
  RecordMatches(nullptr);
  ASSERT_TRUE(made.Completed);
  ASSERT_GT(people.changed_at, 2000u) << "the substitution was made";
  const TMatchRecording& kept = recorder.Recording;
  EXPECT_EQ(kept.FinalHash, made.Result.FinalHash);
  ASSERT_EQ(kept.Sheets.size(), 3u) << "both people's sheets at the kick-off, then the change";
  EXPECT_EQ(kept.Sheets[1].Team.PlayStyle, 3);
  EXPECT_EQ(kept.Sheets[2].Frame, people.changed_at);
  EXPECT_EQ(kept.Sheets[2].SubsLeft, 1);

  // Through the file's bytes, as a player's recording comes back.
  TMatchRecording read;
  ASSERT_EQ(DecodeRecording(EncodeRecording(kept), read), RecordingFault::None);
  // The team set changed after the match; the recording keeps the teams.
  TeamSet[3].Squad[2].Tack = 1;
  const THeadlessResult played = Play(read);
  EXPECT_EQ(PlaybackDisagreedAt(), -1);
  EXPECT_TRUE(played.Completed);
  EXPECT_EQ(played.Frames, made.Frames);
  EXPECT_EQ(played.Result.HomeGoals, made.Result.HomeGoals);
  EXPECT_EQ(played.Result.AwayGoals, made.Result.AwayGoals);
  EXPECT_EQ(played.Result.FinalHash, made.Result.FinalHash);
}

TEST_F(MatchPlaybackTest, WhereTheMatchNoLongerAgreesThePlaybackStops) {
  TRecorder recorder;
  RecordMatches(&recorder);
  THeadlessOptions o;
  o.Seed = 5;
  o.Match.HomeController = ctKeys1;
  o.StandIn = true;
  const THeadlessResult made = RunHeadlessMatch(o);
  RecordMatches(nullptr);
  ASSERT_TRUE(made.Completed);
  struct Case {
    const char* what;
    void (*change)(TMatchRecording&);
    int64_t stops_after;
  } cases[] = {
      // As another build of the simulation would play it.
      {"a checkpoint", [](TMatchRecording& r) { r.Checkpoints[40] ^= 1; }, 41 * 60},
      {"the final hash", [](TMatchRecording& r) { r.FinalHash ^= 1; }, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMatchRecording changed = recorder.Recording;
    c.change(changed);
    const THeadlessResult played = Play(changed);
    if (c.stops_after >= 0) {
      EXPECT_EQ(PlaybackDisagreedAt(), c.stops_after);
      EXPECT_EQ(played.Frames, c.stops_after) << "nothing played past it";
    } else {
      EXPECT_EQ(PlaybackDisagreedAt(), made.Frames);
    }
  }
}

}  // namespace
