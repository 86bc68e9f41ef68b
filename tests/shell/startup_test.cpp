// The spine in process: start-up failures with their messages and exit
// status, the display size argument, the autorun policy kept and restored,
// the title screen's ways out, and clean endings on a closed window or an
// escaped exception.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <regex>
#include <algorithm>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "base/Arena.h"
#include "frontend/Menu.h"
#include "data/TeamSet.h"
#include "graphics/Checksums.h"
#include "graphics/Messages.h"
#include "input/Keys.h"
#include "match/Presentation.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/InputInjection.h"
#include "platform/Registry.h"
#include "platform/Win.h"
#include "shell/Startup.h"
#include "tests/graphics/display_fake_glide.h"
#include "tests/shell/AutoRunRegistry.h"
#include "tests/shell/DamagedPicture.h"
#include "tests/shell/TempFolder.h"

namespace {

using fake_glide::Calls;

// The message boxes' texts (as patterns: their dots match themselves too).
const std::string RefereeMessage = "Could not load the default referees file - please re-install Grassvane.";
const std::string TeamMessage =
    "Could not load the default teamset - default.tdt - please re-install Grassvane.";
const std::string DisplayMessage = R"(Could not load the game's display library[^\n]*\.)";

std::optional<uint32_t> AutoRunDuringRun;

// The title music's stop, noted among the accelerator's calls, or made to
// fail in a given way.
struct MusicCalls : ShellCalls {
  std::function<void()> stop = [] { Calls.push_back("StopMusic"); };
  void StopMusic() override { stop(); }
};

// What a whole run does when the title draws its first glyph (the run binds
// the game's own calls, so the title's is the first drawing it makes).
std::function<void()> TitleGlyph;
void DrawTriangleAtTheTitle(const GrVertex*, const GrVertex*, const GrVertex*) {
  if (!TitleGlyph) return;
  const auto once = std::move(TitleGlyph);
  TitleGlyph = nullptr;
  once();
}

class ShellStartup : public fake_glide::Fixture {
 protected:
  MusicCalls music;
  void SetUp() override {
    fake_glide::Fixture::SetUp();
    // The window is closed as soon as the main menu has drawn a frame,
    // which ends a run after the title the normal way.
    static decltype(Glide.grBufferSwap) swap;
    swap = Glide.grBufferSwap;
    Glide.grBufferSwap = [](int32_t interval) {
      swap(interval);
      if (MainMenuState.Count != 0) plat::inject::Quit();
    };
    plat::ResetPlatform();
    plat::EnableVirtualClock(true);
    CounterSource = nullptr;                      // the virtual clock drives everything
    Glide.grGammaCorrectionValue = [](float) {};  // fades take many steps
    Glide.grGlideInit = [] {
      Calls.push_back("grGlideInit()");
      AutoRunDuringRun = AutoRunInRegistry();
    };
    AutoRunDuringRun.reset();
    const char* old = std::getenv("GRASSVANE_CONFIG_DIR");
    if (old) old_config_ = old;
    setenv("GRASSVANE_CONFIG_DIR", config_.path().c_str(), 1);
    plat::SetDataFolder(data_.path());
    BindShellCalls(&music);
    ResetStartupState();
    MusicPlaying = false;
    ResetKeyState();
    ResetTeamData();
  }
  void TearDown() override {
    if (old_config_)
      setenv("GRASSVANE_CONFIG_DIR", old_config_->c_str(), 1);
    else
      unsetenv("GRASSVANE_CONFIG_DIR");
    plat::SetDataFolder({});
    BindShellCalls(nullptr);
    ResetStartupState();
    ResetKeyState();
    ResetTeamData();
    plat::ResetPlatform();
    fake_glide::Fixture::TearDown();
  }
  void PutPeople(bool referees = true, bool teams = true) {
    std::vector<uint8_t> bytes(2 * sizeof(TTeam), 0);
    if (referees) data_.Put("sys/referee.dat", bytes.data(), sizeof(TTeam));
    if (teams) data_.Put("Team Data/default.tdt", bytes.data(), bytes.size());
    data_.PutGameFolder("gfx");      // the pictures start-up checks and shows
    data_.PutGameFolder("objects");  // the models of the match resources
    data_.PutGameFolder("Audio");    // the sounds start-up loads
  }
  // The main program with the given first argument: its exit status and
  // what it printed.
  struct Ran {
    int status;
    std::string errors;
  };
  Ran Run(const char* argument = nullptr) {
    char* args[] = {const_cast<char*>(argument)};
    testing::internal::CaptureStderr();
    const int status = RunMainProgram(argument ? 1 : 0, args);
    return {status, testing::internal::GetCapturedStderr()};
  }
  std::string Log() const {
    const auto bytes = data_.Get("gvdebug.txt");
    return std::string(bytes.begin(), bytes.end());
  }
  // Holds Space down, so the title screen ends on its first pass.
  static void HoldSpace() { ASSERT_TRUE(plat::inject::Key("Space", true)); }

  TempFolder data_{"startup_data"};
  TempFolder config_{"startup_config"};
  std::optional<std::string> old_config_;
};

TEST_F(ShellStartup, FailuresSayWhyAndEndCleanlyWithAFailureStatus) {
  // A damaged picture has no message box: standard error and the debug log
  // say which file and why.
  const std::string ChangedCrowd =
      R"(Image file gfx\\crwd\.gfx failed its integrity test: check value \d+, expected )" +
      std::to_string(CheckCrowd);
  const std::string CutShort = R"(\.gfx: pixel data cut short)";
  struct Case {
    bool referees, teams, library;
    const char* picture;  // damaged, when not None
    Damage damage;
    std::string said;  // the line on standard error, a pattern; in the log too for a picture
    // The title's picture is read after start-up proper: its failure
    // escapes the front end, which leaves the pointer hidden as it ends.
    bool escapes;
    bool models = true;
  } cases[] = {
      {false, true, true, "", Damage::None, RefereeMessage, false},
      {true, false, true, "", Damage::None, TeamMessage, false},
      {true, true, false, "", Damage::None, DisplayMessage, false},
      {true, true, true, "crwd.gfx", Damage::ChangedByte, ChangedCrowd, false},
      {true, true, true, "stuff.gfx", Damage::CutShort, R"(Bad image file gfx\\stuff)" + CutShort, false},
      {true, true, true, "", Damage::None,
       R"(The model file objects\\newpitch\.qvo is missing or damaged - please re-install Grassvane\.)",
       false, false},
      // Last: it leaves the pointer hidden.
      {true, true, true, "title.gfx", Damage::CutShort, R"(Bad image file gfx\\title)" + CutShort, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    for (const char* folder : {"sys", "Team Data", "gfx", "objects"})
      std::filesystem::remove_all(data_.path() / folder);
    std::filesystem::remove(data_.path() / "gvdebug.txt");
    PutPeople(c.referees, c.teams);
    if (!c.models) std::filesystem::remove(data_.path() / "objects" / "newpitch.qvo");
    DamagePicture(data_, c.picture, c.damage);
    fake_glide::Install();
    Glide.grGammaCorrectionValue = [](float) {};
    GlideLoaded = c.library;
    PutAutoRun(0x91);
    Calls.clear();
    HoldSpace();  // should the title come, it ends at once
    const Ran r = Run();
    plat::inject::Key("Space", false);
    EXPECT_EQ(r.status, ExitFailed);
    EXPECT_TRUE(std::regex_match(r.errors, std::regex("Grassvane: " + c.said + "\n"))) << r.errors;
    if (c.damage != Damage::None || !c.models)
      EXPECT_TRUE(std::regex_search(Log(), std::regex(c.said))) << Log();
    else
      EXPECT_TRUE(Log().empty()) << Log();
    EXPECT_FALSE(DisplayOpen);
    EXPECT_EQ(DataArena.Block, nullptr);
    EXPECT_EQ(AutoRunInRegistry(), 0x91u);
    if (!c.escapes) {
      EXPECT_EQ(plat::ShowCursor(true), 1);  // the pointer count came back to 0
      plat::ShowCursor(false);
    }
  }
}

TEST_F(ShellStartup, OnlyExactly800OpensTheLargeScreen) {
  struct Case {
    const char* argument;
    int32_t width, height;
  } cases[] = {
      {nullptr, 640, 480}, {"", 640, 480},     {"800", 800, 600},     {"800 ", 640, 480},
      {" 800", 640, 480},  {"8000", 640, 480}, {"800x600", 640, 480}, {"640", 640, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument ? c.argument : "(none)");
    const TScreenSize size = ScreenSizeForArgument(c.argument);
    EXPECT_EQ(size.Width, c.width);
    EXPECT_EQ(size.Height, c.height);
  }
  PutPeople();
  FirstArgument = "800";
  ASSERT_TRUE(LoadStartupData());
  EXPECT_EQ(ScreenWidth, 800);
  EXPECT_EQ(ScreenHeight, 600);
  EXPECT_EQ(TeamCount, 2);
  ShutDownDevices();
}

TEST_F(ShellStartup, AutoRunIsTurnedOffForTheRunAndRestored) {
  struct Case {
    const char* what;
    bool key;
    std::optional<uint32_t> before, during, after;
  } cases[] = {
      {"value present", true, 0x91, 255, 0x91},
      {"value absent", true, std::nullopt, 255, 149},
      {"value zero", true, 0, 255, 0},
      {"no key", false, std::nullopt, std::nullopt, std::nullopt},
  };
  PutPeople();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(config_.path());
    std::filesystem::create_directories(config_.path());
    if (c.key) PutAutoRun(c.before);
    HoldSpace();
    EXPECT_EQ(Run().status, ExitNormal);
    plat::inject::Key("Space", false);
    PumpMessages();
    EXPECT_EQ(AutoRunDuringRun, c.during);
    EXPECT_EQ(AutoRunInRegistry(), c.after);
    EXPECT_FALSE(DisplayOpen);
  }
}

TEST_F(ShellStartup, NormalRunShowsTheTitleAndShutsDown) {
  PutPeople();
  SoundAvailable = true;
  HoldSpace();
  const Ran r = Run();
  EXPECT_EQ(r.status, ExitNormal);
  EXPECT_EQ(r.errors, "");
  EXPECT_FALSE(DisplayOpen);
  EXPECT_EQ(DataArena.Block, nullptr);
  EXPECT_FALSE(SoundAvailable) << "the sound objects are gone";
  EXPECT_FALSE(MusicPlaying);
  EXPECT_EQ(plat::ShowCursor(true), 1);
  // Both buffers are cleared to black before the title, and the display is
  // shut down at the end.
  int clears = 0;
  for (const std::string& c : Calls) clears += c == "grBufferClear(0,0,65535)";
  EXPECT_GE(clears, 3);
  EXPECT_EQ(Calls.back(), "grGlideShutdown()");
  EXPECT_TRUE(Log().empty());
}

TEST_F(ShellStartup, MatchFramesOfTheGameArePacedFrames) {
  PutPeople();
  static int32_t counted;
  counted = -1;
  // While the game runs, a match frame ends through the frame clock.
  Glide.grDrawTriangle = DrawTriangleAtTheTitle;
  TitleGlyph = [] {
    const int32_t before = FrameCount;
    Presentation().FrameEnd();
    counted = FrameCount - before;
  };
  HoldSpace();
  Run();
  EXPECT_EQ(counted, 1);
  const int32_t before = FrameCount;
  Presentation().FrameEnd();
  EXPECT_EQ(FrameCount, before) << "after the run nothing is bound";
}

class ShellTitle : public ShellStartup {
 protected:
  void SetUp() override {
    ShellStartup::SetUp();
    PutPeople();
    ASSERT_TRUE(LoadStartupData());
  }
  void TearDown() override {
    ShutDownDevices();
    ShellStartup::TearDown();
  }
  // Virtual milliseconds the title screen took (its closing fade included).
  int64_t TitleMs() {
    const int64_t start = plat::QueryPerformanceCounter();
    ShowTitleScreen();
    return (plat::QueryPerformanceCounter() - start) / 1'000'000;
  }
};

TEST_F(ShellTitle, KeyPressEndsItWithinAPass) {
  HoldSpace();
  Calls.clear();
  // One pass, and three fades: into and out of the picture, and the last.
  EXPECT_LT(TitleMs(), 50 + 3 * 400);
  EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "StopMusic"), 1);
  EXPECT_FALSE(MusicPlaying);
}

TEST_F(ShellTitle, NothingPressedEndsAfter3600Passes) {
  const int64_t ms = TitleMs();
  EXPECT_GE(ms, 3600 * 50);
  EXPECT_LT(ms, 3601 * 50 + 3 * 400);  // and the three fades
}

TEST_F(ShellTitle, SwitchingAwayStopsTheMusicAndEndsIt) {
  fake_glide::OnControl = [](uint32_t code) {
    if (code == GV_CONTROL_DEACTIVATE) plat::PostMessage({plat::CM_ACTIVATE, 0, 0});
  };
  plat::PostMessage({plat::WM_ACTIVATEAPP, 0, 0});
  Calls.clear();
  EXPECT_LT(TitleMs(), 3 * 400);  // the fades only
  // The music stopped when the focus went, not again at the end.
  EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "StopMusic"), 1);
  const auto stop = std::find(Calls.begin(), Calls.end(), "StopMusic");
  EXPECT_LT(stop, std::find(Calls.begin(), Calls.end(), "grSstControl(2)"));
}

TEST_F(ShellStartup, ClosingTheWindowShutsDownLikeQuitting) {
  PutPeople();
  PutAutoRun(7);
  plat::PostMessage({plat::WM_CLOSE, 0, 0});
  EXPECT_EQ(Run().status, ExitNormal);  // not a failure
  EXPECT_FALSE(DisplayOpen);
  EXPECT_EQ(AutoRunInRegistry(), 7u);
  EXPECT_TRUE(Log().empty());
}

TEST_F(ShellStartup, EscapedExceptionIsLoggedAndTheRunEndsCleanlyAsAFailure) {
  PutPeople();
  PutAutoRun(7);
  DebugLog("an earlier run");
  Glide.grDrawTriangle = DrawTriangleAtTheTitle;
  TitleGlyph = [] { throw RaisedError("Sound failure\nwhile stopping"); };
  HoldSpace();
  const Ran r = Run();
  EXPECT_EQ(r.status, ExitFailed);
  EXPECT_EQ(r.errors, "Grassvane: Sound failure\nwhile stopping\n");
  EXPECT_FALSE(DisplayOpen);
  EXPECT_EQ(AutoRunInRegistry(), 7u);
  const std::regex lines(R"(\[[^\]]+\]  an earlier run\r\n)"
                         R"(\[\d\d/\d\d/\d\d \d\d:\d\d:\d\d\]  Sound failure\nwhile stopping\r\n)"
                         R"(\[\d\d/\d\d/\d\d \d\d:\d\d:\d\d\]  [0-9A-F]{8}\r\n)");
  EXPECT_TRUE(std::regex_match(Log(), lines)) << Log();
  EXPECT_EQ(Log().find("00000000"), std::string::npos);  // the raise address is known
}

TEST_F(ShellStartup, LibraryExceptionIsLoggedWithAddressZero) {
  PutPeople();
  Glide.grDrawTriangle = DrawTriangleAtTheTitle;
  TitleGlyph = [] { throw std::runtime_error("bad thing"); };
  HoldSpace();
  EXPECT_EQ(Run().status, ExitFailed);
  EXPECT_NE(Log().find("]  bad thing\r\n"), std::string::npos);
  EXPECT_NE(Log().find("]  00000000\r\n"), std::string::npos);
}

TEST_F(ShellStartup, ExhaustedArenaEndsStartUpCleanly) {
  PutPeople();
  PutAutoRun(7);
  Glide.grDrawTriangle = DrawTriangleAtTheTitle;
  TitleGlyph = [] { ArenaAlloc(DataArenaSize + 1); };
  HoldSpace();
  const Ran r = Run();
  EXPECT_EQ(r.status, ExitFailed);
  EXPECT_NE(r.errors.find("Out of data memory"), std::string::npos) << r.errors;
  EXPECT_FALSE(DisplayOpen);
  EXPECT_EQ(DataArena.Block, nullptr);
  EXPECT_EQ(AutoRunInRegistry(), 7u);
  EXPECT_NE(Log().find("Out of data memory"), std::string::npos);
}

}  // namespace
