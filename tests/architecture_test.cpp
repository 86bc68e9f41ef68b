// The folder order: no folder includes one above it, the simulation reads
// only plain data, SDL stays in the platform layer and ENet in online play.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Include {
  std::string file;
  std::string header;
};

std::vector<Include> IncludesUnder(const std::string& folder) {
  std::vector<Include> found;
  const fs::path root = fs::path(GV_SOURCE_DIR) / folder;
  if (!fs::exists(root)) return found;
  const std::regex include_line(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
      if (std::regex_search(line, m, include_line)) found.push_back({entry.path().string(), m[1].str()});
  }
  return found;
}

bool StartsWithAny(const std::string& s, const std::vector<std::string>& prefixes) {
  for (const auto& p : prefixes)
    if (s.rfind(p, 0) == 0) return true;
  return false;
}

// Each folder's rank: a folder includes only folders of lower rank (and
// itself). Where a lower part must call a higher one, the lower part
// declares an interface that the higher one binds.
const std::map<std::string, int>& Ranks() {
  static const std::map<std::string, int> ranks = {
      {"platform", 1}, {"base", 2}, {"input", 3}, {"data", 4},      {"graphics", 5}, {"engine3d", 6},
      {"sim", 7},      {"audio", 8},  {"match", 9}, {"net", 10},      {"frontend", 11}, {"shell", 12}};
  return ranks;
}

std::string FolderOf(const std::string& header) {
  const size_t slash = header.find('/');
  return slash == std::string::npos ? std::string() : header.substr(0, slash);
}

}  // namespace

TEST(Architecture, NoFolderIncludesAHigherOne) {
  for (const auto& [folder, rank] : Ranks())
    for (const auto& inc : IncludesUnder(folder)) {
      const auto found = Ranks().find(FolderOf(inc.header));
      if (found == Ranks().end()) continue;  // the standard library and SDL
      EXPECT_LE(found->second, rank) << inc.file << " (" << folder << ") includes " << inc.header;
    }
}

TEST(Architecture, SimulationReadsOnlyPlainDataBelowIt) {
  // Of the 3D engine the simulation reads the math tables and the figure
  // frame table; it never draws, plays or shows anything.
  const std::vector<std::string> allowed = {
      "base/", "input/", "data/", "sim/", "engine3d/VecMath.h", "engine3d/Figure.h"};
  for (const auto& inc : IncludesUnder("sim")) {
    if (inc.header.find('/') == std::string::npos) continue;  // the standard library
    EXPECT_TRUE(StartsWithAny(inc.header, allowed)) << inc.file << " includes " << inc.header;
  }
}

TEST(Architecture, TheDataBuilderSharesOnlyTheFileFormats) {
  for (const auto& inc : IncludesUnder("tools")) {
    if (inc.header.find('/') == std::string::npos) continue;
    EXPECT_TRUE(StartsWithAny(inc.header, {"tools/", "data/", "platform/"}))
        << inc.file << " includes " << inc.header;
  }
}

TEST(Architecture, OnlyPlatformSeesSdl) {
  for (const auto& [folder, rank] : Ranks()) {
    if (folder == "platform") continue;
    for (const auto& inc : IncludesUnder(folder))
      EXPECT_FALSE(inc.header.rfind("SDL", 0) == 0) << inc.file << " includes " << inc.header;
  }
  for (const auto& inc : IncludesUnder("tools"))
    EXPECT_FALSE(inc.header.rfind("SDL", 0) == 0) << inc.file << " includes " << inc.header;
}

TEST(Architecture, OnlyOnlinePlaySeesEnet) {
  for (const auto& [folder, rank] : Ranks()) {
    if (folder == "net") continue;
    for (const auto& inc : IncludesUnder(folder))
      EXPECT_FALSE(inc.header.rfind("enet/", 0) == 0) << inc.file << " includes " << inc.header;
  }
}
