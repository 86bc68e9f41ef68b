// The competition screens of the front end: setting up a league or a cup
// ("Competitions"), the round's fixtures and results with the menu that
// plays it, the league table, the cup bracket, the top scorers and the
// champions, and the list of saved competitions ("Load Saved Game").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "match/Competition.h"

// "Competitions": the set-up, then the competition until the player leaves it.
void CompetitionsMenu();
// "Load Saved Game": the saved competitions, newest first; Enter continues one.
void LoadSavedGameMenu();

// ---- What the screens are made of (tests) ----

// The set-up's choices.
struct TCompetitionSetup {
  uint8_t Kind = ckLeague;
  int32_t Teams = 8;
  uint8_t Players[2] = {ctKeys1, ctNone};  // each person's controller, ctNone for nobody
  // Per team set index: 0 out, 1 in for the computer, 2 person 1's team, 3 person 2's.
  std::vector<uint8_t> Marks;
};
// The sizes the set-up offers for a kind with the team set's count of
// teams: a league 4..20, a cup 8, 16 or 32; none fit when too few.
std::vector<int32_t> CompetitionSizes(uint8_t kind, int32_t team_count);
// The set-up as a first look shows it: the first teams of the team set in,
// person 1 on the team given (the last one chosen for a single game).
TCompetitionSetup DefaultCompetitionSetup(int32_t team_count, uint8_t player1, int16_t player1_team);
// A new count of teams: the teams past it dropped from the highest index
// (a person's team kept), or the lowest free ones added.
void ResizeCompetitionSetup(TCompetitionSetup& s, int32_t teams);
// Enter on a team of the grid: out, in, person 1's, person 2's (those
// only when that person has a controller), out again. A person has one
// team; taking a new one leaves his old one in for the computer.
void CycleCompetitionTeam(TCompetitionSetup& s, int32_t team);
int32_t ChosenTeamCount(const TCompetitionSetup& s);
// What stops the set-up from starting ("" when it can start).
std::string CompetitionSetupProblem(const TCompetitionSetup& s);
// The competition the set-up makes, its matches played with the options
// of the options screen; false when it cannot start.
bool MakeCompetition(const TCompetitionSetup& s, uint64_t seed, TCompetition& c);

// The first free saved-game name, "saves\season001.gvc" on; empty when
// all are taken.
std::string NextCompetitionFileName();
// A team's name as the competition knows it.
std::string EntryName(const TCompetition& c, uint8_t team);
// The line of the fixtures screen for a fixture: home, the score or "v",
// away, and what was special about it.
struct TFixtureLine {
  std::string Home, Score, Away, Note;
};
TFixtureLine FixtureLine(const TCompetition& c, const TFixture& f);
// A round's heading: "ROUND 3 OF 6" or the cup round's name.
std::string RoundHeading(const TCompetition& c, size_t round);
// The champions: the top of the table once the league is over, the cup's
// winner; ByeTeam while it is being played.
uint8_t CompetitionChampion(const TCompetition& c);
