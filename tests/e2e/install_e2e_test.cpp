// The game installed into a prefix, as a package puts it: the programs in
// bin, the accelerator in lib/grassvane, the shipped data in
// share/grassvane, the desktop entry and the icon; run from there, with the
// player's files appearing only in his own data folder and the prefix left
// exactly as installed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/shell/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Every file under a folder with its size and time of last change.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> Listing(const fs::path& root) {
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = {e.file_size(), e.last_write_time()};
  return files;
}

std::string Text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A command through the shell with a bound on its time (coreutils' timeout):
// its exit status.
int Shell(const std::string& command) {
  const int status = std::system(("timeout 600 " + command).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstalledGame, RunsFromItsPrefixWithThePlayersFilesInHisOwnFolder) {
  TempFolder work("install");
  const fs::path prefix = work.path() / "prefix", home = work.path() / "home";
  const fs::path build = fs::path(GV_GAME_DIR).parent_path();
  ASSERT_EQ(Shell("cmake --install '" + build.string() + "' --prefix '" + prefix.string() + "' > '" +
                  (work.path() / "install.txt").string() + "' 2>&1"),
            0)
      << Text(work.path() / "install.txt");

  for (const char* file : {"bin/grassvane", "bin/grassvane-sim", "lib/grassvane/libgvglide.so",
                           "share/grassvane/gfx", "share/grassvane/Team Data/default.tdt",
                           "share/grassvane/sys/soccer.opt", "share/applications/grassvane.desktop",
                           "share/icons/hicolor/64x64/apps/grassvane.png"})
    EXPECT_TRUE(fs::exists(prefix / file)) << file;
  for (const char* file : {"share/grassvane/grassvane", "share/grassvane/libgvglide.so", "share/grassvane/replays",
                           "share/grassvane/gvdebug.txt"})
    EXPECT_FALSE(fs::exists(prefix / file)) << file << " belongs elsewhere";
  const std::string desktop = Text(prefix / "share/applications/grassvane.desktop");
  EXPECT_NE(desktop.find("Exec=grassvane\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("Icon=grassvane\n"), std::string::npos) << desktop;
  const auto installed = Listing(prefix);

  // The title, Space, the main menu, Up to "Quit", Enter.
  const fs::path script = work.path() / "script.txt";
  std::ofstream(script) << "10 keydown 0x20\n11 keyup 0x20\n40 keydown 0x26\n41 keyup 0x26\n"
                           "45 keydown 0x0D\n46 keyup 0x0D\n";
  fs::create_directories(home);
  // A sanitizer build's own settings go through; nothing else of ours does.
  std::string sanitizers;
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) sanitizers += std::string(name) + "='" + value + "' ";
  const std::string env = "env -i " + sanitizers + "PATH=/usr/bin:/bin HOME='" + home.string() +
                          "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GRASSVANE_VIRTUAL_CLOCK=1 "
                          "GRASSVANE_WINDOWED=1 GRASSVANE_CONFIG_DIR='" +
                          (work.path() / "config").string() + "' GRASSVANE_SCRIPT='" + script.string() + "' ";
  const fs::path errors = work.path() / "errors.txt";
  EXPECT_EQ(Shell(env + "'" + (prefix / "bin/grassvane").string() + "' 2> '" + errors.string() + "'"), 0)
      << Text(errors);
  EXPECT_EQ(Text(errors), "");

  const fs::path mine = home / ".local/share/grassvane";
  EXPECT_EQ(Text(mine / "Team Data/default.tdt"), Text(prefix / "share/grassvane/Team Data/default.tdt"))
      << "his team set, made from the shipped one on the first start";
  EXPECT_TRUE(fs::exists(mine / "sys/soccer.opt"));
  EXPECT_FALSE(fs::exists(mine / "gfx")) << "the shipped data is read where it is";
  EXPECT_EQ(Listing(prefix), installed) << "nothing under the prefix was written";

  // His team set is his from then on, as an older build left it (here with
  // his first team renamed): an update's start keeps it and plays it.
  std::string his = Text(mine / "Team Data/default.tdt");
  ASSERT_GT(his.size(), 25u);
  const std::string renamed = "Oldtown Rovers";
  his[0] = static_cast<char>(renamed.size());  // the name is a counted string
  his.replace(1, renamed.size(), renamed);
  his.replace(1 + renamed.size(), 24 - renamed.size(), 24 - renamed.size(), '\0');
  std::ofstream(mine / "Team Data/default.tdt", std::ios::binary | std::ios::trunc) << his;
  EXPECT_EQ(Shell(env + "'" + (prefix / "bin/grassvane").string() + "' 2> '" + errors.string() + "'"), 0)
      << Text(errors);
  EXPECT_EQ(Text(mine / "Team Data/default.tdt"), his);

  // grassvane-sim plays from the same prefix with the player's team set.
  const fs::path sim = work.path() / "sim.txt";
  EXPECT_EQ(Shell(env + "'" + (prefix / "bin/grassvane-sim").string() + "' --seed 3 0 1 > '" + sim.string() +
                  "' 2>&1"),
            0)
      << Text(sim);
  EXPECT_NE(Text(sim).find(renamed), std::string::npos) << Text(sim);
  EXPECT_EQ(Listing(prefix), installed);
}

}  // namespace
