// The match as one value: a copy taken at any frame and stepped on plays
// exactly as the original, and the state hash sees every field.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/TeamSet.h"
#include "match/Headless.h"
#include "match/Match.h"
#include "sim/MatchClock.h"
#include "sim/World.h"
#include "tests/match/MatchFixture.h"

namespace {

class MatchStateTest : public MatchTest {
 protected:
  // A real match of that seed, cut off after that many frames: the record
  // is then a match under way.
  static void PlayFrames(uint64_t seed, int64_t frames) {
    THeadlessOptions o;
    o.Seed = seed;
    o.MaxFrames = frames;
    RunHeadlessMatch(o);
  }
};

// The original match: its state hash after every frame, and copies of the
// whole record taken after some of them.
struct Original {
  std::vector<uint64_t> hashes;
  std::vector<int64_t> copy_after;  // frames, ascending
  std::vector<std::unique_ptr<TMatchState>> copies;
  static void OnFrame(void* context) {
    auto* o = static_cast<Original*>(context);
    o->hashes.push_back(MatchStateHash(CurrentMatch));
    const auto frame = static_cast<int64_t>(o->hashes.size());
    if (o->copies.size() < o->copy_after.size() && o->copy_after[o->copies.size()] == frame)
      o->copies.push_back(std::make_unique<TMatchState>(CurrentMatch));
  }
};

TEST_F(MatchStateTest, ACopyTakenAtAnyFrameGoesOnExactlyAsTheOriginal) {
  Original original;
  original.copy_after = {1, 599, 600, 2417, 3900, 6001};
  THeadlessOptions o;
  o.Seed = 23;
  o.OnFrame = Original::OnFrame;
  o.Context = &original;
  const THeadlessResult r = RunHeadlessMatch(o);
  ASSERT_TRUE(r.Completed);
  ASSERT_EQ(original.copies.size(), original.copy_after.size());

  for (size_t c = 0; c < original.copies.size(); ++c) {
    const int64_t from = original.copy_after[c];
    SCOPED_TRACE("copied after frame " + std::to_string(from));
    CurrentMatch = *original.copies[c];
    ASSERT_EQ(MatchStateHash(CurrentMatch), original.hashes[static_cast<size_t>(from - 1)]);
    // The computer plays both sides: no device input.
    const TControlInput none[2] = {};
    for (auto f = static_cast<size_t>(from); f < original.hashes.size(); ++f) {
      StepMatch(none);
      ASSERT_EQ(MatchStateHash(CurrentMatch), original.hashes[f]) << "differs after frame " << f + 1;
    }
  }
}

TEST_F(MatchStateTest, AssigningACopyBackRestoresTheMatchExactly) {
  PlayFrames(4, 1500);
  const TMatchState saved = CurrentMatch;
  const uint64_t hash = MatchStateHash(CurrentMatch);
  const TControlInput none[2] = {};
  for (int f = 0; f < 300; ++f) StepMatch(none);
  ASSERT_NE(MatchStateHash(CurrentMatch), hash);
  CurrentMatch = saved;
  EXPECT_TRUE(CurrentMatch == saved);
  EXPECT_EQ(MatchStateHash(CurrentMatch), hash);
  // Actors are named by index: the restored match names its own.
  EXPECT_EQ(Players[1][4].get(), &CurrentMatch.Actors[15]);
}

// Each field changed alone, by the smallest step, changes the hash.
TEST_F(MatchStateTest, EveryFieldChangedAloneChangesTheHash) {
  PlayFrames(9, 900);
  const TMatchState base = CurrentMatch;
  const uint64_t hash = MatchStateHash(base);
  struct Case {
    const char* field;
    void (*change)(TMatchState&);
  } cases[] = {
      {"an actor's x", [](TMatchState& m) { m.Actors[7].X += 1; }},
      {"an actor's facing shown", [](TMatchState& m) { m.Actors[22].Yaw ^= 1; }},
      {"an actor's running flag", [](TMatchState& m) { m.Actors[3].Running = !m.Actors[3].Running; }},
      {"the penalty marker", [](TMatchState& m) { m.Actors[PenaltyMarkerSlot].Y += 1; }},
      {"which actor a player is", [](TMatchState& m) { std::swap(m.Players[0][2], m.Players[0][3]); }},
      {"the active actor", [](TMatchState& m) { m.ActiveActor[1] = TActorRef{}; }},
      {"the ball's height", [](TMatchState& m) { m.Ball.Z += 1; }},
      {"the ball's history", [](TMatchState& m) { m.Ball.HistVZ[15] += 1; }},
      {"a marking distance", [](TMatchState& m) { m.MarkDist[1][10][10] += 1; }},
      {"the phase timer", [](TMatchState& m) { m.PhaseTimer += 1; }},
      {"the score", [](TMatchState& m) { m.Score[1] += 1; }},
      {"a statistic", [](TMatchState& m) { m.MatchStats[msPasses][1] += 1; }},
      {"the wind", [](TMatchState& m) { m.WindY -= 1; }},
      {"the pass tracking", [](TMatchState& m) { m.PassTimer += 1; }},
      {"a control record", [](TMatchState& m) { m.Controls[1].BallView[15].Y += 1; }},
      {"a side's frame input", [](TMatchState& m) { m.Inputs[0].PassTapped = !m.Inputs[0].PassTapped; }},
      {"a squad entry", [](TMatchState& m) { m.MatchTeams[1].Squad[15].Reserved36[6] ^= 1; }},
      {"a formation place", [](TMatchState& m) { m.TeamTactics[1][1][10][17].X += 1; }},
      {"the referee", [](TMatchState& m) { m.MatchReferee.Keep += 1; }},
      {"substitutions left", [](TMatchState& m) { m.SubsLeft[0] -= 1; }},
      {"the clock", [](TMatchState& m) { m.ClockText[4] ^= 1; }},
      {"the clock tick", [](TMatchState& m) { m.ClockTick -= 1; }},
      {"the random generator", [](TMatchState& m) { m.Rng.State ^= 1ULL << 63; }},
      {"the frame count", [](TMatchState& m) { m.Frame += 1; }},
  };
  for (const Case& c : cases) {
    auto changed = std::make_unique<TMatchState>(base);
    c.change(*changed);
    EXPECT_FALSE(*changed == base) << c.field;
    EXPECT_NE(MatchStateHash(*changed), hash) << c.field;
  }
}

// Any byte of the record that takes part in comparing two matches takes
// part in the hash: each one flipped alone (its lowest bit, so a flag stays
// a flag) either changes both or neither (padding).
TEST_F(MatchStateTest, TheHashCoversEveryByteTheComparisonSees) {
  PlayFrames(2, 700);
  auto base = std::make_unique<TMatchState>(CurrentMatch);
  const uint64_t hash = MatchStateHash(*base);
  auto flipped = std::make_unique<TMatchState>(*base);
  auto* bytes = reinterpret_cast<unsigned char*>(flipped.get());
  int compared = 0;
  for (size_t i = 0; i < sizeof(TMatchState); ++i) {
    bytes[i] ^= 1;
    const bool differs = !(*flipped == *base);
    compared += differs;
    if (differs) {
      ASSERT_NE(MatchStateHash(*flipped), hash) << "byte " << i << " is compared but not hashed";
    }
    bytes[i] ^= 1;
  }
  EXPECT_GT(compared, static_cast<int>(sizeof(TMatchState) * 9 / 10));
}

}  // namespace
