// The data builder's command line: anything that looks like an option is
// never taken for the folder to write into.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/shell/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct BuilderRun {
  int exit_code = -1;
  std::string out, err;
};

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs makedata with args inside `work`, its output kept beside it.
BuilderRun RunBuilder(const TempFolder& logs, const fs::path& work, const std::string& args) {
  const fs::path out = logs.path() / "out.txt", err = logs.path() / "err.txt";
  const std::string command = "cd '" + work.string() + "' && '" + GV_MAKEDATA + "' " + args + " >'" +
                              out.string() + "' 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
}

TEST(MakeDataArguments, OptionsAreNeverTakenForTheFolder) {
  TempFolder logs("makedata_logs");
  TempFolder work("makedata_work");
  const std::string usage = "usage: makedata [--reset] DIR\n";
  const struct {
    const char* args;
    bool usage_on_stdout;
    const char* error;  // first line on standard error, if any
  } cases[] = {
      {"--help", true, ""},
      {"--reset --help", true, ""},
      {"--bogus", false, "makedata: unknown option --bogus\n"},
      {"out -x", false, "makedata: unknown option -x\n"},
      {"--reset -", false, "makedata: unknown option -\n"},
      {"", false, ""},
      {"one two", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const BuilderRun run = RunBuilder(logs, work.path(), c.args);
    EXPECT_EQ(run.exit_code, 2);
    if (c.usage_on_stdout) {
      EXPECT_EQ(run.out.rfind(usage, 0), 0u) << run.out;
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err.rfind(std::string(c.error) + usage, 0), 0u) << run.err;
    }
    EXPECT_TRUE(fs::is_empty(work.path())) << "nothing is written";
  }
}

// --reset makes the player's files anew (without it they are kept).
TEST(MakeDataArguments, ResetRewritesThePlayersFiles) {
  TempFolder logs("makedata_logs");
  TempFolder work("makedata_work");
  work.Put("data/Team Data/default.tdt", "changed by a season", 19);
  ASSERT_EQ(RunBuilder(logs, work.path(), "--reset data").exit_code, 0);
  EXPECT_EQ(ReadText(work.path() / "data/Team Data/default.tdt"),
            ReadText(fs::path(GV_GAME_DIR) / "Team Data/default.tdt"));
}

}  // namespace
