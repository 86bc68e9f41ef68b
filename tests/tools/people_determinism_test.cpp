/*
 * Guards against output that varies between runs: each run's files go into a map keyed by path
 * relative to that run's own folder, so the two maps can be matched entry by entry.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "tests/tools/people_test_files.h"

// The builder program, run twice into fresh folders, writes the same bytes
// for the people, tactics and model files.
TEST(PeopleDeterminism, TwoRunsOfTheBuilderGiveIdenticalFiles) {
  // The process id keeps test processes running at the same time out of each other's folders.
  const auto base =
      std::filesystem::temp_directory_path() / ("gv_people_twice_" + std::to_string(::getpid()));
  std::filesystem::remove_all(base);
  std::map<std::string, std::vector<uint8_t>> runs[2];
  for (int run = 0; run < 2; ++run) {
    const auto dir = base / std::to_string(run);
    const std::string command = std::string("\"") + GV_MAKEDATA + "\" \"" + dir.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* folder : {"Team Data", "sys", "tactics", "objects"})
      for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / folder))
        if (entry.is_regular_file())
          runs[run][std::filesystem::relative(entry.path(), dir).string()] =
              peopletest::ReadBytes(entry.path());
  }
  std::filesystem::remove_all(base);
  EXPECT_GE(runs[0].size(), 2u + 3u + 8u + 17u);
  ASSERT_EQ(runs[0].size(), runs[1].size());
  // The sizes already match, so finding each name of the first run in the second rules out extra
  // files too.
  for (const auto& [name, bytes] : runs[0]) {
    ASSERT_TRUE(runs[1].count(name)) << name;
    EXPECT_TRUE(bytes == runs[1].at(name)) << name << " differs between runs";
  }
}
