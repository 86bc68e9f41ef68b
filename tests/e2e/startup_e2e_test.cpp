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
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "data/TeamSet.h"
#include "match/Competition.h"
#include "match/Match.h"
#include "match/MatchRecording.h"
#include "match/ReplayFile.h"
#include "platform/Files.h"
#include "platform/Png.h"
#include "sim/World.h"
#include "tests/accel/AccelFixture.h"
#include "tests/shell/AutoRunRegistry.h"
#include "tests/shell/DamagedPicture.h"
#include "tests/shell/TempFolder.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Only a hang may reach these: a run to the title takes about 20 s in the
// optimised build, a whole drawn match (about 10,000 frames) a few minutes
// in the sanitizer build; a machine ten times slower and busier stays
// within them.
constexpr auto ChildTimeLimit = std::chrono::seconds(600);
constexpr auto MatchTimeLimit = std::chrono::seconds(2400);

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
                  std::chrono::seconds time_limit, const fs::path& output_file = "/dev/null") {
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
  posix_spawn_file_actions_addopen(&actions, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
    data_.PutGameFolder("Audio");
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

TEST_F(GameEndToEnd, SpaceAtTheTitleThenQuitFromTheMainMenu) {
  PutPeople(true, true);
  PutAutoRun(0x91);
  // The README's capture example: the title waits at frame 10 (no frames
  // are presented while it waits); the main menu follows, Up goes round to
  // "Quit", and the fade after Enter is the last frame.
  const fs::path frames = work_.path() / "frames";
  const RunResult r =
      Run("10 keydown 0x20\n11 keyup 0x20\n40 keydown 0x26\n41 keyup 0x26\n50 keydown 0x0D\n51 keyup 0x0D\n",
          fs::path(GV_GAME_DIR) / "grassvane", "dummy", {"GRASSVANE_CAPTURE=" + frames.string()}, {},
          MatchTimeLimit);  // every frame written as a picture: slow in the sanitizer build
  ASSERT_TRUE(r.finished) << "killed after the time limit";
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(AutoRunInRegistry(), 0x91u);
  EXPECT_FALSE(fs::exists(data_.path() / "gvdebug.txt"));
  std::vector<std::string> captured;
  for (const auto& entry : fs::directory_iterator(frames)) captured.push_back(entry.path().filename());
  std::sort(captured.begin(), captured.end());
  ASSERT_GT(captured.size(), 51u);
  char last[32];
  std::snprintf(last, sizeof last, "frame%05zu.png", captured.size());
  EXPECT_EQ(captured.back(), last) << "every frame from the first was captured";
  // Quit saved the choices: the file the game found missing is there now,
  // with the shipped options whole (the main menu left on "Quit").
  std::vector<uint8_t> saved = data_.Get("sys/soccer.opt");
  ASSERT_EQ(saved.size(), 228u);
  EXPECT_EQ(saved[4], 7) << "the main menu's cursor on \"Quit\"";
  saved[4] = 0;
  std::ifstream in(fs::path(GV_GAME_DIR) / "sys" / "soccer.opt", std::ios::binary);
  const std::vector<uint8_t> shipped{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(saved, shipped);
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

TEST_F(GameEndToEnd, EveryRunAppendsALineOnItsPaceToTheFrameStatsFile) {
  PutPeople(true, true);
  PutAutoRun(0x91);
  const fs::path stats = work_.path() / "frames.txt";
  // Through the title into the main menu, whose frames are paced, then the
  // window closed; the second run quits from the menu.
  for (const char* script : {"10 keydown 0x20\n11 keyup 0x20\n40 close\n",
                             "10 keydown 0x20\n11 keyup 0x20\n40 keydown 0x26\n41 keyup 0x26\n50 keydown "
                             "0x0D\n51 keyup 0x0D\n"}) {
    const RunResult r = Run(script, fs::path(GV_GAME_DIR) / "grassvane", "dummy",
                            {"GRASSVANE_FRAME_STATS=" + stats.string()});
    ASSERT_TRUE(r.finished) << "killed after the time limit";
    EXPECT_EQ(r.exit_code, 0) << r.errors;
  }
  std::ifstream in(stats);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  // The virtual clock's counter ticks in nanoseconds.
  const std::regex line(R"(paced (\d+), drawn (\d+), (\d+\.\d{3}) s, (\d+\.\d{3}) paced/s, )"
                        R"(TicksPerMs 1000000, FramePeriod 16666667, starts \d+\.\d{3} ms apart, )"
                        R"(spread \d+\.\d{3} ms, off 1/60 s by \d+\.\d{2} ms \(median\) \d+\.\d{2} ms \(99%\)\n)");
  int lines = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
    ++lines;
    const long paced = std::stol((*it)[1]), drawn = std::stol((*it)[2]);
    EXPECT_GE(paced, 20) << "the main menu's frames";
    EXPECT_LE(drawn, paced);
    EXPECT_GT(std::stod((*it)[3]), 0.0);
  }
  EXPECT_EQ(lines, 2) << text;
}

TEST_F(GameEndToEnd, StartUpFailuresSayWhyAndEndWithStatus1) {
  const fs::path game = fs::path(GV_GAME_DIR) / "grassvane";
  // The executable alone in a folder: no accelerator library beside it.
  const fs::path lonely = work_.path() / "lonely" / "grassvane";
  fs::create_directories(lonely.parent_path());
  fs::copy_file(game, lonely);
  const std::string referees = "Could not load the default referees file - please re-install Grassvane.";
  const std::string teams = "Could not load the default teamset - default.tdt - please re-install Grassvane.";
  const std::string no_library = "Could not load the game's display library: ";
  const std::string no_window = "Could not open the game's window: no display to open a window on";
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
      // What failed, and why as the system put it.
      {true, true, lonely, "dummy", "", Damage::None, {no_library, "libgvglide.so"}},
      // No display and no driver asked for: said at once, not run unseen.
      {true, true, game, "", "", Damage::None, {no_window}},
      {true, true, game, "x11", "", Damage::None, {no_window}},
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
// every frame is the same on every run. The script leaves the home side's
// tactics screen with Enter, steers and kicks after the kick-off and pauses
// with F1 for a hundred frames; the captures are the kick-off, the
// statistics panel slid in while paused, and the goal message after the
// first goal. The window is used rather than full screen only
// because the dummy driver's scaling would double the run's time.
class CommandLineMatch : public GameEndToEnd {
 protected:
  // The game's data as shipped (the sound settings change nothing of a
  // match: the scripted matches are the ones the goldens show either way).
  void PutMatchData() const {
    for (const char* folder : {"gfx", "objects", "Team Data", "tactics", "sys", "Audio"})
      data_.PutGameFolder(folder);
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
      "30 keydown 0x0D  # Enter: the tactics screen's \"Ok\"\n"
      "31 keyup 0x0D\n"
      "430 keydown 0x26  # Up\n"
      "490 keyup 0x26\n"
      "490 keydown 0x11  # Ctrl: kick\n"
      "492 keyup 0x11\n"
      "1000 keydown 0x70  # F1: pause\n"
      "1001 keyup 0x70\n"
      "1100 keydown 0x70  # F1 again: play on\n"
      "1101 keyup 0x70\n";
  const RunResult r = Run(script, fs::path(GV_GAME_DIR) / "grassvane", "dummy",
                          {"GRASSVANE_SEED=10", "GRASSVANE_WINDOWED=1", "GRASSVANE_CAPTURE=" + frames.string(),
                           "GRASSVANE_CAPTURE_FRAMES=420,1050,1540"},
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
  ExpectFrame(frames, 1540, "goal_640");
}

TEST_F(CommandLineMatch, At800x600TheKickOffAndAClosedWindow) {
  PutMatchData();
  PutAutoRun(0x91);
  const fs::path frames = work_.path() / "frames";
  const RunResult r = Run(
      "30 keydown 0x0D\n31 keyup 0x0D\n421 close\n", fs::path(GV_GAME_DIR) / "grassvane", "dummy",
      {"GRASSVANE_SEED=5", "GRASSVANE_WINDOWED=1", "GRASSVANE_CAPTURE=" + frames.string(),
       "GRASSVANE_CAPTURE_FRAMES=420"},
      {"800", "--match", "Harrowfield Athletic", "thornvale academicals", "--home", "keys1"}, MatchTimeLimit);
  ASSERT_TRUE(r.finished) << "killed after the time limit";
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_FALSE(fs::exists(data_.path() / "gvdebug.txt")) << Log();
  EXPECT_EQ(AutoRunInRegistry(), 0x91u);
  ExpectFrame(frames, 420, "kickoff_800");
}

// Nothing outside the match changes it. The game records a match with the
// sound on and a player's pauses, the quit menu's "Continue", an instant
// replay and a look at the tactics screen at a stoppage; grassvane-sim
// plays the recording headless with no sound and no screens, checking the
// match against it every second and at the end. The same match played with
// none of that and the sound off ends with the same hash.
TEST_F(CommandLineMatch, NeitherPausesMenusReplaysNorTheSoundChangeAMatch) {
  PutMatchData();
  const fs::path busy = work_.path() / "busy.gvm", plain = work_.path() / "plain.gvm";
  const auto run_sim = [&](const fs::path& recording) {
    return RunGame(fs::path(GV_GAME_DIR) / "grassvane-sim", {"--data", data_.path().string(), "--playback",
                                                             recording.string()},
                   {}, work_.path() / "sim_stderr.txt", MatchTimeLimit);
  };
  struct Play {
    const char* what;
    const char* script;
    bool sound;
    std::vector<std::string> arguments;
    fs::path recording;
  } runs[] = {
      {"a person's match with everything on the way",
       "30 keydown 0x0D\n31 keyup 0x0D\n"  // the tactics screen's "Ok"
       "430 keydown 0x26\n520 keyup 0x26\n520 keydown 0x11\n524 keyup 0x11\n"
       "700 keydown 0x70\n701 keyup 0x70\n760 keydown 0x70\n761 keyup 0x70\n"  // F1, F1
       "900 keydown 0x1B\n901 keyup 0x1B\n930 keydown 0x0D\n931 keyup 0x0D\n"  // Esc, "Continue"
       "1100 keydown 0x74\n1101 keyup 0x74\n1200 keydown 0x1B\n1201 keyup 0x1B\n"  // F5, Esc
       "1300 keydown 0x7A\n1301 keyup 0x7A\n",  // F11: the tactics screen at the next stoppage
       true,
       {"--match", "0", "31", "--home", "keys1", "--record", busy.string()},
       busy},
      {"computer against computer, paused and replayed, the sound on",
       "600 keydown 0x70\n601 keyup 0x70\n700 keydown 0x70\n701 keyup 0x70\n"
       "1500 keydown 0x74\n1501 keyup 0x74\n1700 keydown 0x1B\n1701 keyup 0x1B\n",
       true,
       {"--match", "3", "7", "--home", "computer", "--away", "computer", "--record", plain.string() + ".a"},
       plain.string() + ".a"},
      {"the same untouched, the sound off",
       "",
       false,
       {"--match", "3", "7", "--home", "computer", "--away", "computer", "--record", plain.string()},
       plain},
  };
  // The tactics screen's "Ok" whenever it is up (Enter does nothing in play).
  std::string enters;
  for (int f = 1400; f <= 4000; f += 50) enters += std::to_string(f) + " keydown 0x0D\n" + std::to_string(f + 1) + " keyup 0x0D\n";
  TMatchRecording kept[3];
  // Every match writes its teams back: each run starts from the same team set.
  const std::vector<uint8_t> teams = data_.Get("Team Data/default.tdt");
  for (int i = 0; i < 3; ++i) {
    const Play& run = runs[i];
    SCOPED_TRACE(run.what);
    data_.Put("Team Data/default.tdt", teams.data(), teams.size());
    std::vector<uint8_t> options = data_.Get("sys/soccer.opt");
    ASSERT_EQ(options.size(), 228u);
    options[104 + 2 * 5] = run.sound ? 1 : 2;  // "Sound Effects" "On" or "Off"
    data_.Put("sys/soccer.opt", options.data(), options.size());
    const RunResult r = Run(std::string(run.script) + (i == 0 ? enters : ""), fs::path(GV_GAME_DIR) / "grassvane",
                            "dummy", {"GRASSVANE_SEED=7", "GRASSVANE_WINDOWED=1"}, run.arguments, MatchTimeLimit);
    ASSERT_TRUE(r.finished) << "killed after the time limit";
    ASSERT_EQ(r.exit_code, 0) << r.errors;
    ASSERT_EQ(ReadRecording(run.recording, kept[i]), RecordingFault::None);
    EXPECT_GT(kept[i].Frames.size(), 7000u) << "played to full time";
    const RunResult sim = run_sim(run.recording);
    ASSERT_TRUE(sim.finished);
    EXPECT_EQ(sim.exit_code, 0) << "the headless match disagrees with the game's: " << sim.errors;
  }
  EXPECT_EQ(kept[1].FinalHash, kept[2].FinalHash);
  EXPECT_EQ(kept[1].Frames, kept[2].Frames);
  EXPECT_EQ(kept[1].Checkpoints, kept[2].Checkpoints);
}

// Print Screen in play, paused and in a replay: each screenshot is the frame
// on show at the key, and the run's frames and match are those of the
// same run without it.
TEST_F(CommandLineMatch, ScreenshotsChangeNeitherTheFramesNorTheMatch) {
  PutMatchData();
  const std::string scripts[2] = {
      "600 keydown 0x70\n601 keyup 0x70\n700 keydown 0x70\n701 keyup 0x70\n"  // F1, F1
      "1500 keydown 0x74\n1501 keyup 0x74\n1700 keydown 0x1B\n1701 keyup 0x1B\n",  // F5, Esc
      // The same with Print Screen in play, paused and in the replay.
      "300 keydown 0x2C\n300 keyup 0x2C\n"
      "600 keydown 0x70\n601 keyup 0x70\n650 keydown 0x2C\n651 keyup 0x2C\n700 keydown 0x70\n701 keyup 0x70\n"
      "1500 keydown 0x74\n1501 keyup 0x74\n1600 keydown 0x2C\n1602 keyup 0x2C\n1700 keydown 0x1B\n"
      "1701 keyup 0x1B\n"};
  const int shot_frames[] = {300, 650, 1600};
  const std::vector<uint8_t> teams = data_.Get("Team Data/default.tdt");
  TMatchRecording kept[2];
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "without Print Screen" : "with Print Screen");
    data_.Put("Team Data/default.tdt", teams.data(), teams.size());
    const fs::path recording = work_.path() / ("match" + std::to_string(i) + ".gvm");
    const fs::path frames = work_.path() / ("frames" + std::to_string(i));
    const RunResult r =
        Run(scripts[i], fs::path(GV_GAME_DIR) / "grassvane", "dummy",
            {"GRASSVANE_SEED=7", "GRASSVANE_WINDOWED=1", "GRASSVANE_CAPTURE=" + frames.string(),
             "GRASSVANE_CAPTURE_FRAMES=300,650,1600,2500"},
            {"--match", "3", "7", "--home", "computer", "--away", "computer", "--record", recording.string()},
            MatchTimeLimit);
    ASSERT_TRUE(r.finished) << "killed after the time limit";
    ASSERT_EQ(r.exit_code, 0) << r.errors;
    ASSERT_EQ(ReadRecording(recording, kept[i]), RecordingFault::None);
  }
  EXPECT_EQ(kept[0].FinalHash, kept[1].FinalHash);
  EXPECT_EQ(kept[0].Frames, kept[1].Frames);
  EXPECT_EQ(kept[0].Checkpoints, kept[1].Checkpoints);
  for (int frame : {300, 650, 1600, 2500}) {
    int w0 = 0, h0 = 0, w1 = 0, h1 = 0;
    EXPECT_EQ(Frame(work_.path() / "frames0", frame, w0, h0), Frame(work_.path() / "frames1", frame, w1, h1))
        << "frame " << frame;
  }
  for (int n = 0; n < 3; ++n) {
    char name[40];
    std::snprintf(name, sizeof name, "screenshots/grassvane-%04d.png", n + 1);
    std::vector<uint32_t> shot;
    int width = 0, height = 0, cw = 0, ch = 0;
    ASSERT_TRUE(plat::ReadPng((data_.path() / name).string(), shot, width, height)) << name;
    EXPECT_EQ(shot, Frame(work_.path() / "frames1", shot_frames[n], cw, ch)) << name;
    EXPECT_EQ(width, cw);
  }
  EXPECT_FALSE(fs::exists(data_.path() / "screenshots" / "grassvane-0004.png"));
}

// Whose player is whose at the kick-off, closest in: the person (key set 1,
// away, kicking off) has his marker in his team's colour around a white
// ring; the computer's, elsewhere, is faint.
TEST_F(CommandLineMatch, APersonsMarkerClosestIn) {
  PutMatchData();
  std::string script = "30 keydown 0x0D\n31 keyup 0x0D\n";  // the tactics screen's "Ok"
  for (int f = 40; f < 40 + 2 * 46; f += 2)                 // Page Up to the closest zoom
    script += std::to_string(f) + " keydown 0x21\n" + std::to_string(f + 1) + " keyup 0x21\n";
  script += "421 close\n";
  const fs::path frames = work_.path() / "frames";
  const RunResult r = Run(script, fs::path(GV_GAME_DIR) / "grassvane", "dummy",
                          {"GRASSVANE_SEED=5", "GRASSVANE_WINDOWED=1", "GRASSVANE_CAPTURE=" + frames.string(),
                           "GRASSVANE_CAPTURE_FRAMES=420"},
                          {"--match", "5", "9", "--home", "computer", "--away", "keys1"}, MatchTimeLimit);
  ASSERT_TRUE(r.finished) << "killed after the time limit";
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  ExpectFrame(frames, 420, "marker_closest_640");
}

// The instant replay of a goal, as a player watches it: F5 just after the
// goal, the ball trail on, the top-down view, Page Down to the view from
// behind the near goal and on to the next corner, slow motion, Esc back to
// the match, which plays on to full time.
TEST_F(CommandLineMatch, AReplayOfTheGoalFromThreeViews) {
  PutMatchData();
  const fs::path frames = work_.path() / "frames";
  const std::string script =
      "1625 keydown 0x74  # F5: the replay\n"
      "1626 keyup 0x74\n"
      "1630 keydown 0x77  # F8: the ball trail\n"
      "1631 keyup 0x77\n"
      "1715 keydown 0x22  # Page Down: view 9\n"
      "1716 keyup 0x22\n"
      "1815 keydown 0x22  # view 8\n"
      "1816 keyup 0x22\n"
      "1910 keydown 0x76  # F7: slow motion\n"
      "1911 keyup 0x76\n"
      "2025 keydown 0x1B  # Esc: back to the match\n"
      "2026 keyup 0x1B\n";
  const RunResult r = Run(script, fs::path(GV_GAME_DIR) / "grassvane", "dummy",
                          {"GRASSVANE_SEED=5", "GRASSVANE_WINDOWED=1", "GRASSVANE_CAPTURE=" + frames.string(),
                           "GRASSVANE_CAPTURE_FRAMES=1705,1805,1905"},
                          {"--match", "0", "31", "--home", "computer", "--away", "computer"}, MatchTimeLimit);
  ASSERT_TRUE(r.finished) << "killed after the time limit";
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  EXPECT_FALSE(fs::exists(data_.path() / "gvdebug.txt")) << Log();
  ExpectFrame(frames, 1705, "replay_top_down_trail_640");
  ExpectFrame(frames, 1805, "replay_view9_640");
  ExpectFrame(frames, 1905, "replay_view8_640");
}

// The whole way through the front end with the keyboard alone, as a person
// would: the title, the options changed (half length back to one minute,
// the computer's skill up), key set 1 redefined (with a match key refused on
// the way), "Keys 1" against the computer, a team other than the first two,
// the home side's tactics screen, the kick-off, Esc and "Continue", F11 and
// the tactics screen at the next stoppage, full time and back to the main
// menu, and "Quit". A second run finds the options and keys as they were
// left. Frames are fixed by the seed and the virtual clock.
class FrontEndRun : public CommandLineMatch {
 protected:
  struct Script {
    std::string text;
    void Key(int frame, int vk) {
      char line[64];
      std::snprintf(line, sizeof line, "%d keydown 0x%X\n%d keyup 0x%X\n", frame, vk, frame + 1, vk);
      text += line;
    }
    // Pressed and let go before the frame is over.
    void Tap(int frame, int vk) {
      char line[64];
      std::snprintf(line, sizeof line, "%d keydown 0x%X\n%d keyup 0x%X\n", frame, vk, frame, vk);
      text += line;
    }
  };
  static constexpr int Up = 0x26, Down = 0x28, Left = 0x25, Right = 0x27, Enter = 0x0D, Esc = 0x1B, F1 = 0x70,
                       F11 = 0x7A, Space = 0x20;
  RunResult RunFrontEnd(const std::string& script, const fs::path& frames, const std::string& capture) {
    return Run(script, fs::path(GV_GAME_DIR) / "grassvane", "dummy",
               {"GRASSVANE_SEED=5", "GRASSVANE_WINDOWED=1", "GRASSVANE_CAPTURE=" + frames.string(),
                "GRASSVANE_CAPTURE_FRAMES=" + capture},
               {}, MatchTimeLimit);
  }
  std::vector<uint8_t> Options() const { return data_.Get("sys/soccer.opt"); }
  static int Word(const std::vector<uint8_t>& bytes, size_t at) { return bytes[at] | bytes[at + 1] << 8; }
};

TEST_F(FrontEndRun, FromTheTitleThroughAMatchAndBackThenRemembered) {
  PutMatchData();
  PutAutoRun(0x91);
  // Start from half length "03:00", so the run changes it back to "01:00".
  std::vector<uint8_t> options = Options();
  ASSERT_EQ(options.size(), 228u);
  options[104 + 2 * 4] = 2;
  data_.Put("sys/soccer.opt", options.data(), options.size());
  const auto teams_before = data_.Get("Team Data/default.tdt");

  Script s;
  s.Key(10, Space);                                     // the title
  s.Key(40, Up), s.Key(42, Up), s.Key(45, Enter);       // main menu: "Options"
  for (int f : {62, 64, 66, 68}) s.Key(f, Down);        // "Half Length"
  s.Key(70, Left);                                      // "03:00" -> "01:00"
  for (int f : {72, 74, 76, 78}) s.Key(f, Down);        // "Computer Skill"
  s.Key(80, Right), s.Key(82, Down), s.Key(92, Enter);  // "Medium"; "Exit"
  s.Key(112, Up), s.Key(115, Enter);                    // "Controls"
  s.Key(140, Enter);                                    // "Redefine Keys 1"
  s.Key(160, 'I'), s.Key(162, F1), s.Key(166, 'K');     // F1 is the match's: refused
  s.Key(170, 'J'), s.Key(174, 'L'), s.Key(178, 'N'), s.Key(182, 'M');
  for (int f : {205, 207, 209}) s.Key(f, Down);  // "Exit"
  s.Key(212, Enter);
  for (int f : {235, 237, 239, 241, 243}) s.Key(f, Up);     // "Single Game"
  s.Key(250, Enter), s.Key(280, Enter);                     // "Keys 1" against "Computer"
  s.Key(300, Right), s.Key(305, Enter), s.Key(315, Enter);  // P1 a column on; P2 stays
  s.Key(350, Enter);                                        // the tactics screen's "Ok"
  s.Key(1000, Esc), s.Key(1020, Enter);                     // "Continue"
  s.Key(1100, F11);                                         // tactics at the next stoppage
  for (int f = 1600; f <= 2100; f += 100) s.Key(f, Enter);  // its "Ok", once it is up (about 1830)
  // Enter ends the match at full time (the arrows are nobody's keys now);
  // back on the main menu Up goes round to "Quit".
  for (int f = 2300; f < 16000; f += 200) s.Key(f, Up), s.Key(f + 2, Enter);
  const fs::path frames = work_.path() / "frames";
  const RunResult r = RunFrontEnd(s.text, frames, "39,90,139,170,275,310,340,1018,1880");
  ASSERT_TRUE(r.finished) << "killed after the time limit";
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  EXPECT_FALSE(fs::exists(data_.path() / "gvdebug.txt")) << Log();
  EXPECT_EQ(AutoRunInRegistry(), 0x91u);
  EXPECT_NE(data_.Get("Team Data/default.tdt"), teams_before) << "the match was played to full time";
  options = Options();
  ASSERT_EQ(options.size(), 228u);
  EXPECT_EQ(Word(options, 104 + 2 * 4), 1) << "Half Length \"01:00\"";
  EXPECT_EQ(Word(options, 104 + 2 * 8), 2) << "Computer Skill \"Medium\"";
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Word(options, 136 + 2 * i), "IKJLNM"[i]) << "key set 1, row " << i;
  EXPECT_EQ(Word(options, 72), 8) << "P1 a column on from the first team";
  EXPECT_EQ(Word(options, 74), 1);
  ExpectFrame(frames, 39, "menu_main");
  ExpectFrame(frames, 90, "menu_options");
  ExpectFrame(frames, 139, "menu_controls");
  ExpectFrame(frames, 170, "menu_redefine_keys");
  ExpectFrame(frames, 275, "menu_select_controls");
  ExpectFrame(frames, 310, "menu_select_teams");
  ExpectFrame(frames, 340, "tactics_before_kickoff");
  ExpectFrame(frames, 1018, "quit_menu");
  ExpectFrame(frames, 1880, "tactics_at_stoppage");

  // Next time: the options and the keys are as they were left.
  Script again;
  again.Key(10, Space);
  again.Key(40, Up), again.Key(42, Up), again.Key(45, Enter);  // "Options"
  again.Key(80, Esc);
  again.Key(110, Up), again.Key(113, Enter);  // "Controls"
  again.Key(140, Enter);                      // "Redefine Keys 1"
  again.Key(170, Esc), again.Key(200, Esc);
  again.Key(230, Down), again.Key(232, Down), again.Tap(235, Enter);  // "Quit", with a short tap
  const fs::path frames2 = work_.path() / "frames2";
  const RunResult r2 = RunFrontEnd(again.text, frames2, "75,168");
  ASSERT_TRUE(r2.finished) << "killed after the time limit";
  EXPECT_EQ(r2.exit_code, 0) << r2.errors;
  ExpectFrame(frames2, 75, "menu_options_again");
  ExpectFrame(frames2, 168, "menu_redefine_keys_again");
  // Quit wrote the file again with the rows the screens were left on; the
  // choices are the same.
  const std::vector<uint8_t> after = Options();
  ASSERT_EQ(after.size(), 228u);
  for (size_t at : {104 + 2 * 4, 104 + 2 * 8, 72, 74, 136, 138, 140, 142, 144, 146})
    EXPECT_EQ(Word(after, at), Word(options, at)) << "offset " << at;
}

// The main menu's "Replays" and "Highlights" on files made by the game's
// own writer: the list with a few replays (the home side first whatever
// the half, dates in UTC) and with files that cannot be shown, the empty
// list, and the scene behind the menus exactly as it was after the
// highlights have been played.
class ReplayScreens : public FrontEndRun {
 protected:
  struct Kept {
    const char* name;
    int home, away;
    uint8_t score0, score1, half;
    int32_t minute;
    int64_t kept;
    int32_t frames;
  };
  // Written in this process into the data folder; the ring is the players
  // of a match set-up walking nowhere.
  void PutReplays(const std::vector<Kept>& files) const {
    plat::SetDataFolder(GV_GAME_DIR);
    ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
    ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
    plat::SetDataFolder(data_.path());
    ResetMatchWorld();
    PlaceActorsForMatch();
    for (const Kept& k : files) {
      ResetReplayState();
      for (int32_t f = 0; f < k.frames; ++f) RecordReplayFrame();
      TReplayHeader h{};
      h.Teams[0] = TeamSet[k.half % 2 ? k.away : k.home];
      h.Teams[1] = TeamSet[k.half % 2 ? k.home : k.away];
      h.Referee = Referees.Squad[2];
      h.Score[0] = k.score0;
      h.Score[1] = k.score1;
      h.HalfNumber = k.half;
      h.Minute = k.minute;
      h.Kept = k.kept;
      h.Frames = k.frames;
      ASSERT_TRUE(WriteReplayFile(std::string("replays\\") + k.name, h)) << k.name;
    }
    ResetReplayState();
    ResetMatchWorld();
    ResetTeamData();
    plat::SetDataFolder({});
  }
  RunResult RunScreens(const std::string& script, const fs::path& frames, const std::string& capture) {
    return Run(script, fs::path(GV_GAME_DIR) / "grassvane", "dummy",
               {"GRASSVANE_SEED=5", "GRASSVANE_WINDOWED=1", "GRASSVANE_CAPTURE=" + frames.string(),
                "GRASSVANE_CAPTURE_FRAMES=" + capture, "TZ=UTC"},
               {}, ChildTimeLimit);
  }
};

TEST_F(ReplayScreens, TheListOfKeptReplaysAndTheEmptyList) {
  PutMatchData();
  const auto script = [](bool second) {
    Script s;
    s.Key(10, Space);
    s.Key(40, Down), s.Key(42, Down), s.Key(44, Down), s.Key(46, Enter);  // "Replays"
    if (second) s.Key(60, Down);
    s.text += "90 close\n";
    return s.text;
  };
  const fs::path empty = work_.path() / "empty";
  RunResult r = RunScreens(script(false), empty, "75");
  ASSERT_TRUE(r.finished) << "killed after the time limit";
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  ExpectFrame(empty, 75, "replays_empty");

  PutReplays({{"replay0001.gvr", 0, 31, 1, 0, 0, 23, 1'717'254'000, 30},
              {"replay0002.gvr", 0, 31, 1, 2, 1, 77, 1'717'340'460, 30},  // second half: slot 0 away
              {"replay0003.gvr", 12, 5, 0, 0, 0, 4, 1'720'000'000, 2}});
  data_.Put("replays/replay0004.gvr", "GVRP\x01\x00", 6);
  data_.Put("replays/replay0005.gvr", "RIFF", 4);
  const fs::path kept = work_.path() / "kept";
  r = RunScreens(script(true), kept, "75");  // the cursor on the second
  ASSERT_TRUE(r.finished) << "killed after the time limit";
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  ExpectFrame(kept, 75, "replays_list");
}

TEST_F(ReplayScreens, AfterTheHighlightsTheSceneBehindTheMenusIsAsItWas) {
  PutMatchData();
  PutReplays({{"highlight01.gvr", 3, 9, 1, 0, 0, 30, 1'717'254'000, 40},
              {"highlight02.gvr", 3, 9, 1, 1, 1, 71, 1'717'254'100, 40}});
  Script s;
  s.Key(10, Space);
  for (int f : {40, 42, 44, 46}) s.Key(f, Down);  // "Highlights"
  s.Key(60, Enter);
  s.text += "400 close\n";
  const fs::path frames = work_.path() / "frames";
  const RunResult r = RunScreens(s.text, frames, "58,59,130,398,399");
  ASSERT_TRUE(r.finished) << "killed after the time limit";
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  int w = 0, h = 0;
  const auto before0 = Frame(frames, 58, w, h), before1 = Frame(frames, 59, w, h);
  const auto after0 = Frame(frames, 398, w, h), after1 = Frame(frames, 399, w, h);
  ASSERT_FALSE(before0.empty());
  EXPECT_EQ(before0, before1) << "with no match on, nothing flashes on the radar";
  EXPECT_NE(Frame(frames, 130, w, h), before0) << "a highlight on the screen in between";
  // The main menu at rest again, pixel for pixel.
  EXPECT_EQ(after0, before0) << "the scene behind the menus changed";
  EXPECT_EQ(after1, before0) << "the scene behind the menus changed";
}

// A player's whole way with replays: a match watched from the computer's
// side with the goal's replay (views, trail, slow motion) and F6 keeping it,
// on to full time; then the main menu's "Highlights" shows the match's
// goals and the kept replay one after another, F6 keeps one for good, Esc
// goes back, and "Replays" lists it.
TEST_F(ReplayScreens, AMatchsHighlightsThenTheOneKeptForGoodInTheList) {
  PutMatchData();
  Script match;
  match.Key(1625, 0x74);  // F5, five seconds after the first goal
  match.Key(1630, 0x77);  // F8: the trail
  match.Key(1715, 0x22);  // Page Down: view 9
  match.Key(1910, 0x76);  // F7: slow motion
  match.Key(1975, 0x75);  // F6: kept as a highlight
  match.Key(2025, Esc);
  RunResult r = Run(match.text, fs::path(GV_GAME_DIR) / "grassvane", "dummy",
                    {"GRASSVANE_SEED=5", "GRASSVANE_WINDOWED=1"},
                    {"--match", "0", "31", "--home", "computer", "--away", "computer"}, MatchTimeLimit);
  ASSERT_TRUE(r.finished) << "killed after the time limit";
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  std::vector<std::string> highlights;
  for (const auto& e : fs::directory_iterator(data_.path() / "replays"))
    highlights.push_back(e.path().filename().string());
  std::sort(highlights.begin(), highlights.end());
  // The two goals of the match and the one F6 kept, in the order kept.
  ASSERT_EQ(highlights, (std::vector<std::string>{"highlight01.gvr", "highlight02.gvr", "highlight03.gvr"}));

  Script menus;
  menus.Key(10, Space);
  for (int f : {40, 42, 44, 46}) menus.Key(f, Down);  // "Highlights"
  menus.Key(60, Enter);
  menus.Key(150, 0x75);  // F6: the first goal kept for good
  menus.Key(300, Esc);   // the rest left unwatched
  menus.Key(360, Up);    // "Replays"
  menus.Key(362, Enter);
  menus.text += "420 close\n";
  const fs::path frames = work_.path() / "frames";
  r = RunScreens(menus.text, frames, "130,400");
  ASSERT_TRUE(r.finished) << "killed after the time limit";
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  EXPECT_TRUE(fs::exists(data_.path() / "replays" / "replay0001.gvr"));
  ExpectFrame(frames, 130, "highlights_first_goal");
  ExpectFrame(frames, 400, "replays_after_a_match");
}

// The mixer's output of whole runs, captured under the virtual clock so
// that presented frame N is the capture's 1/60 s from sample (N - 1) *
// 22050 / 60: the title music, the menu sounds, the crowd from the walk-on,
// the kick-off whistle, silence while paused, and silence in the match
// with both sound options off.
class SoundCapture : public FrontEndRun {
 protected:
  static constexpr int KickOffWhistle = 638;
  // Mean absolute sample of each presented frame's share of the capture.
  std::vector<int> FrameLevels(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<int> levels(1, 0);  // frames count from 1
    if (bytes.size() < 44) return levels;
    const size_t samples = (bytes.size() - 44) / 2;
    const auto sample = [&](size_t i) {
      return static_cast<int16_t>(static_cast<uint8_t>(bytes[44 + 2 * i]) |
                                  static_cast<uint8_t>(bytes[45 + 2 * i]) << 8);
    };
    for (int64_t n = 1;; ++n) {
      const auto from = static_cast<size_t>((n - 1) * 22050 / 60), to = static_cast<size_t>(n * 22050 / 60);
      if (2 * to > samples) break;
      int64_t sum = 0;
      for (size_t i = 2 * from; i < 2 * to; ++i) sum += std::abs(static_cast<int>(sample(i)));
      levels.push_back(static_cast<int>(sum / static_cast<int64_t>(2 * (to - from))));
    }
    return levels;
  }
  std::vector<int> RunHeard(int sound_effects, int crowd_effects, const std::string& name) {
    std::vector<uint8_t> options = Options();
    options[104 + 2 * 5] = static_cast<uint8_t>(sound_effects);
    options[104 + 2 * 6] = static_cast<uint8_t>(crowd_effects);
    data_.Put("sys/soccer.opt", options.data(), options.size());
    Script s;
    s.Key(10, Space);
    s.Key(40, Enter), s.Key(70, Enter), s.Key(100, Enter), s.Key(110, Enter);  // into a match
    s.Key(140, Enter);                                                         // its tactics screen
    s.Key(700, F1), s.Key(800, F1);                                            // a pause
    s.text += "900 close\n";
    const fs::path file = work_.path() / (name + ".wav");
    const RunResult r =
        Run(s.text, fs::path(GV_GAME_DIR) / "grassvane", "dummy",
            {"GRASSVANE_SEED=5", "GRASSVANE_WINDOWED=1", "GRASSVANE_AUDIO_CAPTURE=" + file.string()}, {},
            MatchTimeLimit);
    EXPECT_TRUE(r.finished && r.exit_code == 0) << name << ": " << r.errors;
    return FrameLevels(file);
  }
  static int Loudest(const std::vector<int>& levels, int first, int last) {
    int most = 0;
    for (int n = first; n <= last && n < static_cast<int>(levels.size()); ++n)
      most = std::max(most, levels[n]);
    return most;
  }
  static int Quietest(const std::vector<int>& levels, int first, int last) {
    int least = 1 << 30;
    for (int n = first; n <= last && n < static_cast<int>(levels.size()); ++n)
      least = std::min(least, levels[n]);
    return least;
  }
};

TEST_F(SoundCapture, MusicMenusWhistleAndCrowdWhereTheScriptPutsThem) {
  PutMatchData();
  const std::vector<int> on = RunHeard(1, 1, "all_on");
  const std::vector<int> crowd_only = RunHeard(2, 1, "crowd_only");
  const std::vector<int> off = RunHeard(2, 2, "all_off");
  ASSERT_GT(on.size(), 890u);
  ASSERT_GT(off.size(), 890u);
  // The title music while the title shows (frames 8 to 10), nothing before.
  EXPECT_EQ(Loudest(on, 1, 7), 0);
  EXPECT_GT(Quietest(on, 8, 10), 1000);
  // The main menu's slide-in sound at 12; Enter at 40 clicks in frame 41.
  EXPECT_GT(on[12], 100);
  EXPECT_EQ(Loudest(on, 30, 40), 0);
  EXPECT_GT(on[41], 100);
  // The crowd from the walk-on.
  EXPECT_GT(Quietest(on, 200, 600), 100);
  // The kick-off whistle: the runs with and without effects are the same
  // sound up to it, and part at it.
  for (int n = 1; n < KickOffWhistle; ++n) ASSERT_EQ(on[n], crowd_only[n]) << "frame " << n;
  EXPECT_GT(on[KickOffWhistle + 1] - crowd_only[KickOffWhistle + 1], 500);
  // Paused at 700: the pause's sound, then nothing until F1 at 800.
  EXPECT_EQ(Loudest(on, 712, 800), 0);
  EXPECT_GT(Loudest(on, 801, 830), 100);
  // Both options off: the menus still sound, the match is silent.
  EXPECT_GT(off[41], 100);
  EXPECT_EQ(Loudest(off, 160, 700), 0);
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
      {{"--replay"}, "grassvane: unknown option --replay (grassvane --help lists the options)\n"},
      {{"-h"}, "grassvane: unknown option -h (grassvane --help lists the options)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    const RunResult r = Run("", fs::path(GV_GAME_DIR) / "grassvane", "", {}, c.arguments);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exit_code, 2) << r.errors;
    EXPECT_NE(r.errors.find(c.said), std::string::npos) << r.errors;
    EXPECT_EQ(r.errors.find("no display"), std::string::npos) << r.errors;
    // One line, not the whole usage.
    EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
  }
}

// A season as a person meets it: a league of four with his team (Keys 1)
// set up from the main menu, his first match played in full, the table,
// "Save and Leave" and quit; next time "Load Saved Game" continues it with
// round 2 and its match.
class CompetitionRun : public FrontEndRun {
 protected:
  // Enter ends the match at full time; after it the fixtures screen rests
  // on the table's row, whose screen Enter does not close, so the presses
  // that outlast the match change nothing.
  static void PlayHisMatch(Script& s, int from) {
    s.Key(from, Enter);                                      // "Play Round"
    s.Key(from + 50, Enter);                                 // the tactics screen's "Ok"
    for (int f = from + 2100; f < from + 13800; f += 200) s.Key(f, Enter);
  }
  TCompetition Saved() const {
    TCompetition c;
    plat::SetDataFolder(data_.path());
    const CompetitionFault fault = ReadCompetition("saves\\season001.gvc", c);
    plat::SetDataFolder({});
    EXPECT_EQ(fault, CompetitionFault::None);
    return c;
  }
};

TEST_F(CompetitionRun, ALeagueOfFourSavedAfterHisFirstMatchAndContinued) {
  PutMatchData();
  PutAutoRun(0x91);
  std::vector<uint8_t> options = Options();
  ASSERT_EQ(options.size(), 228u);
  options[104 + 2 * 4] = 1;  // half length "01:00"
  data_.Put("sys/soccer.opt", options.data(), options.size());
  const auto teams_before = data_.Get("Team Data/default.tdt");

  Script s;
  s.Key(10, Space);
  s.Key(40, Down), s.Key(45, Enter);                                 // "Competitions"
  s.Key(80, Down);                                                   // "Teams"
  for (int f : {82, 84, 86, 88}) s.Key(f, Left);                     // 8 -> 4
  for (int f : {100, 102, 104, 106}) s.Key(f, Down);                 // "Start"
  s.Key(110, Enter);
  PlayHisMatch(s, 170);
  s.Key(14600, Esc);                                                 // the table closed
  s.Key(14620, Down), s.Key(14622, Down), s.Key(14630, Enter);       // "Save and Leave"
  s.Key(14700, Up), s.Key(14702, Up), s.Key(14710, Enter);           // "Quit"
  const fs::path frames = work_.path() / "frames";
  const RunResult r = RunFrontEnd(s.text, frames, "100,150,14500");
  ASSERT_TRUE(r.finished) << "killed after the time limit";
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  EXPECT_FALSE(fs::exists(data_.path() / "gvdebug.txt")) << Log();
  EXPECT_EQ(data_.Get("Team Data/default.tdt"), teams_before) << "a season never writes the team set";
  ExpectFrame(frames, 100, "competition_setup");
  ExpectFrame(frames, 150, "competition_round1");
  ExpectFrame(frames, 14500, "competition_table");

  const TCompetition first = Saved();
  ASSERT_EQ(first.Kind, ckLeague);
  ASSERT_EQ(first.Entries.size(), 4u);
  EXPECT_EQ(first.Entries[0].Controller, ctKeys1) << "his team first";
  EXPECT_EQ(first.Round, 1);
  for (const TFixture& f : first.Rounds[0]) EXPECT_TRUE(f.Played && f.Completed);
  for (const TTableRow& row : LeagueTable(first)) EXPECT_EQ(row.Played, 1);

  Script again;
  again.Key(10, Space);
  again.Key(40, Down), again.Key(42, Down), again.Key(45, Enter);  // "Load Saved Game"
  again.Key(80, Enter);                                            // the season, continued
  PlayHisMatch(again, 140);
  again.Key(14600, Esc);
  again.Key(14620, Down), again.Key(14622, Down), again.Key(14630, Enter);  // "Save and Leave"
  again.Key(14680, Esc);                                                    // the list
  for (int f : {14720, 14722, 14724}) again.Key(f, Up);                     // "Quit"
  again.Key(14730, Enter);
  const fs::path frames2 = work_.path() / "frames2";
  const RunResult r2 = RunFrontEnd(again.text, frames2, "120");
  ASSERT_TRUE(r2.finished) << "killed after the time limit";
  EXPECT_EQ(r2.exit_code, 0) << r2.errors;
  EXPECT_EQ(r2.errors, "");
  ExpectFrame(frames2, 120, "competition_round2");

  const TCompetition second = Saved();
  EXPECT_EQ(second.Round, 2);
  EXPECT_EQ(second.Rounds[0], first.Rounds[0]) << "round 1 as it was left";
  for (const TFixture& f : second.Rounds[1]) EXPECT_TRUE(f.Played);
  for (const TTableRow& row : LeagueTable(second)) EXPECT_EQ(row.Played, 2);
}

// Printed and done before anything opens: no display, no driver asked for
// (getting as far as the display would end with status 1 and say so) and
// an empty data folder.
TEST_F(CommandLineMatch, HelpAndVersionNeedNoDisplay) {
  const fs::path out = work_.path() / "stdout.txt";
  const auto run = [&](const std::string& argument) {
    const RunResult r = RunGame(fs::path(GV_GAME_DIR) / "grassvane", {argument},
                                {"GRASSVANE_DATA=" + data_.path().string()}, work_.path() / "stderr.txt",
                                ChildTimeLimit, out);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exit_code, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string usage = run("--help");
  EXPECT_EQ(usage.rfind("usage: grassvane [800]", 0), 0u) << usage;
  // Every option the game takes.
  for (const char* option : {"800", "--match HOME AWAY", "--home CONTROL", "--away CONTROL", "--then title",
                             "--record FILE", "--playback FILE", "--help", "--version"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  const std::regex version(R"(grassvane \d+\.\d+\.\d+ \(match simulation \d+\)\n)");
  const std::string said = run("--version");
  EXPECT_TRUE(std::regex_match(said, version)) << said;
}

}  // namespace
