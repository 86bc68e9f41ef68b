// A fresh match world for each test, with the presentation bound to a
// recorder.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Counter.h"
#include "base/Random.h"
#include "data/Tactics.h"
#include "data/TeamSet.h"
#include "input/Control.h"
#include "sim/Phases.h"
#include "sim/SimEvents.h"
#include "sim/World.h"

// Gives each simulation test a reset match world and keeps a list of what the simulation reports.
// SetUp clears the shared global state, fills in uniform tactics and skills, and places the actors
// last. Events raised after BindSimEvents reach the recorder, whose callbacks each append one
// entry for Count and Has to search.
struct RecordedEvent {
  std::string kind;
  int32_t a = 0, b = 0;
};

class EventRecorder : public SimEvents {
 public:
  // In call order. Arguments an event lacks stay 0, so a score is found by Has("score", 0) and a
  // shown panel by Has("panel", 1).
  std::vector<RecordedEvent> events;
  bool quit = false;
  void PlayCue(int32_t cue, int32_t volume) override { events.push_back({"cue", cue, volume}); }
  void CrowdOoh(int32_t level) override { events.push_back({"ooh", level}); }
  void CrowdJeer(int32_t level) override { events.push_back({"jeer", level}); }
  void ScoreChanged() override { events.push_back({"score"}); }
  void SetPanelShown(bool shown) override { events.push_back({"panel", shown}); }
  void EndsChanged() override { events.push_back({"ends"}); }
  void QuitMatch() override {
    quit = true;
    events.push_back({"quit"});
  }
  int Count(const std::string& kind) const {
    int n = 0;
    for (const auto& e : events) n += e.kind == kind;
    return n;
  }
  bool Has(const std::string& kind, int32_t a) const {
    for (const auto& e : events)
      if (e.kind == kind && e.a == a) return true;
    return false;
  }
};

class SimTest : public ::testing::Test {
 protected:
  EventRecorder recorder;

  void SetUp() override {
    ResetMatchWorld();
    // A fixed seed makes the random draws repeat from run to run.
    SeedRandom(42);
    ResetCounter();
    ResetTeamData();
    ResetControls();
    for (auto& t : TeamTactics)
      for (auto& block : t)
        for (auto& player : block)
          for (auto& p : player) p = {0x108000, 0x188000};
    BindSimEvents(&recorder);
    for (TTeam& team : MatchTeams) {
      team.SkillFactor = 100;
      for (TPlayerEntry& e : team.Squad) {
        e.Ctrl = e.Speed = e.Keep = e.Shoot = e.Pass = e.Tack = 80;
        e.BaseSpeed = 80;
      }
    }
    PlaceActorsForMatch();
  }

  // The recorder is a member and dies with the fixture, so the global binding must go first.
  void TearDown() override { BindSimEvents(nullptr); }

  // Puts an actor somewhere at rest.
  static void Put(TActor& a, int32_t x, int32_t y) {
    a.X = x;
    a.Y = y;
    a.VX = a.VY = a.Z = a.VZ = 0;
  }
  // Everybody far apart, so nobody pushes anybody.
  static void Spread() {
    // Team 0 stands at y 0x60000 and team 1 at 0x260000, with x running from 0x40000 to 0x180000;
    // the officials' column at 0x1C0000 lies beyond both rows.
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 11; ++i) Put(*Players[t][i], 0x40000 + i * 0x20000, 0x60000 + t * 0x200000);
    for (int n = 0; n < 3; ++n) Put(*Officials[n], 0x1C0000, 0x100000 + n * 0x80000);
  }
};
