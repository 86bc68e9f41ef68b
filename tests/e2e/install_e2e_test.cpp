// The game installed into a prefix, as a package puts it: the programs in
// bin, the accelerator in lib/grassvane, the shipped data in
// share/grassvane, the desktop entry and the icon; run from there, with the
// player's files appearing only in his own data folder and the prefix left
// exactly as installed. And the Debian package CPack makes of the same
// rules: what it holds and what it says of itself.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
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

// The folders of shipped data the game reads; the build's game folder also
// holds the programs and what a run from there writes (replays and such).
const std::set<std::string> ShippedFolders = {"Audio", "Team Data", "gfx", "objects", "sys", "tactics"};

struct PackageEntry {
  std::string mode, owner;
  uintmax_t size = 0;
};

// dpkg-deb -c: "MODE OWNER SIZE DATE TIME ./PATH" (names may hold spaces),
// keyed by the path without its "./" and a folder's trailing "/".
std::map<std::string, PackageEntry> PackageListing(const std::string& text) {
  std::map<std::string, PackageEntry> entries;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    PackageEntry e;
    std::string date, time, path;
    fields >> e.mode >> e.owner >> e.size >> date >> time >> std::ws;
    std::getline(fields, path);
    if (path.rfind("./", 0) == 0) path.erase(0, 2);
    if (!path.empty() && path.back() == '/') path.pop_back();
    if (!path.empty()) entries[path] = e;
  }
  return entries;
}

// One field of dpkg-deb -f's output ("Name: value").
std::string ControlField(const std::string& fields, const std::string& name) {
  std::istringstream lines(fields);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(name + ": ", 0) == 0) return line.substr(name.size() + 2);
  return "";
}

TEST(DebianPackage, HoldsTheGameItsDataAndItsDesktopEntryAndNothingElse) {
  if (Shell("sh -c 'command -v dpkg-deb' > /dev/null") != 0) GTEST_SKIP() << "no dpkg-deb to read a Debian package";
  TempFolder work("package");
  const fs::path build = fs::path(GV_GAME_DIR).parent_path();
  // Made into a folder of its own, so the build folder stays as it was.
  ASSERT_EQ(Shell("cpack --config '" + (build / "CPackConfig.cmake").string() + "' -G DEB -B '" +
                  work.path().string() + "' > '" + (work.path() / "cpack.txt").string() + "' 2>&1"),
            0)
      << Text(work.path() / "cpack.txt");
  std::vector<fs::path> debs;
  for (const auto& e : fs::directory_iterator(work.path()))
    if (e.path().extension() == ".deb") debs.push_back(e.path());
  ASSERT_EQ(debs.size(), 1u) << Text(work.path() / "cpack.txt");
  const fs::path deb = debs.front();

  // What it says of itself: the version is the one the game prints.
  const fs::path out = work.path() / "out.txt";
  ASSERT_EQ(Shell("'" + (fs::path(GV_GAME_DIR) / "grassvane").string() + "' --version > '" + out.string() + "'"), 0);
  std::istringstream version_line(Text(out));
  std::string program, version;
  version_line >> program >> version;
  ASSERT_EQ(Shell("dpkg --print-architecture > '" + out.string() + "'"), 0);
  std::string architecture = Text(out);
  architecture.erase(architecture.find_last_not_of('\n') + 1);
  ASSERT_EQ(Shell("dpkg-deb -f '" + deb.string() + "' > '" + out.string() + "'"), 0);
  const std::string fields = Text(out);
  EXPECT_EQ(ControlField(fields, "Package"), "grassvane") << fields;
  EXPECT_EQ(ControlField(fields, "Version"), version) << fields;
  EXPECT_EQ(ControlField(fields, "Section"), "games") << fields;
  EXPECT_EQ(ControlField(fields, "Architecture"), architecture) << fields;
  EXPECT_EQ(deb.filename(), "grassvane_" + version + "_" + architecture + ".deb");
  // Worked out from the programs, so a system without SDL or libpng gets
  // them with the game.
  const std::string depends = ControlField(fields, "Depends");
  for (const char* library : {"libc6", "libsdl2-2.0-0", "libpng16-16", "libstdc++6"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " missing from Depends: " << depends;

  ASSERT_EQ(Shell("dpkg-deb -c '" + deb.string() + "' > '" + out.string() + "'"), 0);
  const auto listing = PackageListing(Text(out));
  const std::map<std::string, std::string> programs = {
      {"usr/bin/grassvane", "-rwxr-xr-x"},
      {"usr/bin/grassvane-sim", "-rwxr-xr-x"},
      {"usr/lib/grassvane/libgvglide.so", "-rw-r--r--"},
      {"usr/share/applications/grassvane.desktop", "-rw-r--r--"},
      {"usr/share/icons/hicolor/64x64/apps/grassvane.png", "-rw-r--r--"}};
  for (const auto& [path, mode] : programs) {
    const auto it = listing.find(path);
    ASSERT_NE(it, listing.end()) << path << " is not in the package";
    EXPECT_EQ(it->second.mode, mode) << path;
  }
  // Every file of the shipped data, as the build made it.
  const std::string data = "usr/share/grassvane/";
  for (const std::string& folder : ShippedFolders)
    for (const auto& e : fs::recursive_directory_iterator(fs::path(GV_GAME_DIR) / folder)) {
      if (!e.is_regular_file()) continue;
      const std::string path = data + fs::relative(e.path(), GV_GAME_DIR).string();
      const auto it = listing.find(path);
      ASSERT_NE(it, listing.end()) << path << " is not in the package";
      EXPECT_EQ(it->second.size, e.file_size()) << path;
    }
  // Nothing else: no build or test leftovers, no player's files; everything
  // root's and written by nobody else, folders only on the way to a file.
  std::set<std::string> needed_folders;
  for (const auto& [path, entry] : listing) {
    EXPECT_EQ(entry.owner, "root/root") << path;
    EXPECT_TRUE(entry.mode.size() == 10 && entry.mode[5] != 'w' && entry.mode[8] != 'w') << path << " " << entry.mode;
    if (entry.mode[0] == 'd') continue;
    EXPECT_EQ(entry.mode[0], '-') << path << " is not a plain file";
    const bool data_file = path.rfind(data, 0) == 0 &&
                           ShippedFolders.count(path.substr(data.size(), path.find('/', data.size()) - data.size()));
    EXPECT_TRUE(programs.count(path) || data_file) << path << " does not belong in the package";
    for (fs::path p = fs::path(path).parent_path(); !p.empty(); p = p.parent_path()) needed_folders.insert(p.string());
  }
  for (const auto& [path, entry] : listing) {
    if (entry.mode[0] == 'd') {
      EXPECT_TRUE(needed_folders.count(path)) << path << " holds nothing of the game";
    }
  }
}

}  // namespace
