/*
 * Turns a player's match options into a running match and writes its outcome back to the team set.
 * PlayMatch drives it: it draws a seed, resets and seeds the match record, then lets the helpers
 * choose referee, computer skill, pitch, wind and half length before the match loop runs. Most
 * helpers store their results in shared match state instead of returning them, so their order
 * matters, and a random choice depends on the draws made before it. TMatchMinute stands apart,
 * turning the running clock into a football minute.
 */
#include <algorithm>
#include <climits>
#include <cstring>

#include "base/DebugLog.h"
#include "base/Random.h"
#include "data/Tactics.h"
#include "engine3d/Figure.h"
#include "engine3d/Kits.h"
#include "graphics/FrameClock.h"
#include "graphics/Messages.h"
#include "input/Control.h"
#include "input/Controls.h"
#include "match/Match.h"
#include "match/MatchInput.h"
#include "match/Presentation.h"
#include "platform/Files.h"
#include "sim/Ball.h"
#include "sim/Formation.h"
#include "sim/Referee.h"
#include "sim/World.h"


// 1 soaks the ball up (low bounce, slow roll), 2 lets it skid on low, 4
// throws it high.
const char* const PitchOptionNames[PitchOptionCount] = {"", "Heavy", "Fast", "Normal", "Hard", "Random "};
// Option values index these names from 1, leaving entry 0 blank. The last entry is the random
// choice: ChooseWind turns a value outside 1..4 into 4.
const char* const WindOptionNames[WindOptionCount] = {"", "None", "Light", "Strong", "Random  "};
const char* const HalfLengthOptionNames[HalfLengthOptionCount] = {"",      "01:00", "03:00",
                                                                  "05:00", "10:00", "Golden Goal"};
const char* const SkillOptionNames[SkillOptionCount] = {"", "Low", "Medium", "High", "Expert"};

// Row 0 is a placeholder, since ApplyComputerSkill clamps the skill to 1..4 before indexing.
const TSkillRow ComputerSkillTable[5] = {
    {0, 0, 0, 0}, {30, 8, 7, 89}, {50, 5, 5, 94}, {70, 2, 3, 99}, {90, 1, 2, 103}};

namespace {

constexpr char GoldenGoalText[] = "Golden Goal";
// Five minutes at 60 frames a second: 5 * 60 * 60 = 18000.
constexpr int32_t GoldenGoalHalfFrames = 18000;
// Part of a half-length text taken as a number; keeps every product in range.
constexpr int32_t MaxClockNumber = 9999;

// Reads leading digits and stops at the first other character, so empty text gives 0. Capping at
// each digit keeps the next step at 99999 or less, however long the text is.
int32_t ParseClockNumber(const std::string& s) {
  int32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    v = std::min(v * 10 + (c - '0'), MaxClockNumber);
  }
  return v;
}

// The match's changes are kept in memory (a later save may still write
// them), but the player must know the file does not hold them.
void ReportUnsavedTeamSet() {
  ReportFailure("The team set could not be saved: this match's results are not in " + TeamSetFile);
  Presentation().ShowBanner("The team set could not be saved - is the disk full ?");
}

// The name is vetted before it becomes part of a path; a refused name counts as a missing file.
bool TacticsFileExists(const std::string& name) {
  return !UnsafeTacticsName(name) && plat::ResolveExisting("tactics\\" + name + ".tac").has_value();
}

}  // namespace

void ChooseReferee(int32_t referee_option) {
  const int32_t r =
      referee_option >= 0 && referee_option < RefereeCount ? referee_option : Random(RefereeCount);
  MatchReferee = Referees.Squad[r];
  // Strictness from the referee's two ratings, at most 115.
  const int32_t derived = MatchReferee.Ctrl + (100 - MatchReferee.Speed) / 2;
  // Ctrl 90 and Speed 20 give 90 + 40 = 130, held to 115. This must precede SetRefereeRatings,
  // which is handed the finished record.
  MatchReferee.Keep = static_cast<uint8_t>(std::min(derived, 115));
  // The foul rules keep their own copies of the card chance and reach.
  SetRefereeRatings(MatchReferee);
}

// A skill outside 1..4 takes the nearest row: 0 plays as 1, 9 as 4. People's controls receive the
// values too; PlayMatch later picks the team's factor by controller type.
void ApplyComputerSkill(int32_t skill) {
  ComputerSkill = std::clamp(skill, 1, 4);
  const TSkillRow& row = ComputerSkillTable[ComputerSkill];
  for (TControl& c : Controls) {
    c.ClaimPercent = row.ClaimPercent;
    c.ReactionLag = row.ReactionLag;
    c.DribbleDamping = row.DribbleDamping;
    c.SkillFactor = row.SkillFactor;
  }
}

void ChoosePitch(int32_t pitch_option) {
  // A draw of 250 gives 250 / 100 + 1 = 3. A fixed option makes no draw, which shifts the random
  // numbers that follow.
  const int32_t type = pitch_option >= 1 && pitch_option <= 4 ? pitch_option : Random(400) / 100 + 1;
  SetPitchSurface(static_cast<uint8_t>(type));
}

void ChooseWind(int32_t wind_option) {
  const int32_t w = DrawWind(wind_option >= 1 && wind_option <= 4 ? wind_option : 4);
  if (w >= 2) Presentation().SwayFlags(6 * WindX, 6 * WindY);
}

// "03:00" gives (3 * 60 + 0) * 60 = 10800 frames. With both numbers capped at 9999 the result
// stays below 37 million, so SetHalfLength can double it.
int32_t HalfLengthFrames(const std::string& text) {
  if (text == GoldenGoalText) return GoldenGoalHalfFrames;
  std::string rest = text, minutes, seconds;
  SplitToken(rest, ':', minutes);
  SplitToken(rest, ':', seconds);
  return (ParseClockNumber(minutes) * 60 + ParseClockNumber(seconds)) * 60;
}

void SetHalfLength(const std::string& text) {
  const size_t n = std::min(text.size(), HalfLengthTextSize - 1);
  std::memcpy(HalfLengthText, text.data(), n);
  HalfLengthText[n] = '\0';
  if (text == GoldenGoalText) {
    std::memcpy(ClockText, "00.00", 6);
    GoldenGoal = true;
  } else {
    for (size_t i = 0; i < 5; ++i) ClockText[i] = i < text.size() ? text[i] : '0';
    // The dot always sits at index 2, because TMatchMinute::Minute reads digits from positions 0,
    // 1, 3 and 4.
    ClockText[2] = '.';
    ClockText[5] = '\0';
    GoldenGoal = false;
  }
  HalfFrames = HalfLengthFrames(text);
  MatchFrames = 2 * HalfFrames;
  // Whole units of 30 seconds: "01:00" gives 3600 / 1800 = 2, and a half under 30 seconds gives 0.
  HalfUnits = HalfFrames / 1800;
}

void TMatchMinute::Frame() {
  // A change of mode restarts the count, so a golden goal period after normal time starts from
  // zero.
  if (GoldenGoal != Golden) {
    Golden = GoldenGoal;
    GoldenFrames = 0;
  }
  if (Golden && GamePhase == gpOpenPlay && GoldenFrames < INT32_MAX) GoldenFrames += 1;
}

int32_t TMatchMinute::Minute() const {
  // At least 1, as a zero-length half would otherwise divide by zero below.
  const int32_t half_seconds = std::max(HalfFrames / 60, 1);
  if (GoldenGoal) {
    // A match that is golden goal from the start counts from 0, one that reached it after two
    // halves from 90. With three-minute halves, 1200 golden frames are 20 seconds: 20 * 45 / 180 =
    // 5, so minute 96.
    const int32_t from = std::strcmp(HalfLengthText, GoldenGoalText) == 0 ? 0 : 90;
    const int64_t minutes = int64_t{GoldenFrames / 60} * 45 / half_seconds;
    return static_cast<int32_t>(std::min<int64_t>(from + minutes + 1, LastMatchMinute));
  }
  // The clock counts each half down from its length.
  const auto digit = [](int i) { return std::clamp(ClockText[i] - '0', 0, 9); };
  const int32_t remaining = (digit(0) * 10 + digit(1)) * 60 + digit(3) * 10 + digit(4);
  const int32_t elapsed = std::clamp(half_seconds - remaining, 0, half_seconds);
  // With a 180-second half and "02.00" showing, 60 seconds have gone: 60 * 45 / 180 + 1 = 16, or
  // 61 in the second half. At "00.00" the sum is 46, held to 45.
  const int32_t minute = std::min(elapsed * 45 / half_seconds + 1, 45);
  return HalfNumber == 0 ? minute : minute + 45;
}

// The name is written back even when its file exists, so a leading star is dropped from the
// record. The last fallback, "default", is used without looking for its file.
void CheckTacticsName(TTeam& team) {
  std::string name = ShortString(team.Tactics, sizeof team.Tactics);
  if (!name.empty() && name[0] == '*') name.erase(0, 1);
  if (!TacticsFileExists(name)) name = TacticsFileExists("433") ? "433" : "default";
  SetShortString(team.Tactics, sizeof team.Tactics, name);
}

void ApplySuspensions(TTeam& team) {
  for (TPlayerEntry& e : team.Squad) {
    // Serving comes before the new bookings are added, so this match cannot work off its own
    // cards: Suspension 3 with 1 booking becomes 3 - 2 + 1 = 2. A lone 1 is not reduced.
    if (e.Suspension >= 2) e.Suspension = static_cast<uint8_t>(e.Suspension - 2);  // served
    e.Suspension = static_cast<uint8_t>(e.Suspension + e.Bookings);                // kept to a byte
    e.Bookings = 0;
  }
}

void ApplyJoystickButtons(bool joy1_alternative, bool joy2_alternative) {
  for (int id = 0; id < 2; ++id)
    SetJoystickOptions(JoystickSettings[id], (id == 0 ? joy1_alternative : joy2_alternative) ? 2 : 1,
                       Presentation().JoystickRotation(id + 1));
}

namespace {

uint64_t NextSeed = 1;

}  // namespace

void SeedMatches(uint64_t seed) { NextSeed = seed; }

// Returns the old state and then advances it, so the value given to SeedMatches is itself the next
// seed drawn.
uint64_t NextSeedFrom(uint64_t& state) {
  const uint64_t seed = state;
  // splitmix64's step: every seed leads to a well-mixed next one.
  uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  state = z ^ (z >> 31);
  return seed;
}

uint64_t NextMatchSeed() { return NextSeedFrom(NextSeed); }

// Unknown or identical teams return false before anything is changed. An abandoned match still
// returns true; result.Completed tells the two apart.
bool PlayMatch(const TMatchOptions& options, TMatchResult& result) {
  const uint8_t home = options.Home, away = options.Away;
  if (home >= TeamCount || away >= TeamCount || home == away) return false;
  MatchPresentation& show = Presentation();
  ForgetTacticsFiles();
  KeepTacticsFile("*433");
  KeepTacticsFile("*442");

  // Every match starts from a fresh record and its own seed, so the seed
  // and the input of every frame replay it exactly.
  const uint64_t seed = options.Seed ? *options.Seed : NextMatchSeed();
  NoteMatchSetup(options, seed);
  // The generator lives in the match record, so the reset must come before the seeding, and both
  // before the first random choice.
  ResetMatchWorld();
  SeedRandom(CurrentMatch.Rng, seed);
  SetPlayPriority();
  ReplayView = 0;

  ChooseReferee(options.Referee);
  show.ColourReferee();
  DeriveAttributes();  // the officials' fixed values
  show.ParkMarkers();
  ApplyComputerSkill(options.Skill);

  ClearMatchFlags();
  Score[0] = Score[1] = 0;

  show.ApplyKeyBindings();
  Controls[0].ControllerType = options.HomeController;
  Controls[1].ControllerType = options.AwayController;

  MatchTeams[0] = TeamSet[home];
  MatchTeams[1] = TeamSet[away];
  for (TTeam& team : MatchTeams)
    for (TPlayerEntry& e : team.Squad) {
      if (options.Kind == mkFriendly) e.Suspension = 0;
      // Cleared so that ApplySuspensions counts only this match's bookings at the end.
      e.Bookings = 0;
      e.Speed = e.BaseSpeed;
      e.MatchGoals = 0;
    }
  for (TTeam& team : MatchTeams) CheckTacticsName(team);

  ChoosePitch(options.Pitch);
  ChooseWind(options.Wind);

  SubsLeft[0] = SubsLeft[1] = 127;  // while the pre-match screens are open
  MatchKind = options.Kind;
  ClockTick = 60;
  SetHalfLength(options.HalfLength);

  for (int t = 0; t < 2; ++t) MatchTeams[t].PlayStyle = DefaultPlayStyle;
  for (int t = 0; t < 2; ++t)
    // A played-back match takes the people's sheets from the recording.
    if (Controls[t].ControllerType != ctComputer && !PlayingBack())
      show.TeamScreen(t, false, MatchTeams[t], SubsLeft[t]);
  for (int t = 0; t < 2; ++t)
    MatchTeams[t].SkillFactor =
        static_cast<uint8_t>(Controls[t].ControllerType == ctComputer ? Controls[t].SkillFactor : 100);

  KitChanged = show.PaintKits();
  LoadMatchTactics();
  show.ColourFigures();
  DeriveAttributes();
  show.BuildScorePage();
  show.DownloadTextures();

  SubsLeft[0] = SubsLeft[1] = 2;
  PossessionTime[0] = PossessionTime[1] = 3;
  Territory[0] = Territory[1] = Territory[2] = 2;
  for (auto& row : MatchStats) row[0] = row[1] = 0;

  ApplyJoystickButtons(options.Joy1Alternative, options.Joy2Alternative);
  PlaceActorsForMatch();
  show.ResetReplay();
  show.StartCrowd();
  show.DeleteHighlightFiles();
  NoteKickOffSheets();

  bool completed = RunMatchLoop();
  show.KeepWaitingHighlight();
  if (completed && MatchKind == mkWinnerNeeded && Score[0] == Score[1]) {
    show.ShowBanner("Golden goal - next goal wins !");
    // HalfLengthText keeps the normal half length, which is how TMatchMinute::Minute knows to
    // count on from 90.
    GoldenGoal = true;
    std::memcpy(ClockText, "00:00", 6);
    completed = RunMatchLoop();
    show.KeepWaitingHighlight();
  }
  result.Completed = completed;  // an abandoned match is written back all the same
  // The match as it ended, before the team set takes what it changed.
  result.FinalHash = MatchStateHash(CurrentMatch);
  NoteMatchEnd(result.FinalHash);

  show.StopCrowd();
  for (TTeam& team : MatchTeams) ApplySuspensions(team);
  // Kit pairs swapped for a clash are swapped back before the record is stored, or the team set
  // would keep the change.
  if (KitChanged) ExchangeKitPairs(MatchTeams[1]);
  for (TTeam& team : MatchTeams)
    for (TPlayerEntry& e : team.Squad) e.Speed = e.BaseSpeed;
  TeamSet[home] = MatchTeams[0];
  TeamSet[away] = MatchTeams[1];
  result.Home = home;
  result.Away = away;
  // When no save was asked for, SaveTeamSet is not called and the result counts as saved, so no
  // failure is reported.
  result.TeamSetSaved = !options.SaveTeamSet || SaveTeamSet();
  if (!result.TeamSetSaved) ReportUnsavedTeamSet();

  result.HomeGoals = Score[0];
  result.AwayGoals = Score[1];
  ResyncFrameClock();
  SetNormalPriority();
  return true;
}
