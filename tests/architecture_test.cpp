// Layering rules that keep the simulation headless and SDL in one place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

}  // namespace

TEST(Architecture, SimulationNeverIncludesPresentation) {
  const std::vector<std::string> forbidden = {"graphics/", "audio/",    "frontend/", "match/",
                                              "shell/",    "platform/", "SDL"};
  for (const auto& inc : IncludesUnder("sim")) {
    if (inc.header == "shell/Random.h") continue;  // the one generator serves everybody
    EXPECT_FALSE(StartsWithAny(inc.header, forbidden)) << inc.file << " includes " << inc.header;
  }
}

TEST(Architecture, OnlyPlatformSeesSdl) {
  for (const char* folder :
       {"shell", "graphics", "engine3d", "audio", "input", "frontend", "data", "match", "sim", "tools"})
    for (const auto& inc : IncludesUnder(folder))
      EXPECT_FALSE(inc.header.rfind("SDL", 0) == 0) << inc.file << " includes " << inc.header;
}

TEST(Architecture, PlatformDependsOnNothingOfTheGame) {
  const std::vector<std::string> game = {"shell/",    "graphics/", "engine3d/", "audio/", "input/",
                                         "frontend/", "data/",     "match/",    "sim/"};
  for (const auto& inc : IncludesUnder("platform"))
    EXPECT_FALSE(StartsWithAny(inc.header, game)) << inc.file << " includes " << inc.header;
}
