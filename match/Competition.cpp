/*
 * Builds leagues and cups, plays their computer fixtures, derives tables and scorers from the
 * results, and turns a competition into file bytes and back. NewCompetition lays out the rounds;
 * PlayRound then takes each computer fixture through PrepareFixture, a headless run and
 * RecordFixture, and AdvanceRound moves on once nothing in the round is left unplayed. Matches
 * work on the global TeamSet, so a fixture's prepare, play and record steps must follow one
 * another in that order. Random numbers come from SeedState alone, so the order of draws is part
 * of the behaviour. Encoding and decoding share CompetitionSound as their test of a usable state.
 */
#include "match/Competition.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/Crc32.h"
#include "base/LittleEndian.h"
#include "match/MatchRecording.h"
#include "platform/Files.h"
#include "sim/World.h"

namespace {

constexpr uint8_t Magic[4] = {'G', 'V', 'C', 'S'};
// Absolute offsets that only the decoder indexes by; EncodeCompetition appends its fields in
// sequence. Moving or widening a field therefore means changing both, and the file version with
// them.
constexpr size_t VersionAt = 4, SimVersionAt = 6, KindAt = 10, TeamsAt = 11, RoundAt = 12, RoundsAt = 13,
                 SeedStateAt = 14, PitchAt = 22, HalfLengthAt = 38, ButtonsAt = 50, SavedAtAt = 51, EntriesAt = 59;
constexpr size_t HalfLengthChars = HalfLengthTextSize - 1;
// Ties the text size defined elsewhere to the fixed layout: 38 + 1 length byte + 11 characters =
// 50, and 51 + 8 = 59. A longer half-length text stops the build instead of shifting the fields
// after it.
static_assert(HalfLengthAt + 1 + HalfLengthChars == ButtonsAt && SavedAtAt + 8 == EntriesAt);
constexpr uint8_t Joy1AlternativeBit = 1, Joy2AlternativeBit = 2;
constexpr uint8_t PlayedBit = 1, CompletedBit = 2, GoldenBit = 4, LevelAtLimitBit = 8;
// A fixture is home, away, seed, flags, two scores and a goal count, 14 bytes in all. A goal is
// side, squad index, a two-byte minute and a 16-byte name, 20 bytes.
constexpr size_t FixtureBytes = 1 + 1 + 8 + 1 + 1 + 1 + 1, GoalBytes = 20;
constexpr size_t MaxFixturesInRound = MaxCupTeams / 2;
// The goal count is a single byte in the file, so RecordFixture cuts longer lists to this.
constexpr size_t MaxGoals = 255;
// A save is never larger than this: every team, every round as full as it
// can be, every fixture with all its goals.
constexpr size_t MaxCompetitionFileBytes =
    EntriesAt + MaxCupTeams * (2 + sizeof(TTeam)) + 255 * (1 + MaxFixturesInRound * (FixtureBytes + MaxGoals * GoalBytes)) + 4;

// Golden-goal time beyond the normal end before a level cup tie is cut off.
constexpr int64_t GoldenGoalLimitFrames = int64_t{60} * 60 * 20;

// Gives a value from 0 to n - 1 and moves the state on by one step; n must not be zero.
uint64_t DrawFrom(uint64_t& state, uint64_t n) { return NextSeedFrom(state) % n; }

}  // namespace

// The pointer goes into c.Entries, so it is good only until that vector grows or is replaced.
const TCompetitionEntry* EntryOf(const TCompetition& c, uint8_t team) {
  for (const TCompetitionEntry& e : c.Entries)
    if (e.Team == team) return &e;
  return nullptr;
}

namespace {

TCompetitionEntry* EntryOf(TCompetition& c, uint8_t team) {
  // Casting const away is allowed here because c itself came in as a mutable reference.
  return const_cast<TCompetitionEntry*>(EntryOf(std::as_const(c), team));
}

// A kind that is neither league nor cup fits no size, so this check also rejects unknown kinds
// read from a file.
bool SizeFits(uint8_t kind, size_t n) {
  if (kind == ckLeague) return n >= MinLeagueTeams && n <= MaxLeagueTeams;
  return kind == ckCup && n >= MinCupTeams && n <= MaxCupTeams;
}

// A count that is already a power of two is returned as it is: 8 gives 8, 5 gives 8.
size_t Power2AtLeast(size_t n) {
  size_t p = 1;
  while (p < n) p *= 2;
  return p;
}

TFixture MakeFixture(uint8_t home, uint8_t away, uint64_t& seeds) {
  TFixture f;
  f.Home = home;
  f.Away = away;
  if (away == ByeTeam) {
    // A bye counts as played from the start, so AdvanceRound does not wait for it. It draws no
    // seed, which means the number of byes affects where the seed state stands afterwards.
    f.Played = f.Completed = true;
  } else {
    f.Seed = NextSeedFrom(seeds);
  }
  return f;
}

// The first round of a cup: the teams in drawn order, the byes spread over
// the bracket so that bye teams do not all meet in the second round.
std::vector<TFixture> CupDraw(const std::vector<TCompetitionEntry>& entries, uint64_t& seeds) {
  std::vector<uint8_t> order;
  for (const TCompetitionEntry& e : entries) order.push_back(e.Team);
  // A Fisher-Yates shuffle from the back: place i - 1 swaps with one of the first i places. It
  // uses up size - 1 draws before the first fixture seed is taken, and swapping those two stages
  // would change every cup made from a given seed.
  for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[DrawFrom(seeds, i)]);
  // With 6 teams the bracket has 8 places, so 4 ties and 2 byes. There are always fewer byes than
  // ties, because the team count is above half the bracket.
  const size_t ties = Power2AtLeast(order.size()) / 2, byes = 2 * ties - order.size();
  std::vector<TFixture> round;
  size_t next = 0;
  for (size_t k = 0; k < ties; ++k) {
    // Tie k gets a bye where the running share of byes passes a whole number. For 4 ties and 2
    // byes the share goes 0, 1, 1, 2, so ties 1 and 3 are byes and each second-round pairing has
    // one team coming from a bye.
    const bool bye = (k + 1) * byes / ties > k * byes / ties;
    const uint8_t home = order[next++];
    // Real ties take two teams and byes one, which uses up the order exactly: 2 + 1 + 2 + 1 = 6 in
    // the example.
    const uint8_t away = bye ? ByeTeam : order[next++];
    round.push_back(MakeFixture(home, away, seeds));
  }
  return round;
}

// Squad -1 stands for an own goal; other values must be usable as an index into the squad.
bool ValidGoal(const TFixtureGoal& g) { return g.Side <= 1 && g.Squad >= -1 && g.Squad < SquadSize; }

// Everything the file can hold and the game can continue from.
bool CompetitionSound(const TCompetition& c) {
  const size_t n = c.Entries.size();
  // Round may equal the number of rounds, which is how a finished competition looks. A zero
  // character inside the half length is refused because the file pads that text with zeros.
  if (!SizeFits(c.Kind, n) || c.Rounds.size() > 255 || c.Round > c.Rounds.size() ||
      c.Options.HalfLength.size() > HalfLengthChars || c.Options.HalfLength.find('\0') != std::string::npos)
    return false;
  for (size_t i = 0; i < n; ++i) {
    const TCompetitionEntry& e = c.Entries[i];
    // The limit is MaxTeams and not TeamCount, since a save may come from a larger team set than
    // the one loaded; PrepareFixture raises TeamCount when needed.
    if (e.Team >= MaxTeams || e.Controller < ctKeys1 || e.Controller > ctComputer) return false;
    for (size_t j = 0; j < i; ++j)
      if (c.Entries[j].Team == e.Team) return false;
  }
  for (size_t r = 0; r < c.Rounds.size(); ++r) {
    const auto& round = c.Rounds[r];
    if (round.empty() || round.size() > MaxFixturesInRound) return false;
    for (const TFixture& f : round) {
      const bool bye = f.Bye();
      // Both sides must be entered and different. A bye has no away entry to look up, belongs to
      // cups only and must already be marked played, as MakeFixture leaves it.
      if (!EntryOf(c, f.Home) || f.Home == f.Away || (!bye && !EntryOf(c, f.Away)) || (bye && !f.Played) ||
          (bye && c.Kind != ckCup) || f.Goals.size() > MaxGoals ||
          !std::all_of(f.Goals.begin(), f.Goals.end(), ValidGoal))
        return false;
      // Rounds before the current one are whole; none after it has begun.
      if ((r < c.Round && !f.Played) || (r > c.Round && f.Played && !bye)) return false;
    }
  }
  return true;
}

uint32_t Get32(const uint8_t* at) { return static_cast<uint32_t>(GetLittleEndian(at, 4)); }

// Appends the low bytes of v; bytes may be at most 8, the size of the local buffer.
void PutField(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  uint8_t field[8];
  PutLittleEndian(field, v, bytes);
  out.insert(out.end(), field, field + bytes);
}

// Reads forward through the file, never past its end.
struct TReader {
  std::span<const uint8_t> Bytes;
  size_t At = 0;
  // Once set it stays set, so a long run of reads can be made first and this flag checked once at
  // the end.
  bool Short = false;
  const uint8_t* Take(size_t n) {
    // At never exceeds the size, so the subtraction cannot wrap. A failed read leaves At where it
    // was.
    if (Short || Bytes.size() - At < n) {
      Short = true;
      return nullptr;
    }
    const uint8_t* p = Bytes.data() + At;
    At += n;
    return p;
  }
  uint64_t Field(int bytes) {
    const uint8_t* p = Take(static_cast<size_t>(bytes));
    // A read past the end gives 0, which also makes a goal count read there 0, so nothing more is
    // allocated for it.
    return p ? GetLittleEndian(p, bytes) : 0;
  }
};

std::string TeamName(uint8_t team) {
  // The range test keeps the index inside TeamSet, so reports can pass ByeTeam here without a
  // check of their own.
  if (team == ByeTeam || team >= MaxTeams) return "(bye)";
  return ShortString(TeamSet[team].Name, sizeof TeamSet[team].Name);
}

}  // namespace

// The count of ties includes byes. A cup of 32 goes through 16, 8, 4, 2 and 1 ties: Round 1, Round
// 2, Quarter-finals, Semi-finals, Final.
std::string CupRoundName(size_t round, size_t ties) {
  if (ties == 1) return "Final";
  if (ties == 2) return "Semi-finals";
  if (ties == 4) return "Quarter-finals";
  return "Round " + std::to_string(round + 1);
}

bool NewCompetition(TCompetition& c, uint8_t kind, std::span<const uint8_t> teams,
                    const TCompetitionOptions& options, uint64_t seed) {
  if (!SizeFits(kind, teams.size()) || options.HalfLength.size() > HalfLengthChars) return false;
  // Built aside and moved into c at the end, so a refusal halfway through the teams leaves c
  // unchanged.
  TCompetition made;
  made.Kind = kind;
  made.Options = options;
  made.SeedState = seed;
  for (uint8_t t : teams) {
    // Entries made so far are searched too, so a team listed twice is refused.
    if (t >= TeamCount || EntryOf(made, t)) return false;
    made.Entries.push_back({t, ctComputer, TeamSet[t]});
  }
  if (kind == ckLeague) {
    // A league has all its fixtures and seeds from the start, drawn in round order. The schedule
    // speaks of positions, which the list of teams turns into team set indexes.
    for (const auto& pairs : LeagueSchedule(static_cast<int32_t>(teams.size()))) {
      std::vector<TFixture> round;
      for (const auto& [home, away] : pairs)
        round.push_back(MakeFixture(teams[home], teams[away], made.SeedState));
      made.Rounds.push_back(std::move(round));
    }
  } else {
    // Only the first cup round can be made now; AdvanceRound adds each later one when its teams
    // are known.
    made.Rounds.push_back(CupDraw(made.Entries, made.SeedState));
  }
  c = std::move(made);
  return true;
}

std::vector<std::vector<std::pair<uint8_t, uint8_t>>> LeagueSchedule(int32_t teams) {
  std::vector<std::vector<std::pair<uint8_t, uint8_t>>> rounds;
  if (teams < 2 || teams > MaxTeams) return rounds;
  // An odd count gets a slot that rests: whoever meets it sits the round out.
  const int32_t n = teams + (teams & 1), m = n - 1, fixed = m;
  // Positions 0..m-1 turn round the fixed one. Between two turning
  // positions the lower is at home when their sum is odd, which gives
  // each of them the same count of home matches; against the fixed one,
  // odd positions are at home, so nobody's counts differ by more than one.
  const auto oriented = [](int32_t a, int32_t b) {
    const int32_t lo = std::min(a, b), hi = std::max(a, b);
    return ((lo + hi) & 1) ? std::pair{lo, hi} : std::pair{hi, lo};
  };
  for (int32_t r = 0; r < m; ++r) {
    std::vector<std::pair<uint8_t, uint8_t>> round;
    const auto add = [&](std::pair<int32_t, int32_t> p) {
      // Drops the pair that holds the resting slot; with an even count nothing is dropped.
      if (p.first < teams && p.second < teams)
        round.emplace_back(static_cast<uint8_t>(p.first), static_cast<uint8_t>(p.second));
    };
    add((r & 1) ? std::pair{r, fixed} : std::pair{fixed, r});
    // Pairs the positions i steps either side of r. As m is odd, each pair of turning positions
    // comes up in just one round. Adding m before the remainder keeps the left-hand side from
    // going negative.
    for (int32_t i = 1; i < n / 2; ++i) add(oriented((r + i) % m, (r - i + m) % m));
    rounds.push_back(std::move(round));
  }
  // The second half: the same rounds with the grounds swapped.
  for (int32_t r = 0; r < m; ++r) {
    // A copy, not a reference: the first half must keep its grounds, and push_back may move the
    // rounds in memory.
    auto round = rounds[static_cast<size_t>(r)];
    for (auto& [home, away] : round) std::swap(home, away);
    rounds.push_back(std::move(round));
  }
  return rounds;
}

// The away side of a bye has no entry and is passed over, so a person's team with a bye still
// gives true. PlayRound tests Played first and so does not wait for it.
bool HumanFixture(const TCompetition& c, const TFixture& f) {
  for (uint8_t team : {f.Home, f.Away})
    if (const TCompetitionEntry* e = EntryOf(c, team); e && e->Controller != ctComputer) return true;
  return false;
}

// The counterpart of the copying in FixtureMatchOptions. An option added to competitions has to go
// into both, and into the encoder and decoder if a save is to keep it.
TCompetitionOptions CompetitionOptionsOf(const TMatchOptions& match) {
  TCompetitionOptions o;
  o.Pitch = match.Pitch;
  o.Wind = match.Wind;
  o.Referee = match.Referee;
  o.Skill = match.Skill;
  o.HalfLength = match.HalfLength;
  o.Joy1Alternative = match.Joy1Alternative;
  o.Joy2Alternative = match.Joy2Alternative;
  return o;
}

TMatchOptions FixtureMatchOptions(const TCompetition& c, const TFixture& f) {
  TMatchOptions o;
  o.Home = f.Home;
  o.Away = f.Away;
  // A cup tie needs a winner: PlayMatch goes on into golden goal. Both
  // kinds count bookings towards suspensions, as a friendly does not.
  o.Kind = c.Kind == ckCup ? mkWinnerNeeded : mkLeague;
  // A side without an entry keeps the default controller of TMatchOptions.
  if (const TCompetitionEntry* e = EntryOf(c, f.Home)) o.HomeController = e->Controller;
  if (const TCompetitionEntry* e = EntryOf(c, f.Away)) o.AwayController = e->Controller;
  o.Pitch = c.Options.Pitch;
  o.Wind = c.Options.Wind;
  o.Referee = c.Options.Referee;
  o.Skill = c.Options.Skill;
  o.HalfLength = c.Options.HalfLength;
  o.Joy1Alternative = c.Options.Joy1Alternative;
  o.Joy2Alternative = c.Options.Joy2Alternative;
  // The competition keeps its teams' state; the team set file is not its record.
  o.SaveTeamSet = false;
  o.Seed = f.Seed;
  return o;
}

int64_t CompetitionFrameLimit(const TCompetitionOptions& options) {
  // The clock stands at stoppages: three times the halves is past any end.
  return int64_t{HalfLengthFrames(options.HalfLength)} * 2 * 3 + GoldenGoalLimitFrames;
}

void PrepareFixture(const TCompetition& c, const TFixture& f) {
  for (uint8_t team : {f.Home, f.Away})
    if (const TCompetitionEntry* e = EntryOf(c, team)) {
      // Overwrites the slot, so whatever the team set held for this team before is gone. A bye
      // prepares the home side only.
      TeamSet[team] = e->Record;
      // A person's tactics screen does this for his side; the computer's
      // side must not field a suspended man either.
      if (e->Controller == ctComputer) BenchSuspendedStarters(TeamSet[team]);
      // A saved competition may name teams past the end of a smaller team set.
      TeamCount = std::max<int32_t>(TeamCount, team + 1);
    }
}

// Must run while TeamSet still holds the state the match left, before either team's slot is filled
// again. It works on the current round only, ignores an index out of range or a bye, and does not
// move the round on. Recording a fixture again replaces its earlier result.
void RecordFixture(TCompetition& c, size_t fixture, const TFixtureResult& result) {
  if (c.Round >= c.Rounds.size() || fixture >= c.Rounds[c.Round].size()) return;
  TFixture& f = c.Rounds[c.Round][fixture];
  if (f.Bye()) return;
  f.Played = true;
  f.Completed = result.Completed;
  f.Golden = result.Golden;
  f.HomeGoals = result.HomeGoals;
  f.AwayGoals = result.AwayGoals;
  // TieWinner decides a level tie from the score by itself; this flag is what the reports use to
  // explain it.
  f.LevelAtLimit = c.Kind == ckCup && f.HomeGoals == f.AwayGoals;
  f.Goals.assign(result.Goals.begin(),
                 result.Goals.begin() + static_cast<std::ptrdiff_t>(std::min(result.Goals.size(), MaxGoals)));
  for (TFixtureGoal& g : f.Goals)
    if (g.Squad >= 0) {
      // The squad is in the order it was played with, so the index still points at the scorer. An
      // own goal has no index and is left without a lookup.
      const TTeam& team = TeamSet[g.Side == 0 ? f.Home : f.Away];
      std::memcpy(g.Name, team.Squad[g.Squad].Name, sizeof g.Name);
    }
  // Taken back whole, so bookings and other changes carry into the team's next fixture.
  for (uint8_t team : {f.Home, f.Away})
    if (TCompetitionEntry* e = EntryOf(c, team)) e->Record = TeamSet[team];
}

TFixtureResult FixtureResultOf(const TMatchReport& report, bool golden) {
  TFixtureResult r;
  r.HomeGoals = report.Run.Result.HomeGoals;
  r.AwayGoals = report.Run.Result.AwayGoals;
  r.Completed = report.Run.Completed;
  r.Golden = golden;
  // The names stay zero here; RecordFixture fills them in from the team set. The minute is clamped
  // before it is narrowed, otherwise 65,536 would turn into 0.
  for (const TGoalRecord& g : report.Goals)
    r.Goals.push_back({g.Team, static_cast<int8_t>(g.SquadIndex),
                       static_cast<uint16_t>(std::clamp<int32_t>(g.Minute, 0, UINT16_MAX))});
  return r;
}

TFixtureResult FixtureResultOf(const TMatchResult& result, const TGoalLog& goals, bool golden) {
  TFixtureResult r;
  r.HomeGoals = result.HomeGoals;
  r.AwayGoals = result.AwayGoals;
  r.Completed = result.Completed;
  r.Golden = golden;
  // Only the first Count places of the log are read.
  for (int32_t k = 0; k < goals.Count; ++k) {
    const TLoggedGoal& g = goals.Goals[k];
    r.Goals.push_back({g.Side, g.Squad, static_cast<uint16_t>(std::clamp<int32_t>(g.Minute, 0, UINT16_MAX))});
  }
  return r;
}

int32_t PlayRound(TCompetition& c) {
  if (CompetitionOver(c)) return 0;
  int32_t waiting = 0;
  auto& round = c.Rounds[c.Round];
  for (size_t i = 0; i < round.size(); ++i) {
    // A copy, because RecordFixture writes to this same fixture. The round reference stays good
    // during the loop, as nothing adds a round until AdvanceRound below.
    const TFixture f = round[i];
    // Makes the call repeatable: after people's results are recorded, another call leaves finished
    // matches alone and moves the round on.
    if (f.Played) continue;
    if (HumanFixture(c, f)) {
      waiting += 1;
      continue;
    }
    PrepareFixture(c, f);
    THeadlessOptions o;
    o.Match = FixtureMatchOptions(c, f);
    o.Seed = f.Seed;
    o.MaxFrames = CompetitionFrameLimit(c.Options);
    const TMatchReport report = RunReportedMatch(o);
    // GoldenGoal is a global, so it is read straight after the run, before another match can
    // change it.
    RecordFixture(c, i, FixtureResultOf(report, GoldenGoal));
  }
  // A return of 0 means that nobody is waited for, not that the competition is over: the next
  // round may just have begun, and the next call plays it.
  if (waiting == 0) AdvanceRound(c);
  return waiting;
}

void AdvanceRound(TCompetition& c) {
  if (CompetitionOver(c)) return;
  const auto& round = c.Rounds[c.Round];
  if (!std::all_of(round.begin(), round.end(), [](const TFixture& f) { return f.Played; })) return;
  // From here the old round is reached through the reference, not through c.Round.
  c.Round = static_cast<uint8_t>(c.Round + 1);
  // A league already holds its next round. After a cup final nothing is added, so Round equals the
  // number of rounds and CompetitionOver turns true. The last test keeps a round that already
  // exists from being added twice.
  if (c.Kind != ckCup || round.size() < 2 || c.Round < c.Rounds.size()) return;
  // The winners of ties 2k and 2k + 1 meet, the first of them at home.
  std::vector<TFixture> next;
  // Seeds are drawn in bracket order. Four ties give two and then one, and since byes count as won
  // by their home team, later rounds contain none.
  for (size_t k = 0; k + 1 < round.size(); k += 2)
    next.push_back(MakeFixture(TieWinner(round[k]), TieWinner(round[k + 1]), c.SeedState));
  // This may move the rounds in memory and leave the round reference dangling, so it has to come
  // after its last use.
  c.Rounds.push_back(std::move(next));
}

// An empty competition without rounds also counts as over, which is why CupWinner tests for that
// separately.
bool CompetitionOver(const TCompetition& c) { return c.Round >= c.Rounds.size(); }

uint8_t TieWinner(const TFixture& f) {
  if (f.Bye()) return f.Home;
  if (!f.Played) return ByeTeam;
  // Level only when golden goal ran to the frame limit: the home side goes through.
  return f.AwayGoals > f.HomeGoals ? f.Away : f.Home;
}

uint8_t CupWinner(const TCompetition& c) {
  if (c.Kind != ckCup || !CompetitionOver(c) || c.Rounds.empty() || c.Rounds.back().size() != 1)
    return ByeTeam;
  return TieWinner(c.Rounds.back()[0]);
}

// The team index settles full equality, so with distinct teams there is one possible order and an
// unstable sort always gives the same table.
bool TableBefore(const TTableRow& a, const TTableRow& b) {
  if (a.Points != b.Points) return a.Points > b.Points;
  if (a.Difference() != b.Difference()) return a.Difference() > b.Difference();
  if (a.For != b.For) return a.For > b.For;
  return a.Team < b.Team;
}

// Worked out afresh from the fixtures at each call; no standings are stored that could drift from
// the results.
std::vector<TTableRow> LeagueTable(const TCompetition& c) {
  std::vector<TTableRow> table;
  for (const TCompetitionEntry& e : c.Entries) table.push_back({.Team = e.Team});
  // The pointers it returns stay good because the table gets no more rows after the loop above.
  const auto row = [&](uint8_t team) -> TTableRow* {
    for (TTableRow& r : table)
      if (r.Team == team) return &r;
    return nullptr;
  };
  for (const auto& round : c.Rounds)
    for (const TFixture& f : round) {
      if (!f.Played || f.Bye()) continue;
      TTableRow *home = row(f.Home), *away = row(f.Away);
      if (!home || !away) continue;
      const auto add = [](TTableRow& r, int32_t scored, int32_t conceded) {
        r.Played += 1;
        r.For += scored;
        r.Against += conceded;
        // Comparisons add 1 or 0. For a 2-1 result the home row gains a win and 3 points, the away
        // row a loss and none.
        r.Won += scored > conceded;
        r.Drawn += scored == conceded;
        r.Lost += scored < conceded;
        r.Points = r.Won * WinPoints + r.Drawn * DrawPoints;
      };
      add(*home, f.HomeGoals, f.AwayGoals);
      add(*away, f.AwayGoals, f.HomeGoals);
    }
  std::sort(table.begin(), table.end(), TableBefore);
  return table;
}

std::vector<TScorer> TopScorers(const TCompetition& c) {
  std::vector<TScorer> scorers;
  for (const auto& round : c.Rounds)
    for (const TFixture& f : round)
      for (const TFixtureGoal& g : f.Goals) {
        if (g.Squad < 0) continue;
        const uint8_t team = g.Side == 0 ? f.Home : f.Away;
        // Scorers are told apart by team and the whole 16-byte name field, not by squad index,
        // which can change between matches.
        auto it = std::find_if(scorers.begin(), scorers.end(), [&](const TScorer& s) {
          return s.Team == team && std::memcmp(s.Name, g.Name, sizeof s.Name) == 0;
        });
        if (it == scorers.end()) {
          // The insertion may move the vector, so the iterator is taken anew from its result.
          it = scorers.insert(scorers.end(), TScorer{.Team = team});
          std::memcpy(it->Name, g.Name, sizeof it->Name);
        }
        it->Goals += 1;
      }
  std::sort(scorers.begin(), scorers.end(), [](const TScorer& a, const TScorer& b) {
    if (a.Goals != b.Goals) return a.Goals > b.Goals;
    return a.Team != b.Team ? a.Team < b.Team : std::memcmp(a.Name, b.Name, sizeof a.Name) < 0;
  });
  return scorers;
}

const char* CompetitionFaultText(CompetitionFault fault) {
  switch (fault) {
    case CompetitionFault::None: return "sound";
    case CompetitionFault::Unreadable: return "cannot be read";
    case CompetitionFault::Short: return "cut short";
    case CompetitionFault::Foreign: return "not a saved competition";
    case CompetitionFault::OtherVersion: return "made by another version of the game";
    case CompetitionFault::OtherSimulation: return "made by another version of the simulation";
    // Leaves the switch for the final return, which also answers for a value outside the
    // enumeration.
    case CompetitionFault::Damaged: break;
  }
  return "damaged";
}

std::vector<uint8_t> EncodeCompetition(const TCompetition& c) {
  // Checked first so that the counts narrowed to one byte below are known to fit.
  if (!CompetitionSound(c)) return {};
  std::vector<uint8_t> out(Magic, Magic + sizeof Magic);
  PutField(out, CompetitionFileVersion, 2);
  PutField(out, MatchSimVersion, 4);
  out.insert(out.end(), {c.Kind, static_cast<uint8_t>(c.Entries.size()), c.Round,
                         static_cast<uint8_t>(c.Rounds.size())});
  PutField(out, c.SeedState, 8);
  for (int32_t v : {c.Options.Pitch, c.Options.Wind, c.Options.Referee, c.Options.Skill})
    PutField(out, static_cast<uint32_t>(v), 4);
  const std::string& half = c.Options.HalfLength;
  out.push_back(static_cast<uint8_t>(half.size()));
  out.insert(out.end(), half.begin(), half.end());
  out.insert(out.end(), HalfLengthChars - half.size(), 0);
  out.push_back(static_cast<uint8_t>((c.Options.Joy1Alternative ? Joy1AlternativeBit : 0) |
                                     (c.Options.Joy2Alternative ? Joy2AlternativeBit : 0)));
  PutField(out, c.SavedAt, 8);
  for (const TCompetitionEntry& e : c.Entries) out.insert(out.end(), {e.Team, e.Controller});
  for (const TCompetitionEntry& e : c.Entries) {
    // The record goes out as its raw bytes in memory, so any change to the layout of TTeam changes
    // the file format.
    const auto* at = reinterpret_cast<const uint8_t*>(&e.Record);
    out.insert(out.end(), at, at + sizeof e.Record);
  }
  for (const auto& round : c.Rounds) {
    out.push_back(static_cast<uint8_t>(round.size()));
    for (const TFixture& f : round) {
      out.insert(out.end(), {f.Home, f.Away});
      PutField(out, f.Seed, 8);
      out.push_back(static_cast<uint8_t>((f.Played ? PlayedBit : 0) | (f.Completed ? CompletedBit : 0) |
                                         (f.Golden ? GoldenBit : 0) | (f.LevelAtLimit ? LevelAtLimitBit : 0)));
      out.insert(out.end(), {f.HomeGoals, f.AwayGoals, static_cast<uint8_t>(f.Goals.size())});
      for (const TFixtureGoal& g : f.Goals) {
        // A squad index of -1 is stored as 255; the decoder's cast to a signed byte turns it back.
        out.insert(out.end(), {g.Side, static_cast<uint8_t>(g.Squad)});
        PutField(out, g.Minute, 2);
        out.insert(out.end(), std::begin(g.Name), std::end(g.Name));
      }
    }
  }
  // Has to come last, as it covers every byte written before it.
  PutField(out, Crc32(out.data(), out.size()), 4);
  return out;
}

CompetitionFault DecodeCompetition(std::span<const uint8_t> bytes, TCompetition& competition) {
  if (bytes.empty()) return CompetitionFault::Short;
  // Too little to tell: ours when what there is starts as ours does.
  if (std::memcmp(bytes.data(), Magic, std::min(bytes.size(), sizeof Magic)) != 0)
    return CompetitionFault::Foreign;
  // The version is judged before the full header length, so a file of another version is named as
  // such even when it is shorter than this layout.
  if (bytes.size() < VersionAt + 2) return CompetitionFault::Short;
  if (GetLittleEndian(bytes.data() + VersionAt, 2) != CompetitionFileVersion)
    return CompetitionFault::OtherVersion;
  if (bytes.size() < EntriesAt + 4) return CompetitionFault::Short;

  // The reader is given everything but the four checksum bytes and starts behind the version,
  // which is already checked.
  TReader in{bytes.first(bytes.size() - 4), SimVersionAt};
  const uint32_t sim_version = static_cast<uint32_t>(in.Field(4));
  TCompetition c;
  // Cannot be null: at least 63 bytes are there, and the reader sees 59 of them. Offsets into head
  // are relative to KindAt, so the team count is at 11 - 10 = 1.
  const uint8_t* head = in.Take(EntriesAt - KindAt);
  c.Kind = head[KindAt - KindAt];
  const uint8_t teams = head[TeamsAt - KindAt];
  c.Round = head[RoundAt - KindAt];
  const uint8_t rounds = head[RoundsAt - KindAt];
  c.SeedState = GetLittleEndian(head + SeedStateAt - KindAt, 8);
  int32_t* values[] = {&c.Options.Pitch, &c.Options.Wind, &c.Options.Referee, &c.Options.Skill};
  for (int i = 0; i < 4; ++i)
    *values[i] = static_cast<int32_t>(Get32(head + PitchAt - KindAt + 4 * static_cast<size_t>(i)));
  const uint8_t length = head[HalfLengthAt - KindAt];
  const uint8_t* text = head + HalfLengthAt - KindAt + 1;
  const uint8_t buttons = head[ButtonsAt - KindAt];
  c.SavedAt = GetLittleEndian(head + SavedAtAt - KindAt, 8);
  // Padding that is not zero and unknown button bits are faults too. The team count is checked
  // here, before it is used to size the entries.
  bool sound = length <= HalfLengthChars &&
               std::all_of(text + std::min<size_t>(length, HalfLengthChars), text + HalfLengthChars,
                           [](uint8_t b) { return b == 0; }) &&
               (buttons & ~(Joy1AlternativeBit | Joy2AlternativeBit)) == 0 && SizeFits(c.Kind, teams);
  if (sound) c.Options.HalfLength.assign(reinterpret_cast<const char*>(text), length);
  c.Options.Joy1Alternative = (buttons & Joy1AlternativeBit) != 0;
  c.Options.Joy2Alternative = (buttons & Joy2AlternativeBit) != 0;

  // A bad header skips the body but does not return yet, because the checksum and simulation
  // version below decide which fault is reported.
  if (sound) {
    c.Entries.resize(teams);
    // Two passes, since the file lists all teams and controllers first and the records after them.
    for (TCompetitionEntry& e : c.Entries) {
      e.Team = static_cast<uint8_t>(in.Field(1));
      e.Controller = static_cast<uint8_t>(in.Field(1));
    }
    for (TCompetitionEntry& e : c.Entries)
      if (const uint8_t* p = in.Take(sizeof e.Record)) std::memcpy(&e.Record, p, sizeof e.Record);
    for (uint8_t r = 0; r < rounds && sound && !in.Short; ++r) {
      const uint8_t fixtures = static_cast<uint8_t>(in.Field(1));
      sound = fixtures >= 1 && fixtures <= MaxFixturesInRound;
      // Left empty on a bad count; the outer loop then stops at its next test.
      std::vector<TFixture> round(sound ? fixtures : 0);
      for (TFixture& f : round) {
        f.Home = static_cast<uint8_t>(in.Field(1));
        f.Away = static_cast<uint8_t>(in.Field(1));
        f.Seed = in.Field(8);
        const auto flags = static_cast<uint8_t>(in.Field(1));
        sound = sound && (flags & ~(PlayedBit | CompletedBit | GoldenBit | LevelAtLimitBit)) == 0;
        f.Played = flags & PlayedBit, f.Completed = flags & CompletedBit, f.Golden = flags & GoldenBit;
        f.LevelAtLimit = flags & LevelAtLimitBit;
        f.HomeGoals = static_cast<uint8_t>(in.Field(1));
        f.AwayGoals = static_cast<uint8_t>(in.Field(1));
        // The count is one byte, so a damaged file can ask for at most 255 goals per fixture.
        f.Goals.resize(in.Field(1));
        for (TFixtureGoal& g : f.Goals) {
          g.Side = static_cast<uint8_t>(in.Field(1));
          g.Squad = static_cast<int8_t>(in.Field(1));
          g.Minute = static_cast<uint16_t>(in.Field(2));
          if (const uint8_t* p = in.Take(sizeof g.Name)) std::memcpy(g.Name, p, sizeof g.Name);
        }
      }
      c.Rounds.push_back(std::move(round));
    }
  }
  const bool crc_sound = Get32(bytes.data() + bytes.size() - 4) == Crc32(bytes.data(), bytes.size() - 4);
  // A file that runs out before its counts say is cut short, unless its
  // checksum says the counts themselves are damaged.
  if (in.Short) return crc_sound ? CompetitionFault::Damaged : CompetitionFault::Short;
  if (!crc_sound) return CompetitionFault::Damaged;
  // Looked at only once the checksum holds, so a damaged version field is not mistaken for another
  // simulation.
  if (sim_version != MatchSimVersion) return CompetitionFault::OtherSimulation;
  // Bytes left over after the last round are a fault as well. CompetitionSound then tests what
  // single fields cannot show, such as teams entered twice or results in rounds yet to come.
  if (!sound || in.At != in.Bytes.size() || !CompetitionSound(c)) return CompetitionFault::Damaged;
  competition = std::move(c);
  return CompetitionFault::None;
}

bool WriteCompetition(const std::string& game_name, const TCompetition& c) {
  const std::vector<uint8_t> bytes = EncodeCompetition(c);
  // An unsound competition encodes to nothing, and the file already there is then left untouched.
  return !bytes.empty() && plat::WriteFileReplacing(game_name, bytes.data(), bytes.size());
}

CompetitionFault ReadCompetition(const std::string& game_name, TCompetition& c) {
  // A byte past the largest save is enough to tell a file too long.
  const auto size = plat::GameFileSize(game_name);
  if (!size) return CompetitionFault::Unreadable;
  // Checked before loading, so an oversized file is not read into memory. With 771-byte team
  // records the limit comes to 20,890,174 bytes.
  if (*size > MaxCompetitionFileBytes) return CompetitionFault::Damaged;
  const auto bytes = plat::ReadWholeFile(game_name);
  if (!bytes) return CompetitionFault::Unreadable;
  return DecodeCompetition(*bytes, c);
}

std::vector<TSavedCompetition> ListSavedCompetitions() {
  std::vector<TSavedCompetition> list;
  for (const std::string& name : plat::FindFiles(std::string(CompetitionFolder) + "*.gvc")) {
    TSavedCompetition e;
    e.Name = name;
    // A file that fails stays in the list with its fault and an empty competition.
    e.Fault = ReadCompetition(CompetitionFolder + name, e.Competition);
    list.push_back(std::move(e));
  }
  std::sort(list.begin(), list.end(), [](const TSavedCompetition& a, const TSavedCompetition& b) {
    // Sound files come first and then by time, so an unknown time of 0 puts one behind the dated
    // ones. The name settles equal times and orders the faulty files.
    const bool ga = a.Fault == CompetitionFault::None, gb = b.Fault == CompetitionFault::None;
    if (ga != gb) return ga;
    if (ga && a.Competition.SavedAt != b.Competition.SavedAt) return a.Competition.SavedAt > b.Competition.SavedAt;
    return a.Name < b.Name;
  });
  return list;
}

std::string SavedCompetitionLine(const TSavedCompetition& saved) {
  if (saved.Fault != CompetitionFault::None) return saved.Name + ": " + CompetitionFaultText(saved.Fault);
  const TCompetition& c = saved.Competition;
  std::string line = std::string(c.Kind == ckLeague ? "League" : "Cup") + " of " +
                     std::to_string(c.Entries.size()) + " teams, ";
  // Must come before the lines below, which index Rounds by Round: once over, that index is one
  // past the end.
  if (CompetitionOver(c)) return line + "over";
  if (c.Kind == ckCup) return line + CupRoundName(c.Round, c.Rounds[c.Round].size());
  return line + "round " + std::to_string(c.Round + 1) + " of " + std::to_string(c.Rounds.size());
}

std::string TableText(const std::vector<TTableRow>& table) {
  std::string out = "Pos Team                      P   W   D   L   F   A   GD  Pts\n";
  char line[160];
  for (size_t i = 0; i < table.size(); ++i) {
    const TTableRow& r = table[i];
    // The widths match the heading above. A longer name is not cut at 24 characters but pushes its
    // row to the right, and the plus flag prints an even goal difference as +0.
    std::snprintf(line, sizeof line, "%3zu %-24s %3d %3d %3d %3d %3d %3d %+4d %4d\n", i + 1,
                  TeamName(r.Team).c_str(), r.Played, r.Won, r.Drawn, r.Lost, r.For, r.Against, r.Difference(),
                  r.Points);
    out += line;
  }
  return out;
}

std::string TableJson(const std::vector<TTableRow>& table) {
  std::string out = "{\"table\":[";
  for (size_t i = 0; i < table.size(); ++i) {
    const TTableRow& r = table[i];
    if (i) out += ",";
    // The position is not written; a row's place in the array gives it.
    out += "{\"team\":" + JsonString(TeamName(r.Team)) + ",\"index\":" + std::to_string(r.Team) +
           ",\"played\":" + std::to_string(r.Played) + ",\"won\":" + std::to_string(r.Won) +
           ",\"drawn\":" + std::to_string(r.Drawn) + ",\"lost\":" + std::to_string(r.Lost) +
           ",\"for\":" + std::to_string(r.For) + ",\"against\":" + std::to_string(r.Against) +
           ",\"difference\":" + std::to_string(r.Difference()) + ",\"points\":" + std::to_string(r.Points) + "}";
  }
  return out + "]}";
}

std::string CupText(const TCompetition& c) {
  std::string out;
  for (size_t r = 0; r < c.Rounds.size(); ++r) {
    out += CupRoundName(r, c.Rounds[r].size()) + "\n";
    for (const TFixture& f : c.Rounds[r]) {
      if (f.Bye()) {
        out += "  " + TeamName(f.Home) + " (bye)\n";
        continue;
      }
      out += "  " + TeamName(f.Home) + " " +
             (f.Played ? std::to_string(f.HomeGoals) + " - " + std::to_string(f.AwayGoals) : std::string("v")) +
             " " + TeamName(f.Away);
      // Tested before Golden, because a tie cut off at the limit has normally had golden-goal time
      // too and needs the fuller note.
      if (f.LevelAtLimit) out += "  (level after golden goal: home side through)";
      else if (f.Golden) out += "  (golden goal)";
      out += "\n";
    }
  }
  if (const uint8_t w = CupWinner(c); w != ByeTeam) out += "Winner: " + TeamName(w) + "\n";
  return out;
}

std::string CupJson(const TCompetition& c) {
  std::string out = "{\"rounds\":[";
  for (size_t r = 0; r < c.Rounds.size(); ++r) {
    if (r) out += ",";
    out += "{\"name\":" + JsonString(CupRoundName(r, c.Rounds[r].size())) + ",\"ties\":[";
    for (size_t k = 0; k < c.Rounds[r].size(); ++k) {
      const TFixture& f = c.Rounds[r][k];
      if (k) out += ",";
      out += "{\"home\":" + JsonString(TeamName(f.Home)) +
             ",\"away\":" + (f.Bye() ? std::string("null") : JsonString(TeamName(f.Away))) +
             ",\"bye\":" + (f.Bye() ? "true" : "false");
      // A bye or an unplayed tie has no score keys at all, so a reader must not expect them in
      // each tie.
      if (!f.Bye() && f.Played)
        out += ",\"score\":[" + std::to_string(f.HomeGoals) + "," + std::to_string(f.AwayGoals) +
               "],\"golden_goal\":" + (f.Golden ? "true" : "false") +
               ",\"level_at_limit\":" + (f.LevelAtLimit ? "true" : "false");
      // A bye names its home team at once; an unplayed tie gives null.
      const uint8_t w = TieWinner(f);
      out += ",\"through\":" + (w == ByeTeam ? std::string("null") : JsonString(TeamName(w))) + "}";
    }
    out += "]}";
  }
  const uint8_t w = CupWinner(c);
  return out + "],\"winner\":" + (w == ByeTeam ? std::string("null") : JsonString(TeamName(w))) + "}";
}
