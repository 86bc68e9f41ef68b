// The real executable, headless: start-up to the title and out again on a
// scripted Space or a closed window (exit status 0), and the start-up
// failures, each said on standard error with exit status 1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/shell/AutoRunRegistry.h"
#include "tests/shell/DamagedPicture.h"
#include "tests/shell/TempFolder.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr auto ChildTimeLimit = std::chrono::seconds(60);

struct RunResult {
  bool finished = false;  // false: killed at the time limit
  int exit_code = -1;
  std::string errors;  // its standard error
};

// Runs program with the extra environment, killing it at the time limit.
// It never sees a display of ours: only what the environment given names.
RunResult RunGame(const fs::path& program, const std::vector<std::string>& environment,
                  const fs::path& error_file) {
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
  char* argv[] = {program_text.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  RunResult result;
  const int spawned = posix_spawn(&pid, program_text.c_str(), &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program_text;
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + ChildTimeLimit;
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
  // empty one: none asked for), and any further settings.
  RunResult Run(const std::string& script, const fs::path& program = fs::path(GV_GAME_DIR) / "grassvane",
                const std::string& video_driver = "dummy", const std::vector<std::string>& more = {}) {
    const fs::path script_file = work_.path() / "script.txt";
    std::ofstream(script_file) << script;
    std::vector<std::string> environment = {
        "SDL_AUDIODRIVER=dummy", "GRASSVANE_VIRTUAL_CLOCK=1", "GRASSVANE_DATA=" + data_.path().string(),
        "GRASSVANE_CONFIG_DIR=" + config_.path().string(), "GRASSVANE_SCRIPT=" + script_file.string()};
    if (!video_driver.empty()) environment.push_back("SDL_VIDEODRIVER=" + video_driver);
    environment.insert(environment.end(), more.begin(), more.end());
    return RunGame(program, environment, work_.path() / "stderr.txt");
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

}  // namespace
