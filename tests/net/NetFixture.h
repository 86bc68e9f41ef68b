// Online play without a network: two links joined in one process, with
// the loss, delay, doubling and reordering of a real line drawn from their
// own seeded generator and timed by a virtual clock; people who play a
// fixed script; and the state a real match kicks off from.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "base/Random.h"
#include "match/Headless.h"
#include "match/Match.h"
#include "net/NetLink.h"
#include "net/NetSession.h"
#include "sim/World.h"
#include "tests/match/MatchFixture.h"

// What the line between the two games does to a packet.
struct TLineConditions {
  int32_t LossPercent = 0;       // of input packets; reliable ones always arrive
  int32_t DuplicatePercent = 0;  // of input packets
  uint32_t DelayMs = 0, JitterMs = 0;
};

// Two ends of one line; end i's packets arrive at end 1 - i.
class TInProcessLine {
 public:
  class End : public NetLink {
   public:
    void Send(std::span<const uint8_t> bytes, NetChannel channel) override { line_->Carry(1 - me_, bytes, channel); }
    size_t Receive(std::span<uint8_t> into) override { return line_->Take(me_, into); }
    TInProcessLine* line_ = nullptr;
    int me_ = 0;
  };

  TInProcessLine(TLineConditions conditions, uint64_t seed) : conditions_(conditions) {
    SeedRandom(random_, seed);
    for (int i = 0; i < 2; ++i) ends_[i].line_ = this, ends_[i].me_ = i;
  }
  End& end(int i) { return ends_[i]; }
  uint32_t now = 0;  // virtual milliseconds
  bool cut = false;  // nothing goes through any more
  uint64_t packets_sent[2] = {0, 0};

 private:
  struct TFlight {
    uint32_t at;
    uint64_t order;
    std::vector<uint8_t> bytes;
  };
  void Carry(int to, std::span<const uint8_t> bytes, NetChannel channel) {
    packets_sent[1 - to] += 1;
    if (cut) return;
    const bool reliable = channel == NetChannel::Reliable;
    if (!reliable && Random(random_, 100) < conditions_.LossPercent) return;
    const int copies = !reliable && Random(random_, 100) < conditions_.DuplicatePercent ? 2 : 1;
    for (int c = 0; c < copies; ++c) {
      uint32_t at = now + conditions_.DelayMs;
      if (conditions_.JitterMs > 0)
        at = at - conditions_.JitterMs + static_cast<uint32_t>(Random(random_, int32_t(2 * conditions_.JitterMs + 1)));
      // The reliable channel keeps its order.
      if (reliable) at = reliable_last_[to] = std::max(at, reliable_last_[to]);
      inbox_[to].push_back({at, order_++, {bytes.begin(), bytes.end()}});
    }
  }
  size_t Take(int me, std::span<uint8_t> into) {
    auto& box = inbox_[me];
    auto next = box.end();
    for (auto it = box.begin(); it != box.end(); ++it)
      if (it->at <= now && (next == box.end() || std::tie(it->at, it->order) < std::tie(next->at, next->order)))
        next = it;
    if (cut || next == box.end()) return 0;
    const size_t size = next->bytes.size();
    std::copy_n(next->bytes.begin(), std::min(size, into.size()), into.begin());
    box.erase(next);
    return size;
  }
  TLineConditions conditions_;
  TRandom random_;
  End ends_[2];
  std::vector<TFlight> inbox_[2];
  uint32_t reliable_last_[2] = {0, 0};
  uint64_t order_ = 0;
};

// A person's script: a direction held for a while, now and then a button
// pressed, held and let go. Nothing in the first frames, which both sides
// play on no input.
inline std::vector<TControlInput> PersonScript(uint32_t seed, size_t frames) {
  std::mt19937 random(seed);
  const auto pick = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); };
  std::vector<TControlInput> script(frames);
  TControlInput in{};
  int32_t dir_left = 0, button_left = 0, idle = 30;
  for (size_t f = MaxInputDelay + 1; f < frames; ++f) {
    if (--dir_left <= 0) {
      in.Dir = static_cast<uint8_t>(pick(0, 8));
      dir_left = pick(8, 60);
    }
    in.KickTapped = in.PassTapped = false;
    if (button_left > 0) {
      if (--button_left == 0) in.KickDown = in.PassDown = false;
    } else if (--idle <= 0) {
      if (pick(0, 1))
        in.KickDown = in.KickTapped = true;
      else
        in.PassDown = in.PassTapped = true;
      button_left = pick(1, 20);
      idle = pick(20, 120);
    }
    script[f] = in;
  }
  return script;
}

// The frame's input of each team slot from the two people's scripts: the
// sides change slots at half time.
inline std::array<TControlInput, 2> SlotInputs(const std::vector<TControlInput> (&people)[2], size_t frame) {
  const int swapped = CurrentMatch.HalfNumber & 1;
  return {people[swapped][frame], people[1 - swapped][frame]};
}

// Each pass of the match loop opens here: the first keeps the match as it
// kicks off; then, if asked, each pass gives the recording played back the
// people's input of the coming frame.
class KickOffWatch : public HeadlessPresentation {
 public:
  std::unique_ptr<TMatchState> start;
  bool stop_at_start = false;
  TMatchRecording* filled = nullptr;
  const std::vector<TControlInput> (*people)[2] = nullptr;

  void UpdateSound() override {
    if (!start) start = std::make_unique<TMatchState>(CurrentMatch);
    if (stop_at_start) QuitMatch = true;
    const size_t f = CurrentMatch.Frame;
    if (filled && f < filled->Frames.size()) filled->Frames[f] = SlotInputs(*people, f);
  }
};

class NetTest : public MatchTest {
 protected:
  // Two people at the keys, one on each side: their input moves the match.
  static TMatchOptions PeoplesMatch() {
    TMatchOptions o = Options(2, 9);
    o.HomeController = ctKeys1;
    o.AwayController = ctKeys2;
    o.Seed = 4242;
    return o;
  }
  // The match as it kicks off.
  static std::unique_ptr<TMatchState> KickOff(const TMatchOptions& options) {
    KickOffWatch watch;
    watch.stop_at_start = true;
    THeadlessOptions o;
    o.Match = options;
    o.Presentation = &watch;
    RunHeadlessMatch(o);
    return std::move(watch.start);
  }
};

// A loop of virtual frames that cannot run away: at most so many, and
// never longer than a generous wall-clock time.
class BoundedLoop {
 public:
  explicit BoundedLoop(int64_t max_frames) : left_(max_frames) {}
  bool Next() {
    if (left_-- <= 0) return false;
    return std::chrono::steady_clock::now() < deadline_;
  }

 private:
  int64_t left_;
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::now() + std::chrono::minutes(10);
};

// Virtual milliseconds at 60 frames a second.
inline uint32_t FrameMs(int64_t tick) { return static_cast<uint32_t>(tick * 1000 / 60); }
