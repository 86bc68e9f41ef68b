// Online play: what a rollback of 8 frames costs (the match put back, then
// 8 frames played again), the same inside a session's frame, and how many
// bytes a side sends in a second of play at 60 frames a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "data/TeamSet.h"
#include "match/Headless.h"
#include "match/Match.h"
#include "net/NetSession.h"
#include "platform/Files.h"
#include "sim/MatchClock.h"
#include "sim/World.h"

namespace {

// The first pass of the match loop: the match as it kicks off.
class KickOffTaker : public HeadlessPresentation {
 public:
  std::unique_ptr<TMatchState> start;
  void UpdateSound() override {
    start = std::make_unique<TMatchState>(CurrentMatch);
    QuitMatch = true;
  }
};

// A match of two people in open play, 20 seconds after the kick-off.
std::unique_ptr<TMatchState> MatchUnderWay() {
  plat::SetDataFolder(plat::ExecutableFolder() / "game");
  if (!LoadTeamSet("Team Data\\default.tdt") || !LoadReferees("sys\\referee.dat") || !PrepareHeadlessFigures())
    return nullptr;
  KickOffTaker taker;
  THeadlessOptions o;
  o.Match.HomeController = ctKeys1;
  o.Match.AwayController = ctKeys2;
  o.Match.HalfLength = "45:00";
  o.Presentation = &taker;
  RunHeadlessMatch(o);
  if (!taker.start) return nullptr;
  CurrentMatch = *taker.start;
  const TControlInput none[2] = {};
  for (int f = 0; f < 1200; ++f) StepMatch(none);
  return std::make_unique<TMatchState>(CurrentMatch);
}

// A person who turns every frame: whatever was predicted for him is wrong.
TControlInput Turning(uint32_t frame) {
  return {.Dir = static_cast<uint8_t>(frame % 9), .KickDown = frame % 40 < 3, .KickTapped = frame % 40 == 0};
}

void BM_RollbackEightFrames(benchmark::State& state) {
  const std::unique_ptr<TMatchState> start = MatchUnderWay();
  if (!start) {
    state.SkipWithError("game data not found");
    return;
  }
  CurrentMatch = *start;
  uint32_t frame = 0;
  for (auto _ : state) {
    CurrentMatch = *start;
    for (int f = 0; f < 8; ++f, ++frame) {
      const TControlInput inputs[2] = {Turning(frame), Turning(frame + 3)};
      StepMatch(inputs);
    }
    benchmark::DoNotOptimize(CurrentMatch.Ball.X);
  }
}
BENCHMARK(BM_RollbackEightFrames)->Unit(benchmark::kMicrosecond);

// The other game as the session hears it: its person's inputs, always 8
// frames late.
class LateRemote : public NetLink {
 public:
  void Send(std::span<const uint8_t>, NetChannel) override {}
  size_t Receive(std::span<uint8_t> into) override {
    if (waiting_ == 0) return 0;
    waiting_ = 0;
    std::memcpy(into.data(), bytes_, size_);
    return size_;
  }
  void Put(const TNetSession& s) {
    TNetPacket p;
    p.Type = NetPacketType::Inputs;
    p.Ack = s.LocalScheduled;
    const uint32_t upto = s.Present - MaxRollbackFrames;
    p.Count = std::min(upto + 1, NetInputWindow);
    p.First = upto + 1 - p.Count;
    for (uint32_t i = 0; i < p.Count; ++i) p.Inputs[i] = Turning(p.First + i);
    size_ = EncodeNetPacket(p, bytes_);
    waiting_ = 1;
  }

 private:
  uint8_t bytes_[MaxNetPacketBytes];
  size_t size_ = 0;
  int waiting_ = 0;
};

void BM_SessionFrameRollingBackEight(benchmark::State& state) {
  const std::unique_ptr<TMatchState> start = MatchUnderWay();
  if (!start) {
    state.SkipWithError("game data not found");
    return;
  }
  LateRemote remote;
  TNetSession session;
  const auto begin = [&] {
    CurrentMatch = *start;
    session.Start(0, &remote, 0);
    // Far enough in that every frame rolls back the whole way.
    for (uint32_t f = 0; f < MaxRollbackFrames; ++f) session.Frame(Turning(f), 0);
  };
  begin();
  for (auto _ : state) {
    if (session.State != NetState::Playing || session.EndFrame != 0) {
      state.PauseTiming();
      begin();
      state.ResumeTiming();
    }
    remote.Put(session);
    session.Frame(Turning(session.Present + 5), 0);
  }
  state.counters["rolled_back_last"] = session.Stats.RolledBackLast;
}
BENCHMARK(BM_SessionFrameRollingBackEight)->Unit(benchmark::kMicrosecond);

// Two sessions joined by a line with 100 ms each way; a minute of play.
class DelayLine : public NetLink {
 public:
  DelayLine* other = nullptr;
  uint32_t now = 0;
  void Send(std::span<const uint8_t> bytes, NetChannel) override {
    other->queue_.push_back({now + 100, {bytes.begin(), bytes.end()}});
  }
  size_t Receive(std::span<uint8_t> into) override {
    if (queue_.empty() || queue_.front().at > now) return 0;
    const std::vector<uint8_t> next = std::move(queue_.front().bytes);
    queue_.pop_front();
    std::copy_n(next.begin(), std::min(next.size(), into.size()), into.begin());
    return next.size();
  }

 private:
  struct TInFlight {
    uint32_t at;
    std::vector<uint8_t> bytes;
  };
  std::deque<TInFlight> queue_;
};

void BM_BytesSentPerSecondOfPlay(benchmark::State& state) {
  const std::unique_ptr<TMatchState> start = MatchUnderWay();
  if (!start) {
    state.SkipWithError("game data not found");
    return;
  }
  constexpr uint32_t Frames = 3600;
  uint64_t sent = 0;
  int32_t rtt = 0;
  for (auto _ : state) {
    DelayLine lines[2];
    lines[0].other = &lines[1], lines[1].other = &lines[0];
    auto records = std::make_unique<TMatchState[]>(2);
    TNetSession sessions[2];
    for (int side = 0; side < 2; ++side) {
      records[side] = *start;
      sessions[side].Start(side, &lines[side], 0, &records[side]);
    }
    for (uint32_t tick = 0; tick < Frames; ++tick) {
      const uint32_t now = tick * 1000 / 60;
      for (int side = 0; side < 2; ++side) {
        lines[side].now = now;
        sessions[side].Frame(Turning(sessions[side].Present + 7 * side), now);
      }
    }
    sent = sessions[0].Stats.BytesSent;
    rtt = sessions[0].Stats.RoundTripMs;
  }
  state.counters["bytes_per_second"] = static_cast<double>(sent) / (Frames / 60.0);
  state.counters["round_trip_ms"] = rtt;
}
BENCHMARK(BM_BytesSentPerSecondOfPlay)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
