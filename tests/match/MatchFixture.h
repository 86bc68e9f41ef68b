// A match layer with the shipped team set and tactics, a fresh world, and a
// presentation that records what the match asks of it.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Random.h"
#include "data/Tactics.h"
#include "data/TeamSet.h"
#include "input/Control.h"
#include "input/Keys.h"
#include "match/Match.h"
#include "match/Presentation.h"
#include "platform/Files.h"
#include "sim/World.h"

// What the presentation was asked to do, in order.
inline std::vector<std::string>& PartCalls() {
  // The static in an inline function is one list for the whole program. It outlives each fixture,
  // which is why SetUp has to clear it.
  static std::vector<std::string> calls;
  return calls;
}

// Records every call by name (the calls made every frame only when asked
// to), and does what a test gives it to do.
class RecordingPresentation : public MatchPresentation {
 public:
  bool every_frame = false;           // also the per-frame calls: sound, replay, camera, frame end, cues
  // An empty hook is skipped, so a test sets just the ones it needs.
  std::function<void()> frame_start;  // the sound update that opens each pass
  std::function<void()> frame_end;
  std::vector<int32_t> cue_volumes;
  // Left unset, the call answers false.
  std::function<bool()> paint_kits;
  // The team and the substitutes left arrive by reference, so what the hook writes to them reaches
  // the caller of the screen.
  std::function<void(int32_t slot, bool in_match, TTeam& team, uint8_t& subs_left)> team_screen;
  std::function<void()> quit_menu;
  std::function<uint8_t(int32_t joystick)> joystick_rotation;
  std::vector<int32_t> zooms;
  // Holds the latest pair only, while zooms and cue_volumes keep their whole history.
  int32_t sway[2] = {0, 0};

  void ColourReferee() override { Record("referee"); }
  void ParkMarkers() override { Record("markers"); }
  void ApplyKeyBindings() override { Record("keys"); }
  void SwayFlags(int32_t dx, int32_t dy) override {
    Record("flags");
    sway[0] = dx;
    sway[1] = dy;
  }
  void TeamScreen(int32_t slot, bool in_match, TTeam& team, uint8_t& subs_left) override {
    // in_match outranks the slot: slot 1 during a match is recorded as "tactics-in-match", not as
    // "team-screen-1".
    Record(in_match ? "tactics-in-match" : (slot == 0 ? "team-screen-0" : "team-screen-1"));
    if (team_screen) team_screen(slot, in_match, team, subs_left);
  }
  bool PaintKits() override {
    Record("kits");
    return paint_kits ? paint_kits() : false;
  }
  void ColourFigures() override { Record("colours"); }
  void BuildScorePage() override { Record("score-page"); }
  void DownloadTextures() override { Record("textures"); }
  uint8_t JoystickRotation(int32_t joystick) override {
    Record("rotation");
    // With no hook set, every joystick gets rotation 1.
    return joystick_rotation ? joystick_rotation(joystick) : 1;
  }
  void ResetReplay() override { Record("replay-reset"); }
  void RecordReplayFrame() override { RecordFrame("record-replay"); }
  void RewindReplay() override { Record("rewind"); }
  void RunReplayViewer() override { Record("replay-viewer"); }
  void ApplyReplayView() override { Record("replay-view"); }
  void DeleteHighlightFiles() override { Record("highlights"); }
  void StartCrowd() override { Record("crowd-start"); }
  void StopCrowd() override { Record("crowd-stop"); }
  // The hook runs whether or not every_frame is set, so a test can act on each pass without
  // filling the list. "sound" goes in first, ahead of anything the hook itself causes to be
  // recorded.
  void UpdateSound() override {
    RecordFrame("sound");
    if (frame_start) frame_start();
  }
  void QuietSounds() override { Record("quiet-sounds"); }
  void RestoreSounds() override { Record("restore-sounds"); }
  void MenuOpenSound() override { Record("menu-sound"); }
  void QuitMenu() override {
    Record("quit-menu");
    if (quit_menu) quit_menu();
  }
  void ShowBanner(const char* text) override { Record(std::string("banner:") + text); }
  void CloseMenu(OverlayProc) override { Record("close-menu"); }
  void SetZoom(int32_t zoom) override {
    Record("zoom");
    zooms.push_back(zoom);
  }
  void PlayCue(int32_t cue, int32_t volume) override {
    RecordFrame("cue:" + std::to_string(cue));
    // Volumes are kept even when every_frame is off and the "cue:" entry is dropped, so the two
    // lists match up one to one only if the flag was on throughout.
    cue_volumes.push_back(volume);
  }
  // Both crowd calls leave the same word, so a test can't tell them apart from the list.
  void CrowdOoh(int32_t) override { RecordFrame("crowd"); }
  void CrowdJeer(int32_t) override { RecordFrame("crowd"); }
  void ShowCard(const char* text, uint8_t) override { Record(std::string("card:") + text); }
  void MarkLaid(int32_t, int32_t, int32_t, int32_t) override { RecordFrame("mark-laid"); }
  void MarkMoved(int32_t, int32_t, int32_t, int32_t) override { RecordFrame("mark-moved"); }
  void CameraFollow() override { RecordFrame("camera"); }
  void FrameEnd() override {
    RecordFrame("frame-end");
    if (frame_end) frame_end();
  }

 private:
  static void Record(const std::string& what) { PartCalls().push_back(what); }
  void RecordFrame(const std::string& what) const {
    if (every_frame) Record(what);
  }
};

class MatchTest : public ::testing::Test {
 protected:
  // A new recorder for each test, since gtest builds a fresh fixture object every time. SetUp
  // lends out its address and TearDown has to take it back before the object goes.
  RecordingPresentation shown;

  void SetUp() override {
    // Set before the loads, which name their files by relative paths. A failed ASSERT in SetUp
    // makes gtest skip the test body, but TearDown still runs.
    plat::SetDataFolder(GV_GAME_DIR);
    ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
    ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
    TeamSetFile.clear();  // nothing here writes the shipped team set
    ResetTactics();
    ResetControls();
    ResetMatchWorld();
    ResetMatchState();
    ResetKeyState();
    BindPresentation(&shown);
    // Comes after the resets and the binding, so nothing recorded during setup shows up in a
    // test's list.
    PartCalls().clear();
    // A fixed seed, so each test starts from the same point in the random sequence.
    SeedRandom(11);
  }
  void TearDown() override {
    BindPresentation(nullptr);
    ResetMatchState();
    ResetKeyState();
    plat::SetDataFolder({});
  }
  // Nothing here lets the key up again: it stays down until the key state is reset or the test
  // writes 0 itself.
  static void Press(uint8_t vk) { KeyState[vk] = 1; }
  // Options for a match that leaves the team set file alone.
  static TMatchOptions Options(uint8_t home, uint8_t away) {
    TMatchOptions o;
    o.Home = home;
    o.Away = away;
    o.SaveTeamSet = false;
    return o;
  }
};
