// The real executable, headless: start-up to the title and out again on a
// scripted Space or a closed window (exit status 0), the start-up failures,
// each said on standard error with exit status 1, and a match started from
// the command line, played to full time with its frames captured.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Png.h"
#include "tests/accel/AccelFixture.h"
#include "tests/shell/AutoRunRegistry.h"
#include "tests/shell/DamagedPicture.h"
#include "tests/shell/TempFolder.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr auto ChildTimeLimit = std::chrono::seconds(60);
// A whole drawn match, about 10,000 frames, also in the sanitizer build.
constexpr auto MatchTimeLimit = std::chrono::seconds(900);

struct RunResult {
  bool finished = false;  // false: killed at the time limit
  int exit_code = -1;
  std::string errors;  // its standard error
};

// Runs program with its arguments and the extra environment, killing it at
// the time limit. It never sees a display of ours: only what the
// environment given names.
RunResult RunGame(const fs::path& program, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment, const fs::path& error_file,
                  std::chrono::seconds time_limit) {
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("GRASSVANE_", 0) == 0 || entry.rfind("SDL_", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0 ||
        entry.rfind("WAYLAND_DISPLAY=", 0) == 0)
      continue;
    env_text.push_back(entry);
  }
  env_text.insert(env_text.end(), environment.begin(), environment.end());
  std::vector<char*> env;
  for (auto& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  std::string program_text = program.string();
  std::vector<std::string> argument_text = arguments;
  std::vector<char*> argv = {program_text.data()};
  for (auto& a : argument_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  RunResult result;
  const int spawned = posix_spawn(&pid, program_text.c_str(), &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program_text;
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + time_limit;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      result.finished = true;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (result.finished && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  std::ifstream in(error_file);
  result.errors.assign(std::istreambuf_iterator<char>(in), {});
  return result;
}

class GameEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("GRASSVANE_CONFIG_DIR");
    if (old) old_config_ = old;
    setenv("GRASSVANE_CONFIG_DIR", config_.path().c_str(), 1);
  }
  void TearDown() override {
    if (old_config_)
      setenv("GRASSVANE_CONFIG_DIR", old_config_->c_str(), 1);
    else
      unsetenv("GRASSVANE_CONFIG_DIR");
  }
  void PutPeople(bool referees, bool teams) const {
    const std::vector<uint8_t> zeros(1542, 0);
    if (referees) data_.Put("sys/referee.dat", zeros.data(), 771);
    if (teams) data_.Put("Team Data/default.tdt", zeros.data(), zeros.size());
    data_.PutGameFolder("gfx");
    data_.PutGameFolder("objects");
  }
  // With SDL's dummy video driver unless video_driver says otherwise (an
  // empty one: none asked for), and any further settings and arguments.
  RunResult Run(const std::string& script, const fs::path& program = fs::path(GV_GAME_DIR) / "grassvane",
                const std::string& video_driver = "dummy", const std::vector<std::string>& more = {},
                const std::vector<std::string>& arguments = {},
                std::chrono::seconds time_limit = ChildTimeLimit) {
    const fs::path script_file = work_.path() / "script.txt";
    std::ofstream(script_file) << script;
    std::vector<std::string> environment = {
        "SDL_AUDIODRIVER=dummy", "GRASSVANE_VIRTUAL_CLOCK=1", "GRASSVANE_DATA=" + data_.path().string(),
        "GRASSVANE_CONFIG_DIR=" + config_.path().string(), "GRASSVANE_SCRIPT=" + script_file.string()};
    if (!video_driver.empty()) environment.push_back("SDL_VIDEODRIVER=" + video_driver);
    environment.insert(environment.end(), more.begin(), more.end());
    return RunGame(program, arguments, environment, work_.path() / "stderr.txt", time_limit);
  }
  std::string Log() const {
    const auto bytes = data_.Get("gvdebug.txt");
    return std::string(bytes.begin(), bytes.end());
  }

  TempFolder data_{"e2e_data"};
  TempFolder config_{"e2e_config"};
  TempFolder work_{"e2e_work"};
  std::optional<std::string> old_config_;
};

TEST_F(GameEndToEnd, SpaceAtTheTitleEndsTheRunAndRestoresAutoRun) {
  PutPeople(true, true);
  PutAutoRun(0x91);
  // The README's capture example: the title waits at frame 10 (no frames
  // are presented while it waits), and the fade after the key is the last.
  const fs::path frames = work_.path() / "frames";
  const RunResult r = Run("10 keydown 0x20\n11 keyup 0x20\n", fs::path(GV_GAME_DIR) / "grassvane", "dummy",
                          {"GRASSVANE_CAPTURE=" + frames.string()});
  ASSERT_TRUE(r.finished) << "killed after the time limit";
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(AutoRunInRegistry(), 0x91u);
  EXPECT_FALSE(fs::exists(data_.path() / "gvdebug.txt"));
  std::vector<std::string> captured;
  for (const auto& entry : fs::directory_iterator(frames)) captured.push_back(entry.path().filename());
  std::sort(captured.begin(), captured.end());
  ASSERT_EQ(captured.size(), 11u);
  EXPECT_EQ(captured.back(), "frame00011.png");
}

TEST_F(GameEndToEnd, ClosingTheWindowEndsTheRunCleanly) {
  PutPeople(true, true);
  PutAutoRun(std::nullopt);  // no value yet: it is left at 149
  const RunResult r = Run("1 close\n");
  ASSERT_TRUE(r.finished) << "killed after the time limit";
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(AutoRunInRegistry(), 149u);
  EXPECT_FALSE(fs::exists(data_.path() / "gvdebug.txt"));
}

TEST_F(GameEndToEnd, StartUpFailuresSayWhyAndEndWithStatus1) {
  const fs::path game = fs::path(GV_GAME_DIR) / "grassvane";
  // The executable alone in a folder: no accelerator library beside it.
  const fs::path lonely = work_.path() / "lonely" / "grassvane";
  fs::create_directories(lonely.parent_path());
  fs::copy_file(game, lonely);
  const std::string referees = "Could not load the default referees file - please re-install Grassvane.";
  const std::string teams = "Could not load the default teamset - default.tdt - please re-install Grassvane.";
  const std::string display = "Could not initialize 3DFX card - restart your computer and try again.";
  struct Case {
    bool referees, teams;
    fs::path program;
    std::string video_driver;
    const char* picture;  // damaged, when not None
    Damage damage;
    std::vector<std::string> said;  // for a picture the first is in the debug log too
  } cases[] = {
      {false, true, game, "dummy", "", Damage::None, {referees}},
      {true, false, game, "dummy", "", Damage::None, {teams}},
      {true, true, lonely, "dummy", "", Damage::None, {display}},
      // No display and no driver asked for: said at once, not run unseen.
      {true, true, game, "", "", Damage::None, {"no display", display}},
      {true, true, game, "x11", "", Damage::None, {"no display", display}},
      {true, true, game, "dummy", "crwd.gfx", Damage::ChangedByte, {"crwd.gfx failed its integrity test"}},
      {true, true, game, "dummy", "stuff.gfx", Damage::CutShort, {"gfx\\stuff.gfx: pixel data cut short"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said.front() + " (video driver \"" + c.video_driver + "\")");
    for (const char* folder : {"sys", "Team Data", "gfx"}) fs::remove_all(data_.path() / folder);
    fs::remove(data_.path() / "gvdebug.txt");
    PutPeople(c.referees, c.teams);
    DamagePicture(data_, c.picture, c.damage);
    PutAutoRun(0x20);
    const RunResult r = Run("", c.program, c.video_driver);
    ASSERT_TRUE(r.finished) << "killed after the time limit";
    EXPECT_EQ(r.exit_code, 1) << r.errors;
    for (const std::string& line : c.said) EXPECT_NE(r.errors.find(line), std::string::npos) << r.errors;
    if (c.damage != Damage::None)
      EXPECT_NE(Log().find(c.said.front()), std::string::npos) << Log();
    else
      EXPECT_EQ(Log(), "");
    EXPECT_EQ(AutoRunInRegistry(), 0x20u);
  }
}

TEST_F(GameEndToEnd, UnusableAutomationSettingEndsWithCode2) {
  PutPeople(true, true);
  const RunResult r = Run("this is not a script line\n");
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_FALSE(r.errors.empty());
}

// A match straight from the command line: key set 1 (from the shipped
// options file) against the computer, a fixed seed and the virtual clock, so
// every frame is the same on every run. The script steers and kicks after
// the kick-off and pauses with F1 for a hundred frames; the captures are the
// kick-off, the statistics panel slid in while paused, and the goal message
// after the first goal. The window is used rather than full screen only
// because the dummy driver's scaling would double the run's time.
class CommandLineMatch : public GameEndToEnd {
 protected:
  void PutMatchData() const {
    for (const char* folder : {"gfx", "objects", "Team Data", "tactics", "sys"}) data_.PutGameFolder(folder);
  }
  std::vector<uint32_t> Frame(const fs::path& folder, int frame, int& width, int& height) const {
    char name[32];
    std::snprintf(name, sizeof name, "frame%05d.png", frame);
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(plat::ReadPng((folder / name).string(), pixels, width, height))
        << name << " was not captured";
    return pixels;
  }
  void ExpectFrame(const fs::path& folder, int frame, const std::string& golden) const {
    int width = 0, height = 0;
    const auto pixels = Frame(folder, frame, width, height);
    if (pixels.empty()) return;
    SCOPED_TRACE("frame " + std::to_string(frame));
    accel_test::ExpectGolden("e2e/" + golden, pixels, width, height);
  }
};

TEST_F(CommandLineMatch, KeySet1AgainstTheComputerPlaysToFullTime) {
  PutMatchData();
  PutAutoRun(0x91);
  const auto teams_before = data_.Get("Team Data/default.tdt");
  const fs::path frames = work_.path() / "frames";
  const std::string script =
      "430 keydown 0x26  # Up\n"
      "490 keyup 0x26\n"
      "490 keydown 0x11  # Ctrl: kick\n"
      "492 keyup 0x11\n"
      "1000 keydown 0x70  # F1: pause\n"
      "1001 keyup 0x70\n"
      "1100 keydown 0x70  # F1 again: play on\n"
      "1101 keyup 0x70\n";
  const RunResult r = Run(script, fs::path(GV_GAME_DIR) / "grassvane", "dummy",
                          {"GRASSVANE_SEED=5", "GRASSVANE_WINDOWED=1", "GRASSVANE_CAPTURE=" + frames.string(),
                           "GRASSVANE_CAPTURE_FRAMES=420,1050,4980"},
                          {"--match", "0", "31", "--home", "keys1"}, MatchTimeLimit);
  ASSERT_TRUE(r.finished) << "killed after the time limit";
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  EXPECT_FALSE(fs::exists(data_.path() / "gvdebug.txt")) << Log();
  EXPECT_EQ(AutoRunInRegistry(), 0x91u);
  // Full time was reached: the results went into the team set.
  EXPECT_NE(data_.Get("Team Data/default.tdt"), teams_before);
  ExpectFrame(frames, 420, "kickoff_640");
  ExpectFrame(frames, 1050, "paused_640");
  ExpectFrame(frames, 4980, "goal_640");
}

TEST_F(CommandLineMatch, At800x600TheKickOffAndAClosedWindow) {
  PutMatchData();
  PutAutoRun(0x91);
  const fs::path frames = work_.path() / "frames";
  const RunResult r =
      Run("421 close\n", fs::path(GV_GAME_DIR) / "grassvane", "dummy",
          {"GRASSVANE_SEED=5", "GRASSVANE_WINDOWED=1", "GRASSVANE_CAPTURE=" + frames.string(),
           "GRASSVANE_CAPTURE_FRAMES=420"},
          {"800", "--match", "Harrowfield Athletic", "thornvale academicals", "--home", "keys1"});
  ASSERT_TRUE(r.finished) << "killed after the time limit";
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_FALSE(fs::exists(data_.path() / "gvdebug.txt")) << Log();
  EXPECT_EQ(AutoRunInRegistry(), 0x91u);
  ExpectFrame(frames, 420, "kickoff_800");
}

// Refused before anything opens: with no display and no driver asked for,
// getting as far as the display would say so instead.
TEST_F(CommandLineMatch, BadArgumentsAreRefusedWithCode2) {
  PutMatchData();
  struct Case {
    std::vector<std::string> arguments;
    std::string said;
  } cases[] = {
      {{"--match", "0", "nobody fc"}, "no team \"nobody fc\""},
      {{"--match", "3", "3"}, "are the same team"},
      {{"--match", "0"}, "--match needs two teams"},
      {{"--match", "0", "1", "--home", "mouse"}, "--home wants keys1, keys2, joy1, joy2 or computer"},
      {{"--then", "title"}, "--then belongs to --match"},
      {{"--replay"}, "unknown option --replay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    const RunResult r = Run("", fs::path(GV_GAME_DIR) / "grassvane", "", {}, c.arguments);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exit_code, 2) << r.errors;
    EXPECT_NE(r.errors.find(c.said), std::string::npos) << r.errors;
    EXPECT_EQ(r.errors.find("no display"), std::string::npos) << r.errors;
  }
}

}  // namespace
