// The real executable, headless: start-up to the title and out again on a
// scripted Space, a closed window, and the three start-up failures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/shell/AutoRunRegistry.h"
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
RunResult RunGame(const fs::path& program, const std::vector<std::string>& environment,
                  const fs::path& error_file) {
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("GRASSVANE_", 0) == 0 || entry.rfind("SDL_", 0) == 0) continue;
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
  }
  RunResult Run(const std::string& script, const fs::path& program = fs::path(GV_GAME_DIR) / "grassvane") {
    const fs::path script_file = work_.path() / "script.txt";
    std::ofstream(script_file) << script;
    return RunGame(
        program,
        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "GRASSVANE_VIRTUAL_CLOCK=1",
         "GRASSVANE_DATA=" + data_.path().string(), "GRASSVANE_CONFIG_DIR=" + config_.path().string(),
         "GRASSVANE_SCRIPT=" + script_file.string()},
        work_.path() / "stderr.txt");
  }

  TempFolder data_{"e2e_data"};
  TempFolder config_{"e2e_config"};
  TempFolder work_{"e2e_work"};
  std::optional<std::string> old_config_;
};

TEST_F(GameEndToEnd, SpaceAtTheTitleEndsTheRunAndRestoresAutoRun) {
  PutPeople(true, true);
  PutAutoRun(0x91);
  const RunResult r = Run("1 keydown 32\n");
  ASSERT_TRUE(r.finished) << "killed after the time limit";
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(AutoRunInRegistry(), 0x91u);
  EXPECT_FALSE(fs::exists(data_.path() / "gvdebug.txt"));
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

TEST_F(GameEndToEnd, StartUpFailuresPrintTheirMessage) {
  // The executable alone in a folder: no accelerator library beside it.
  const fs::path lonely = work_.path() / "lonely" / "grassvane";
  fs::create_directories(lonely.parent_path());
  fs::copy_file(fs::path(GV_GAME_DIR) / "grassvane", lonely);
  struct Case {
    bool referees, teams;
    fs::path program;
    const char* message;
  } cases[] = {
      {false, true, fs::path(GV_GAME_DIR) / "grassvane",
       "Could not load the default referees file - please re-install Grassvane."},
      {true, false, fs::path(GV_GAME_DIR) / "grassvane",
       "Could not load the default teamset - default.tdt - please re-install Grassvane."},
      {true, true, lonely, "Could not initialize 3DFX card - restart your computer and try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    fs::remove_all(data_.path() / "sys");
    fs::remove_all(data_.path() / "Team Data");
    PutPeople(c.referees, c.teams);
    PutAutoRun(0x20);
    const RunResult r = Run("", c.program);
    ASSERT_TRUE(r.finished) << "killed after the time limit";
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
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
