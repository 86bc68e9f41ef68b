// Two sessions of online play in one process: a whole match over a poor
// line ends as the same match a local one with the same input is; late
// inputs roll back to the match they would have made on time; damaged and
// foreign packets change nothing; a disagreement and a silence end it.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "match/Headless.h"
#include "match/MatchInput.h"
#include "match/MatchRecording.h"
#include "net/NetPacket.h"
#include "net/NetSession.h"
#include "sim/MatchClock.h"
#include "sim/SimEvents.h"
#include "tests/net/NetFixture.h"

namespace {

constexpr size_t ScriptFrames = 40000;  // more than a match of 01:00 halves lasts

// The two sessions of one match, each with its own match record, joined
// by a line; each call of Tick is one frame of both screens.
struct TTwoGames {
  TInProcessLine line;
  std::unique_ptr<TMatchState> records[2];
  TNetSession sessions[2];
  const std::vector<TControlInput> (&people)[2];
  int64_t tick = 0;

  TTwoGames(const TMatchState& start, TLineConditions conditions, const std::vector<TControlInput> (&scripts)[2])
      : line(conditions, 99), people(scripts) {
    for (int side = 0; side < 2; ++side) {
      records[side] = std::make_unique<TMatchState>(start);
      sessions[side].Start(side, &line.end(side), 0, records[side].get());
    }
  }
  int64_t away_misses = 0;  // the away game's screen misses one frame in this many
  void Tick() {
    tick += 1;
    line.now = FrameMs(tick);
    for (int side = 0; side < 2; ++side) {
      if (side == 1 && away_misses > 0 && tick % away_misses == 0) continue;
      TNetSession& s = sessions[side];
      // Each person's script gives the input of the frame it is played in.
      const size_t f = std::min<size_t>(s.Present + s.InputDelay, people[side].size() - 1);
      s.Frame(people[side][f], line.now);
    }
  }
  bool Playing() const {
    return sessions[0].State == NetState::Playing || sessions[1].State == NetState::Playing;
  }
};

class NetSessionTest : public NetTest {};

TEST_F(NetSessionTest, AWholeMatchOverAPoorLineIsTheMatchPlayedLocally) {
  const std::vector<TControlInput> people[2] = {PersonScript(1, ScriptFrames), PersonScript(2, ScriptFrames)};

  // The local match: the real set-up and loop, the people's input played
  // back from a recording filled in as the match goes.
  const TMatchOptions options = PeoplesMatch();
  TMatchRecording recording;
  recording.Setup = RecordingSetup(options, *options.Seed, TeamSet[options.Home], TeamSet[options.Away]);
  recording.Frames.resize(ScriptFrames);
  KickOffWatch watch;
  watch.filled = &recording;
  watch.people = &people;
  PlayBackRecording(&recording);
  THeadlessOptions o;
  o.Match = PrepareRecordedMatch(recording.Setup);
  o.Presentation = &watch;
  const THeadlessResult local = RunHeadlessMatch(o);
  PlayBackRecording(nullptr);
  ASSERT_TRUE(local.Completed);
  ASSERT_TRUE(watch.start);
  ASSERT_EQ(watch.start->Frame, 0u);

  TTwoGames games(*watch.start, {.LossPercent = 5, .DuplicatePercent = 3, .DelayMs = 100, .JitterMs = 20},
                  people);
  for (BoundedLoop loop(3 * ScriptFrames); loop.Next() && games.Playing();) games.Tick();

  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side == 0 ? "home" : "away");
    const TNetSession& s = games.sessions[side];
    EXPECT_EQ(s.State, NetState::FullTime) << NetStateText(s.State);
    EXPECT_EQ(s.Present, static_cast<uint32_t>(local.Frames));
    EXPECT_EQ(MatchStateHash(*games.records[side]), local.Result.FinalHash);
    // The line was poor enough to make the session work for it.
    EXPECT_GT(s.Stats.RolledBackTotal, 0u);
    EXPECT_GE(s.Stats.RoundTripMs, 160);
    EXPECT_LE(s.Stats.RoundTripMs, 320);
    EXPECT_GT(s.Stats.BytesPerSecond, 0u);
    EXPECT_LT(s.Stats.BytesPerSecond, 4096u);
  }
  EXPECT_EQ(games.records[0]->Score[0], local.Result.HomeGoals);
}

// One side played by hand: the test is the other game and sends its
// person's inputs when it chooses.
class HandFedSession : public NetTest {
 protected:
  class Inbox : public NetLink {
   public:
    std::deque<std::vector<uint8_t>> waiting;
    uint64_t sent = 0;
    void Send(std::span<const uint8_t>, NetChannel) override { sent += 1; }
    size_t Receive(std::span<uint8_t> into) override {
      if (waiting.empty()) return 0;
      const std::vector<uint8_t> next = std::move(waiting.front());
      waiting.pop_front();
      std::copy_n(next.begin(), std::min(next.size(), into.size()), into.begin());
      return next.size();
    }
    void Put(const TNetPacket& p) {
      uint8_t bytes[MaxNetPacketBytes];
      const size_t size = EncodeNetPacket(p, bytes);
      ASSERT_GT(size, 0u);
      waiting.emplace_back(bytes, bytes + size);
    }
  };

  void SetUp() override {
    NetTest::SetUp();
    start = KickOff(PeoplesMatch());
    ASSERT_TRUE(start);
    // Into open play, where input counts.
    const TControlInput none[2] = {};
    TMatchState saved = CurrentMatch;
    CurrentMatch = *start;
    for (int f = 0; f < 600; ++f) StepMatch(none);
    *start = CurrentMatch;
    CurrentMatch = saved;
  }

  // The other game's packet with its person's inputs for frames up to and
  // including `upto`, as many as one packet carries. It says it is well
  // ahead, so this side never gives up a frame to let it catch up.
  static TNetPacket RemoteInputs(const TNetSession& s, uint32_t upto, TControlInput (*remote)(uint32_t)) {
    TNetPacket p;
    p.Type = NetPacketType::Inputs;
    p.Ack = s.LocalScheduled;
    p.Present = upto + 2 * MaxRollbackFrames;
    p.Count = std::min(upto + 1, NetInputWindow);
    p.First = upto + 1 - p.Count;
    for (uint32_t i = 0; i < p.Count; ++i) p.Inputs[i] = remote(p.First + i);
    return p;
  }

  static TControlInput Local(uint32_t f) {
    return {.Dir = static_cast<uint8_t>(f / 20 % 9), .KickDown = f % 50 < 5, .KickTapped = f % 50 == 0};
  }

  std::unique_ptr<TMatchState> start;
};

constexpr uint32_t LateFrom = 40, Frames = 140;

TControlInput RemoteHeld(uint32_t) { return {.Dir = 3}; }
TControlInput RemoteTurns(uint32_t f) {
  return f < LateFrom ? TControlInput{.Dir = 3} : TControlInput{.Dir = 7, .KickDown = true, .KickTapped = f == LateFrom};
}

TEST_F(HandFedSession, LateInputsGiveTheMatchOfInputsOnTime) {
  // The remote inputs from frame LateFrom on come `late` frames late, all
  // at once; they are what the session predicted, or not.
  struct Case {
    uint32_t late;
    bool differs;
  } cases[] = {{1, false}, {1, true},  {2, true},  {3, false}, {3, true},  {4, true},
               {5, true},  {6, true},  {7, true},  {8, false}, {8, true},  {12, true}};

  const auto play = [&](uint32_t late, TControlInput (*remote)(uint32_t), TNetSession& s, TMatchState& record) {
    Inbox inbox;
    record = *start;
    s.Start(0, &inbox, 0, &record);
    // The other game plays frame t at tick t; nothing comes while the late
    // frames are held back, then all of it.
    for (uint32_t t = 0; t < 10 * Frames && s.Present < Frames; ++t) {
      if (t < LateFrom || t >= LateFrom + late) inbox.Put(RemoteInputs(s, t, remote));
      s.Frame(Local(s.Present + s.InputDelay), 0);
    }
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.late << " frames late, " << (c.differs ? "differs" : "as predicted"));
    TControlInput (*remote)(uint32_t) = c.differs ? RemoteTurns : RemoteHeld;
    TNetSession on_time, late;
    auto on_time_record = std::make_unique<TMatchState>(), late_record = std::make_unique<TMatchState>();
    play(0, remote, on_time, *on_time_record);
    play(c.late, remote, late, *late_record);
    ASSERT_EQ(late.Present, Frames);
    EXPECT_EQ(on_time.Stats.RolledBackTotal, 0u);
    EXPECT_EQ(MatchStateHash(*late_record), MatchStateHash(*on_time_record));
    const uint32_t depth = std::min(c.late, MaxRollbackFrames);
    EXPECT_EQ(late.Stats.RolledBackTotal, c.differs ? depth : 0u);
    // Past the rollback limit the session waited rather than ran ahead.
    EXPECT_EQ(late.Stats.Waits, c.late > MaxRollbackFrames ? c.late - MaxRollbackFrames : 0u);
    EXPECT_EQ(late.State, NetState::Playing);
  }
}

// What the simulation tells, counted.
class TCountedEvents : public SimEvents {
 public:
  int camera = 0;
  void CameraFollow() override { camera += 1; }
};

TEST_F(HandFedSession, FramesPlayedAgainTellThePresentationNothing) {
  TCountedEvents told;
  BindSimEvents(&told);
  Inbox inbox;
  TNetSession s;
  auto record = std::make_unique<TMatchState>(*start);
  s.Start(0, &inbox, 0, record.get());
  constexpr uint32_t Late = 6;
  for (uint32_t t = 0; t < 10 * Frames && s.Present < Frames; ++t) {
    if (t < LateFrom || t >= LateFrom + Late) inbox.Put(RemoteInputs(s, t, RemoteTurns));
    s.Frame(Local(s.Present + s.InputDelay), 0);
  }
  BindSimEvents(nullptr);
  ASSERT_EQ(s.Stats.RolledBackTotal, Late);
  // The ball's camera follows once a frame: once for each frame shown.
  EXPECT_EQ(told.camera, static_cast<int>(Frames));
  EXPECT_FALSE(s.Resimulating);
}

TEST_F(HandFedSession, DamagedForeignAndStrayPacketsChangeNothing) {
  const auto play = [&](bool junk, TNetSession& s, TMatchState& record) {
    Inbox inbox;
    record = *start;
    s.Start(0, &inbox, 0, &record);
    std::mt19937 random(7);
    std::vector<std::vector<uint8_t>> old;
    for (BoundedLoop loop(10 * Frames); loop.Next() && s.Present < Frames;) {
      const uint32_t p = s.Present;
      inbox.Put(RemoteInputs(s, p, RemoteTurns));
      if (junk) {
        std::vector<uint8_t> good = inbox.waiting.back();
        old.push_back(good);
        const auto byte = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
        // A bit flipped anywhere; cut short; grown; another program's.
        std::vector<uint8_t> flipped = good;
        flipped[byte(flipped.size())] ^= static_cast<uint8_t>(1u << byte(8));
        inbox.waiting.push_back(flipped);
        inbox.waiting.emplace_back(good.begin(), good.begin() + static_cast<long>(byte(good.size())));
        std::vector<uint8_t> grown = good;
        grown.resize(good.size() + 1 + byte(300), 0xA5);
        inbox.waiting.push_back(grown);
        std::vector<uint8_t> noise(1 + byte(80));
        for (uint8_t& b : noise) b = static_cast<uint8_t>(byte(256));
        inbox.waiting.push_back(noise);
        // Sound packets of no use: an old one again, inputs far ahead,
        // frames acknowledged that were never sent.
        inbox.waiting.push_back(old[byte(old.size())]);
        TNetPacket ahead = RemoteInputs(s, p + 200, RemoteHeld);
        inbox.Put(ahead);
        TNetPacket over_ack = RemoteInputs(s, p, RemoteHeld);
        over_ack.Ack = s.LocalScheduled + 5;
        inbox.Put(over_ack);
      }
      s.Frame(Local(p + s.InputDelay), 0);
    }
  };
  TNetSession clean, fed;
  auto clean_record = std::make_unique<TMatchState>(), fed_record = std::make_unique<TMatchState>();
  play(false, clean, *clean_record);
  play(true, fed, *fed_record);
  ASSERT_EQ(fed.Present, Frames);
  EXPECT_EQ(fed.State, NetState::Playing);
  EXPECT_EQ(MatchStateHash(*fed_record), MatchStateHash(*clean_record));
  EXPECT_EQ(fed.Stats.RolledBackTotal, clean.Stats.RolledBackTotal);
}

class TwoGamesTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    start = KickOff(PeoplesMatch());
    ASSERT_TRUE(start);
  }
  std::unique_ptr<TMatchState> start;
  const std::vector<TControlInput> people[2] = {PersonScript(3, 4000), PersonScript(4, 4000)};
};

TEST_F(TwoGamesTest, AStateThatWentApartEndsBothGames) {
  TTwoGames games(*start, {.DelayMs = 50}, people);
  for (BoundedLoop loop(300); loop.Next();) games.Tick();
  ASSERT_EQ(games.sessions[1].State, NetState::Playing);
  // As a fault in one game's simulation would leave it: its present, and
  // every state it could roll back to.
  games.records[1]->Rng.State ^= 1;
  for (uint32_t i = 0; i < TNetSession::SnapshotRing; ++i) games.sessions[1].Snapshots[i].Rng.State ^= 1;
  for (BoundedLoop loop(600); loop.Next() && games.Playing();) games.Tick();
  for (const TNetSession& s : games.sessions) {
    EXPECT_EQ(s.State, NetState::Disagree);
    EXPECT_STREQ(NetStateText(s.State), "The two games disagree");
  }
}

TEST_F(TwoGamesTest, FiveSecondsOfSilenceLoseTheConnection) {
  TTwoGames games(*start, {.DelayMs = 50}, people);
  for (BoundedLoop loop(120); loop.Next();) games.Tick();
  games.line.cut = true;
  const int64_t cut_at = games.tick;
  // Both heard the other last in the tick of the cut; a frame short of
  // five seconds later both still wait.
  while (FrameMs(games.tick + 1) < FrameMs(cut_at) + NetSilenceLimitMs) games.Tick();
  for (const TNetSession& s : games.sessions) EXPECT_EQ(s.State, NetState::Playing);
  for (BoundedLoop loop(60); loop.Next() && games.Playing();) games.Tick();
  for (const TNetSession& s : games.sessions) {
    EXPECT_EQ(s.State, NetState::ConnectionLost);
    EXPECT_STREQ(NetStateText(s.State), "Connection lost");
  }
  EXPECT_LE(FrameMs(games.tick), FrameMs(cut_at) + NetSilenceLimitMs + 100);
}

TEST_F(TwoGamesTest, PausingAndQuittingReachTheOtherSide) {
  TTwoGames games(*start, {.LossPercent = 20, .DelayMs = 100, .JitterMs = 20}, people);
  for (BoundedLoop loop(200); loop.Next();) games.Tick();
  games.sessions[1].SetPaused(true);
  for (BoundedLoop loop(30); loop.Next();) games.Tick();
  const uint32_t held[2] = {games.sessions[0].Present, games.sessions[1].Present};
  // Both stand still, and the silence of a long pause is no lost line.
  for (BoundedLoop loop(600); loop.Next();) games.Tick();
  for (int side = 0; side < 2; ++side) {
    EXPECT_TRUE(games.sessions[side].Paused());
    EXPECT_EQ(games.sessions[side].Present, held[side]);
    EXPECT_EQ(games.sessions[side].State, NetState::Playing);
  }
  games.sessions[1].SetPaused(false);
  for (BoundedLoop loop(60); loop.Next();) games.Tick();
  EXPECT_GT(games.sessions[0].Present, held[0]);
  games.sessions[0].Quit();
  for (BoundedLoop loop(30); loop.Next();) games.Tick();
  EXPECT_EQ(games.sessions[0].State, NetState::Left);
  EXPECT_EQ(games.sessions[1].State, NetState::OtherLeft);
  EXPECT_STREQ(NetStateText(games.sessions[1].State), "The other player left the match");
}

TEST_F(TwoGamesTest, ASideWhoseClockRunsFastGivesUpFramesToTheOther) {
  TTwoGames games(*start, {.DelayMs = 100, .JitterMs = 10}, people);
  games.away_misses = 20;
  const TNetSession &home = games.sessions[0], &away = games.sessions[1];
  uint32_t most_ahead = 0;
  for (BoundedLoop loop(1200); loop.Next();) {
    games.Tick();
    if (games.tick > 300) most_ahead = std::max(most_ahead, home.Present - home.Confirmed);
  }
  EXPECT_GT(home.Stats.Eased, 0u);
  // Each side rolls back about what the line's 100 ms make it, rather
  // than the fast one the most there is while the other rolls back none.
  EXPECT_LT(most_ahead, MaxRollbackFrames);
  EXPECT_EQ(home.Stats.Waits, 0u);
  EXPECT_EQ(away.State, NetState::Playing);
}

}  // namespace
