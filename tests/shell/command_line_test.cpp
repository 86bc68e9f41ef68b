// The game's command line: the display size argument, the match start and
// its mistakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/Control.h"
#include "platform/Files.h"
#include "shell/CommandLine.h"
#include "shell/MatchStart.h"

namespace {

// Covers both steps from typed words to a match: ParseCommandLine sorts the argument list into
// options, and ResolveMatchStart turns the two team texts into team indices. Each returns a result
// that tests false on a mistake, with the message left in the caller's error string. Tables drive
// the checks: a row with a null error must be accepted, any other refused with a message
// containing its text. Only the team lookup is given the game's data folder.
TEST(CommandLine, GoodAndBadLines) {
  const struct {
    std::vector<std::string> args;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {{}, nullptr},
      {{"800"}, nullptr},
      {{"800", "--match", "0", "31"}, nullptr},
      {{"--match", "Harrowfield Athletic", "2", "--home", "KEYS2", "--away", "joy1", "--then", "title"},
       nullptr},
      {{"--help"}, nullptr},
      {{"--match", "0"}, "--match needs two teams"},
      {{"--match", "0", "1", "--home"}, "--home needs a controller"},
      {{"--match", "0", "1", "--away", "mouse"}, "--away wants keys1, keys2, joy1, joy2 or computer"},
      {{"--home", "keys1", "--match", "0", "1"}, "--home belongs to --match"},
      {{"--match", "0", "1", "--then", "menu"}, "--then wants title or quit"},
      {{"--match", "0", "1", "extra"}, "unexpected argument \"extra\""},
      {{"--fullscreen"}, "unknown option --fullscreen"},
      // Only the first argument is the display size, whatever it says; a
      // word like an option anywhere is one.
      {{"640"}, nullptr},
      {{"-"}, nullptr},
      {{"-h"}, "unknown option -h"},
      {{"800", "-v"}, "unknown option -v"},
      {{"--record=a.gvm"}, "unknown option --record=a.gvm"},
      {{"--match", "0", "1", "800"}, "800 (the display size) must come first"},
      {{"--version"}, nullptr},
      {{"--help", "--version", "--help"}, nullptr},
      {{"--match", "0", "1", "--home", "keys1", "--match", "2", "3"}, "--match is given twice"},
      {{"--match", "0", "1", "--away", "keys1", "--away", "joy1"}, "--away is given twice"},
      {{"--record", "a.gvm", "--record", "b.gvm"}, "--record is given twice"},
      {{"--match", "0", "1", "--record", "a.gvm"}, nullptr},
      {{"--playback", "a.gvm"}, nullptr},
      {{"--record"}, "--record needs a file"},
      {{"--playback", ""}, "--playback needs a file"},
      {{"--playback", "a.gvm", "--match", "0", "1"}, "--playback shows the recording's own match"},
  };
  for (const auto& c : cases) {
    // Fresh for each row, so a message left by one row can't satisfy the next.
    std::string error;
    const auto line = ParseCommandLine(c.args, error);
    if (c.error) {
      EXPECT_FALSE(line) << c.error;
      // A substring match: the wording around the expected text is free to differ.
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    } else {
      EXPECT_TRUE(line) << error;
    }
  }
  std::string error;
  // Teams are not looked up at this stage: "a" and "b" parse and come back as typed. "Computer"
  // shows that the case of a controller name doesn't matter.
  const auto line =
      ParseCommandLine({"800", "--match", "a", "b", "--away", "Computer", "--then", "quit"}, error);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->Arguments.front(), "800");
  ASSERT_TRUE(line->Match);
  EXPECT_EQ(line->Match->Home, "a");
  // No --home was given, so the controller stays unset instead of taking a default.
  EXPECT_FALSE(line->Match->HomeController);
  EXPECT_EQ(line->Match->AwayController, ctComputer);
  EXPECT_FALSE(line->Match->ThenTitle);
  const auto asked = ParseCommandLine({"--version"}, error);
  ASSERT_TRUE(asked);
  EXPECT_TRUE(asked->Version);
  EXPECT_FALSE(asked->Help);
  // Recording and playback may be combined, unlike --playback with --match; the different names
  // show that neither path lands in the other's field.
  const auto recorded = ParseCommandLine({"--record", "x/m.gvm", "--playback", "y.gvm"}, error);
  ASSERT_TRUE(recorded) << error;
  EXPECT_EQ(recorded->Record, "x/m.gvm");
  EXPECT_EQ(recorded->Playback, "y.gvm");
}

TEST(CommandLine, TeamsAreFoundByIndexOrNameAndMustDiffer) {
  plat::SetDataFolder(GV_GAME_DIR);
  // Index 31 is the last good one and 32 is refused; index 0 and its team's name count as the same
  // team.
  const struct {
    const char *home, *away, *error;
  } cases[] = {
      {"0", "31", nullptr},
      {"harrowfield athletic", "31", nullptr},
      {"0", "32", "no team \"32\""},
      {"0", "Harrowfield Athletic", "the same team"},
  };
  for (const auto& c : cases) {
    std::string error;
    TMatchStart start;
    start.Home = c.home;
    start.Away = c.away;
    const auto match = ResolveMatchStart(start, error);
    if (c.error) {
      EXPECT_FALSE(match) << c.home << " " << c.away;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    } else {
      ASSERT_TRUE(match) << error;
      EXPECT_EQ(match->Home, 0);
      EXPECT_EQ(match->Away, 31);
    }
  }
  // Later tests in this process must not inherit the folder.
  plat::SetDataFolder({});
}

}  // namespace
