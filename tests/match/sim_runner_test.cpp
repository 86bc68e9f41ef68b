// grassvane-sim: its command line, its JSON, and a run of the real program
// that must leave the team set exactly as it found it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "data/TeamSet.h"
#include "match/Competition.h"
#include "match/MatchInput.h"
#include "match/MatchRecording.h"
#include "match/SimRunner.h"
#include "platform/Files.h"
#include "tests/shell/TempFolder.h"

namespace {

using ::testing::HasSubstr;

// One command line, given without the program's name, and what the parser must say to it. The
// error is a fragment to be found in the message, not the whole text, so wording around it can
// change without breaking the row.
struct ArgCase {
  std::vector<std::string> args;
  const char* error;  // nullptr: accepted
};

// Two kinds of check: the table proves only that a line is accepted or refused with the right
// message, and the calls after it prove that accepted values land in the right fields. A new
// option needs both.
TEST(SimRunnerArgs, GoodAndBadCommandLines) {
  const ArgCase cases[] = {
      {{"0", "1"}, nullptr},
      {{"--matches", "3", "--seed", "5", "--json", "Harrowfield Athletic", "31"}, nullptr},
      {{"--half", "00:20", "--skill", "4", "--pitch", "5", "--wind", "4", "--referee", "16", "0", "1"},
       nullptr},
      {{"--referee", "0", "--data", "/tmp", "2", "3"}, nullptr},
      {{"--help"}, nullptr},
      {{}, "two teams are needed"},
      {{"0"}, "two teams are needed"},
      {{"0", "1", "2"}, "too many teams: 2"},
      {{"--frobnicate", "0", "1"}, "unknown option --frobnicate"},
      {{"0", "1", "--matches"}, "--matches needs a value"},
      {{"--matches", "0", "0", "1"}, "--matches wants a number from 1"},
      {{"--matches", "-3", "0", "1"}, "--matches wants a number"},
      {{"--matches", "2x", "0", "1"}, "not \"2x\""},
      {{"--seed", "99999999999999999999", "0", "1"}, "--seed wants a number"},
      {{"--skill", "5", "0", "1"}, "--skill wants a number from 1 to 4"},
      {{"--skill", "0", "0", "1"}, "--skill wants a number from 1 to 4"},
      {{"--pitch", "6", "0", "1"}, "--pitch wants a number from 1 to 5"},
      {{"--wind", "0", "0", "1"}, "--wind wants a number from 1 to 4"},
      {{"--referee", "17", "0", "1"}, "--referee wants a number from 0 to 16"},
      {{"--half", "1:00", "0", "1"}, "--half wants MM:SS"},
      {{"--half", "00:60", "0", "1"}, "--half wants MM:SS"},
      {{"--half", "00:00", "0", "1"}, "--half wants MM:SS"},
      {{"--half", "Golden", "0", "1"}, "--half wants MM:SS (00:01 to 99:59) or \"Golden Goal\""},
      {{"--skill", "clever", "0", "1"}, "or a name (low, medium, high, expert)"},
      {{"--pitch", "randomly", "0", "1"}, "or a name (heavy, fast, normal, hard, random)"},
      {{"--wind", "gale", "0", "1"}, "or a name (none, light, strong, random)"},
      {{"--data", "", "0", "1"}, "--data needs a folder"},
      {{"--home", "stand-in", "--away", "Stand-In", "0", "1"}, nullptr},
      {{"--home", "person", "0", "1"}, "--home wants computer or stand-in, not \"person\""},
      {{"--away", "standin", "0", "1"}, "--away wants computer or stand-in"},
      {{"0", "1", "--home"}, "--home needs a value"},
      {{"--league", "4", "--seed", "2", "--json", "--half", "00:30"}, nullptr},
      {{"--cup", "2", "--skill", "4"}, nullptr},
      {{"--league", "3"}, "--league wants a number from 4 to 20"},
      {{"--league", "21"}, "--league wants a number from 4 to 20"},
      {{"--cup", "1"}, "--cup wants a number from 2 to 32"},
      {{"--cup", "33"}, "--cup wants a number from 2 to 32"},
      {{"--league", "4", "0", "1"}, "--league plays the team set's first teams: no HOME AWAY"},
      {{"--league", "4", "--cup", "8"}, "one competition at a time"},
      {{"--cup", "8", "--matches", "2"}, "--cup plays every match of the competition: no --matches"},
      {{"--cup", "8", "--away", "stand-in"}, "--cup plays computer teams only"},
      {{"--league", "6", "--playback", "m.gvm"}, "--league and --playback"},
  };
  for (const ArgCase& c : cases) {
    // Each argument is put in brackets so a failure shows where one ends: the empty folder after
    // --data prints as [--data][][0][1].
    std::string joined;
    for (const auto& a : c.args) joined += "[" + a + "]";
    // Fresh for each row, so a message left by an earlier refusal cannot satisfy a later one.
    std::string error;
    const auto parsed = ParseSimArgs(c.args, error);
    if (c.error) {
      EXPECT_FALSE(parsed) << joined;
      EXPECT_THAT(error, HasSubstr(c.error)) << joined;
    } else {
      EXPECT_TRUE(parsed) << joined << ": " << error;
    }
  }
  std::string error;
  // Matches, half length and skill are given values other than the defaults checked at the end of
  // this test (3 against 1, 00:20 against 01:00, 2 against 1), so an option that was parsed but
  // not stored would show.
  const auto a = ParseSimArgs({"--matches", "3", "--seed", "5", "--half", "00:20", "--skill", "2", "--pitch",
                               "1", "--wind", "3", "--referee", "7", "--json", "HOME", "away"},
                              error);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Matches, 3);
  EXPECT_EQ(a->Seed, 5u);
  EXPECT_TRUE(a->SeedGiven);
  EXPECT_EQ(a->HalfLength, "00:20");
  EXPECT_EQ(a->Skill, 2);
  EXPECT_EQ(a->Pitch, 1);
  EXPECT_EQ(a->Wind, 3);
  EXPECT_EQ(a->Referee, 7);
  EXPECT_TRUE(a->Json);
  // Team words are kept as typed, capitals included, and no team need exist by that name here:
  // turning a word into a team is left to FindTeam.
  EXPECT_EQ(a->Home, "HOME");
  EXPECT_EQ(a->Away, "away");
  // The options screen's names, in any case and without their blanks.
  const auto named = ParseSimArgs(
      {"--half", "golden goal", "--skill", "Expert", "--pitch", "RANDOM", "--wind", "random", "0", "1"},
      error);
  // A name becomes its place, counted from 1, in the list its error message prints: expert is
  // fourth of low, medium, high, expert, so 4, and random is fifth for the pitch but fourth for
  // the wind. The half length is stored in its one fixed spelling, whatever case was typed.
  ASSERT_TRUE(named) << error;
  EXPECT_EQ(named->HalfLength, "Golden Goal");
  EXPECT_EQ(named->Skill, 4);
  EXPECT_EQ(named->Pitch, 5);
  EXPECT_EQ(named->Wind, 4);
  const auto d = ParseSimArgs({"0", "1"}, error);
  ASSERT_TRUE(d);
  // SeedGiven tells a seed that was typed from one that was not, which the Seed value alone could
  // not do.
  EXPECT_FALSE(d->SeedGiven);
  EXPECT_EQ(d->Matches, 1);
  EXPECT_EQ(d->HalfLength, "01:00");
  EXPECT_EQ(d->Skill, 1) << "the shipped options' \"Low\", the computer a player meets";
}

// Each side's player and key set as the runner hands them to the match.
TEST(SimRunnerArgs, StandInTakesHisSideOnItsKeySet) {
  const struct {
    std::vector<std::string> args;
    uint8_t home, away;
    bool stand_in;
  } cases[] = {
      {{"0", "1"}, ctComputer, ctComputer, false},
      {{"--home", "stand-in", "0", "1"}, ctKeys1, ctComputer, true},
      {{"--away", "STAND-IN", "0", "1"}, ctComputer, ctKeys2, true},
      {{"--home", "stand-in", "--away", "stand-in", "0", "1"}, ctKeys1, ctKeys2, true},
      {{"--home", "stand-in", "--home", "computer", "0", "1"}, ctComputer, ctComputer, false},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto a = ParseSimArgs(c.args, error);
    ASSERT_TRUE(a) << error;
    // Teams 4 and 9 differ on purpose from the 0 and 1 in the arguments: the options must take the
    // teams and the seed from these parameters, not from the parsed words.
    const THeadlessOptions o = SimMatchOptions(*a, 4, 9, 77);
    // The second argument serves only as a label on failure, so each row must have at least two.
    EXPECT_EQ(o.Match.HomeController, c.home) << c.args[1];
    EXPECT_EQ(o.Match.AwayController, c.away) << c.args[1];
    EXPECT_EQ(o.StandIn, c.stand_in) << c.args[1];
    EXPECT_EQ(o.Match.Home, 4);
    EXPECT_EQ(o.Match.Away, 9);
    EXPECT_EQ(o.Seed, 77u);
  }
}

TEST(SimRunnerArgs, TeamsByIndexOrNameInAnyCase) {
  plat::SetDataFolder(GV_GAME_DIR);
  ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
  const std::string name = ShortString(TeamSet[3].Name, sizeof TeamSet[3].Name);
  std::string shouted = name;
  // The cast to unsigned char matters for accented letters: toupper is undefined for a negative
  // value other than EOF, and a plain char may be negative.
  for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(FindTeam("3"), 3);
  EXPECT_EQ(FindTeam(shouted), 3);
  // Case is ignored but blanks are not: a name with one trailing space is a different name.
  EXPECT_EQ(FindTeam(name + " "), -1);
  // Indexes run from 0 to TeamCount - 1, so the count itself is the first number that must be
  // refused.
  EXPECT_EQ(FindTeam(std::to_string(TeamCount)), -1);
  EXPECT_EQ(FindTeam("nobody at all"), -1);
  EXPECT_EQ(FindTeam(""), -1);
  plat::SetDataFolder({});
}

TEST(SimRunnerJson, StringsAreEscaped) {
  EXPECT_EQ(JsonString("plain"), "\"plain\"");
  EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(JsonString("tab\there\nline"), "\"tab\\there\\nline\"");
  EXPECT_EQ(JsonString(std::string("\x01\x7f\xe9", 3)), "\"\\u0001\\u007f\\u00e9\"");
}

struct RunOutput {
  // Stays -1 when the program could not be started through the pipe, and is set to -1 again when
  // it ended by a signal, so neither can be taken for an exit code of its own.
  int exit_code = -1;
  std::string out;
};

// Runs the built program through the shell and waits for it to end. The arguments are pasted into
// the command as they are, so a caller must quote any path or name that may hold blanks. The
// program is a separate process: the data folder and teams loaded in this test have no effect on
// it.
RunOutput RunProgram(const std::string& args) {
  RunOutput r;
  // Error output is joined to the normal output, so tests find refusals in the same string, and a
  // run compared byte for byte also fails on any stray warning.
  const std::string command = std::string("\"") + GV_GAME_DIR + "/grassvane-sim\" " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
  // Called only after the read loop has met the end of the output; closing earlier could cut off a
  // program that is still writing. The result is a wait status, from which the exit code has to be
  // extracted.
  const int status = pclose(pipe);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(SimRunnerProgram, JsonLinesMatchTheLibraryAndTheTeamSetIsUntouched) {
  const std::string tdt = std::string(GV_GAME_DIR) + "/Team Data/default.tdt";
  plat::SetDataFolder(GV_GAME_DIR);
  const auto before = plat::ReadWholeFile("Team Data/default.tdt");
  ASSERT_TRUE(before);
  // The time is kept as well as the contents, since writing the same bytes back would pass a
  // comparison of contents alone.
  const auto stamp = std::filesystem::last_write_time(tdt);

  const RunOutput run = RunProgram("--matches 2 --seed 5 --half 00:30 --json 0 1");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Must stop the test on failure, because the loop below indexes both lines.
  ASSERT_EQ(lines.size(), 2u) << run.out;

  // The same matches played here must give the same lines, byte for byte.
  ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
  ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
  for (int i = 0; i < 2; ++i) {
    // Filled in by hand rather than through ParseSimArgs and SimMatchOptions, so a mistake in
    // either of those cannot cancel itself out on both sides of the comparison.
    THeadlessOptions o;
    o.Match.Home = 0;
    o.Match.Away = 1;
    o.Match.HalfLength = "00:30";
    o.Match.Skill = ShippedComputerSkill;  // the runner's default
    // Match i of a run is played with the given seed plus i, so --seed 5 with two matches means
    // seeds 5 and 6, and any one of them can be repeated alone.
    o.Seed = 5 + static_cast<uint64_t>(i);
    o.MaxFrames = int64_t{4} * 100 * 60 * 60;
    const TMatchReport r = RunReportedMatch(o);
    EXPECT_EQ(lines[static_cast<size_t>(i)], MatchJson(r));
    // The comma closes the number, so seed 5 is not found in a line that says 50.
    EXPECT_THAT(lines[static_cast<size_t>(i)], HasSubstr("\"seed\":" + std::to_string(5 + i) + ","));
    EXPECT_THAT(lines[static_cast<size_t>(i)], HasSubstr("\"completed\":true"));
    EXPECT_EQ(r.Goals.size(), size_t{r.Run.Result.HomeGoals} + r.Run.Result.AwayGoals);
  }

  const auto after = plat::ReadWholeFile("Team Data/default.tdt");
  ASSERT_TRUE(after);
  // Compared inside EXPECT_TRUE so that a failure prints the message and not the whole file's
  // bytes.
  EXPECT_TRUE(*before == *after) << "the team set was rewritten";
  EXPECT_EQ(std::filesystem::last_write_time(tdt), stamp);
  plat::SetDataFolder({});
}

// A whole league and cup by the real program: the same competitions the
// library plays for the seed, and the team set file left alone.
TEST(SimRunnerProgram, LeagueAndCupPrintTheLibrarysTableAndBracket) {
  const std::string tdt = std::string(GV_GAME_DIR) + "/Team Data/default.tdt";
  const auto stamp = std::filesystem::last_write_time(tdt);
  const RunOutput league = RunProgram("--league 4 --seed 12 --half 00:30 --json");
  // Five teams do not fill a bracket of eight, so this cup must contain byes, which the check for
  // "bye":true near the end relies on.
  const RunOutput cup = RunProgram("--cup 5 --seed 12 --half 00:30 --json");
  const RunOutput cup_text = RunProgram("--cup 5 --seed 12 --half 00:30");
  ASSERT_EQ(league.exit_code, 0) << league.out;
  ASSERT_EQ(cup.exit_code, 0) << cup.out;
  EXPECT_EQ(std::filesystem::last_write_time(tdt), stamp);

  plat::SetDataFolder(GV_GAME_DIR);
  ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
  ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
  // Only the half length is set. The other defaults here have to agree with the runner's own, or
  // the outputs below will differ.
  TCompetitionOptions options;
  options.HalfLength = "00:30";
  const uint8_t teams[] = {0, 1, 2, 3, 4};
  // The size is how many of the five teams enter: the league takes 0 to 3, the cup all of them.
  // The text of each run is copied into its tuple.
  for (const auto& [kind, size, out] : {std::tuple{ckLeague, 4, league.out}, std::tuple{ckCup, 5, cup.out}}) {
    TCompetition c;
    ASSERT_TRUE(NewCompetition(c, kind, std::span(teams, static_cast<size_t>(size)), options, 12));
    while (!CompetitionOver(c)) PlayRound(c);
    // The whole output is compared, so the JSON must be one value followed by one newline and
    // nothing else. CupText below is compared as it is, without a newline added.
    EXPECT_EQ(out, (kind == ckLeague ? TableJson(LeagueTable(c)) : CupJson(c)) + "\n");
    if (kind == ckCup) {
      EXPECT_EQ(cup_text.out, CupText(c));
    }
  }
  EXPECT_THAT(league.out, HasSubstr("{\"table\":[{\"team\":"));
  EXPECT_THAT(cup.out, HasSubstr("\"bye\":true"));
  plat::SetDataFolder({});

  const RunOutput bad = RunProgram("--league 4 0 1");
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_THAT(bad.out, HasSubstr("no HOME AWAY"));
}

TEST(SimRunnerProgram, TextReportAndBadArguments) {
  const RunOutput text = RunProgram("--matches 2 --seed 9 --half 00:15 0 31");
  ASSERT_EQ(text.exit_code, 0) << text.out;
  EXPECT_THAT(text.out, HasSubstr("(seed 9)"));
  EXPECT_THAT(text.out, HasSubstr("(seed 10)"));
  for (const char* label : {"Shots", "Free kicks", "Corners", "Passes", "Possession", "Territory", "Bookings",
                            "Sent off", "Totals over 2 matches"})
    EXPECT_THAT(text.out, HasSubstr(label));

  const struct {
    const char* args;
    const char* message;
  } bad[] = {
      {"0", "two teams are needed"},
      {"--skill 9 0 1", "--skill wants a number from 1 to 4"},
      {"0 nobody-by-that-name", "no team \"nobody-by-that-name\""},
      {"0 999", "no team \"999\""},
      {"0 0", "the same team"},
      {"31 31", "the same team"},
      {"--data /nonexistent/grassvane 0 1", "no team set"},
  };
  for (const auto& b : bad) {
    const RunOutput r = RunProgram(b.args);
    EXPECT_EQ(r.exit_code, 2) << b.args;
    EXPECT_THAT(r.out, HasSubstr(b.message)) << b.args;
  }
  const RunOutput help = RunProgram("--help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_THAT(help.out, HasSubstr("usage: grassvane-sim"));
  EXPECT_THAT(help.out, HasSubstr("--home WHO"));
  EXPECT_THAT(help.out, HasSubstr("stand-in"));
}

// The program's stand-in matches are the library's, line for line, and a
// seed plays the same match however often it is run.
TEST(SimRunnerProgram, StandInMatchesRepeatForASeed) {
  const std::string args = "--home stand-in --matches 2 --seed 3 --half 00:30 --json 0 1";
  const RunOutput first = RunProgram(args);
  ASSERT_EQ(first.exit_code, 0) << first.out;
  EXPECT_EQ(RunProgram(args).out, first.out);
  // Repeating alone would also hold if --home were ignored; the same seed without it must give
  // other lines.
  EXPECT_NE(RunProgram("--matches 2 --seed 3 --half 00:30 --json 0 1").out, first.out)
      << "the home side played as the computer would";

  plat::SetDataFolder(GV_GAME_DIR);
  ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
  ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
  std::string error;
  // Seed and match count are left out because the loop below does the runner's counting itself,
  // passing seeds 3 and 4.
  const auto a = ParseSimArgs({"--home", "stand-in", "--half", "00:30", "0", "1"}, error);
  ASSERT_TRUE(a) << error;
  std::string lines;
  for (uint64_t seed = 3; seed < 5; ++seed) lines += MatchJson(RunReportedMatch(SimMatchOptions(*a, 0, 1, seed))) + "\n";
  EXPECT_EQ(lines, first.out);
  plat::SetDataFolder({});
}

// --hash gives each match's final state hash on its own line, the JSON its
// "hash"; --playback plays a recording made of the same match to that hash,
// and refuses a file it cannot play with the reason.
TEST(SimRunnerProgram, HashesAndPlaybackOfARecording) {
  const RunOutput hashed = RunProgram("--seed 12 --hash 0 1");
  ASSERT_EQ(hashed.exit_code, 0) << hashed.out;
  // The search text is 7 characters, newline included, so the 16 digits start at +7 and whatever
  // follows them at +23. The leading newline makes sure the label begins a line.
  const size_t at = hashed.out.find("\nhash: ");
  ASSERT_NE(at, std::string::npos) << hashed.out;
  const std::string hash = hashed.out.substr(at + 7, 16);
  EXPECT_EQ(hashed.out.substr(at + 23), "\n") << "the last line";
  EXPECT_THAT(RunProgram("--seed 12 --json 0 1").out, HasSubstr("\"hash\":\"" + hash + "\""));

  // The same match recorded in this process: the computer's sides, the
  // runner's options.
  plat::SetDataFolder(GV_GAME_DIR);
  ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
  ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
  std::string error;
  const auto a = ParseSimArgs({"0", "1"}, error);
  ASSERT_TRUE(a) << error;
  TRecorder recorder;
  // The recorder is registered by pointer and is a local variable, so it must be unregistered
  // before it goes out of scope; doing so straight after the match also keeps the recording to
  // that one match.
  RecordMatches(&recorder);
  const TMatchReport r = RunReportedMatch(SimMatchOptions(*a, 0, 1, 12));
  RecordMatches(nullptr);
  EXPECT_EQ(HashDigits(r.Run.Result.FinalHash), hash);
  const TempFolder folder{"playback"};
  const std::filesystem::path file = folder.path() / "match.gvm";
  ASSERT_TRUE(WriteRecording(file, recorder.Recording));
  const RunOutput played = RunProgram("--playback \"" + file.string() + "\"");
  EXPECT_EQ(played.exit_code, 0) << played.out;
  // Playback prints the normal text report and then the hash line, though --hash was not given.
  EXPECT_EQ(played.out, MatchText(r) + "hash: " + hash + "\n");

  std::vector<uint8_t> bytes = EncodeRecording(recorder.Recording);
  // One flipped bit in the middle of an otherwise good recording is enough to have it refused.
  bytes[bytes.size() / 2] ^= 1;
  folder.Put("damaged.gvm", bytes.data(), bytes.size());
  const RunOutput damaged = RunProgram("--playback \"" + (folder.path() / "damaged.gvm").string() + "\"");
  // Exit code 1 means the command was understood but the file could not be played; 2, as in the
  // last check, means the command line itself was wrong.
  EXPECT_EQ(damaged.exit_code, 1);
  EXPECT_THAT(damaged.out, HasSubstr("damaged.gvm: damaged"));
  EXPECT_EQ(RunProgram("--playback x.gvm 0 1").exit_code, 2) << "a recording has its own teams";
  plat::SetDataFolder({});
}

}  // namespace
