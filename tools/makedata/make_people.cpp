/*
 * Produces the bytes of the team, referee and options files. MakePeople calls one builder for each
 * file and passes the result to WriteDataFile. The team builder walks kTeams in order, copies the
 * fixed design of each team and fills its squad with generated people whose ratings follow from
 * team strength and role. The team and referee builders each carry one seeded generator and one
 * set of used names through their whole run, so the order and number of random draws decide the
 * output: one extra draw changes the people after it.
 */
#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>

#include "data/OptionsFile.h"
#include "data/TeamSet.h"

#include "tools/makedata/MakeData.h"
#include "tools/makedata/people_bytes.h"
#include "tools/makedata/people_data.h"
#include "tools/makedata/gfx_draw.h"
#include "tools/makedata/tactics_formations.h"

namespace makedata {

namespace {

// Pastes kc onto the four colour arguments, so KIT(Red, White, 0, White, Red) becomes KitDesign {
// kcRed, kcWhite, 0, kcWhite, kcRed }. The pattern stays a plain number, and a colour without a
// matching kc constant fails to compile.
#define KIT(shirt, pattern_colour, pattern, shorts, socks) \
  KitDesign { kc##shirt, kc##pattern_colour, pattern, kc##shorts, kc##socks }

// Kit: shirt, pattern colour (the sleeves of a plain shirt), pattern
// (0 plain, 1 stripes, 2 checks, 3 quarters, 4 hoops, 5 halves, 6 band on a
// body of the pattern colour), shorts, socks.
const std::vector<TeamDesign> kTeams = {
    {"Harrowfield Athletic", 92, 3, "433", KIT(Red, White, 0, White, Red), KIT(White, Navy, 0, Navy, White)},
    {"Kestrel Bay Rovers", 89, 2, "442", KIT(Royal, White, 4, White, Royal),
     KIT(Yellow, Navy, 0, Navy, Yellow)},
    {"Morlan City", 87, 2, "4231", KIT(Sky, White, 0, White, Sky), KIT(Black, Sky, 0, Black, Black)},
    {"Eastmere United", 85, 3, "442", KIT(Claret, Sky, 0, White, Claret), KIT(Sky, White, 0, Sky, Sky)},
    {"Vantry Town", 84, 2, "451", KIT(Yellow, Navy, 1, Navy, Yellow), KIT(Navy, Yellow, 0, Navy, Navy)},
    {"Caldor Wanderers", 82, 1, "532", KIT(White, Black, 5, Black, White),
     KIT(Orange, Black, 0, Black, Orange)},
    {"Brindlemoor FC", 81, 2, "433", KIT(Red, Navy, 1, Navy, Red), KIT(White, Navy, 4, White, Navy)},
    {"Oskerby Albion", 80, 4, "343", KIT(Orange, Black, 2, Black, Orange), KIT(Sky, White, 0, White, Sky)},
    {"Penhallow Harriers", 78, 2, "442", KIT(Purple, White, 3, White, Purple),
     KIT(Gold, Purple, 0, Purple, Gold)},
    {"Tarrin Valley", 77, 2, "41212", KIT(Gold, Maroon, 6, Maroon, Gold),
     KIT(White, Maroon, 0, White, Maroon)},
    {"Dunmarsh Rangers", 76, 1, "442", KIT(Navy, Sky, 0, Navy, Sky), KIT(Red, White, 0, White, Red)},
    {"Gellow Park", 75, 2, "4231", KIT(Pink, Black, 0, Black, Pink), KIT(Black, Pink, 0, Black, Black)},
    {"Stavebridge", 74, 3, "352", KIT(Black, Red, 1, Black, Red), KIT(White, Red, 0, White, White)},
    {"Larkspur Borough", 73, 2, "442", KIT(Gold, Black, 4, Black, Gold), KIT(White, Black, 0, Black, White)},
    {"Quenby Dynamo", 72, 2, "433", KIT(Royal, Yellow, 0, White, Royal),
     KIT(Yellow, Royal, 0, Royal, Yellow)},
    {"Redwater Saints", 71, 3, "442", KIT(Red, White, 5, Black, Red), KIT(Sky, Navy, 0, Navy, Sky)},
    {"Felsham Forest", 70, 1, "451", KIT(Cream, Maroon, 4, Maroon, Maroon), KIT(Sky, Maroon, 0, Sky, Sky)},
    {"Ambercombe", 69, 2, "4231", KIT(Orange, Navy, 0, Navy, Orange), KIT(White, Orange, 1, White, White)},
    {"Norrith Celtic", 68, 2, "442", KIT(Black, White, 4, White, Black),
     KIT(Yellow, Black, 0, Black, Yellow)},
    {"Whitlow Sporting", 67, 3, "343", KIT(White, Purple, 1, Purple, White),
     KIT(Purple, White, 0, Purple, Purple)},
    {"Corvain Olympic", 66, 2, "433", KIT(Sky, Navy, 3, Navy, Sky), KIT(Red, Navy, 0, Navy, Red)},
    {"Ironbrook", 65, 1, "532", KIT(Grey, Black, 0, Black, Grey), KIT(Yellow, Black, 6, Black, Yellow)},
    {"Sallowmere", 64, 2, "442", KIT(Teal, White, 0, White, Teal), KIT(White, Teal, 4, White, White)},
    {"Veltrup Athletic", 63, 2, "4231", KIT(Red, Yellow, 2, Red, Yellow), KIT(Navy, White, 0, White, Navy)},
    {"Hollin Green", 62, 1, "442", KIT(Sky, White, 5, White, Sky), KIT(Maroon, White, 0, Maroon, Maroon)},
    {"Marrowby United", 61, 3, "433", KIT(Claret, Sky, 4, White, Claret),
     KIT(White, Claret, 0, White, Claret)},
    {"Tollgate Rovers", 60, 2, "442", KIT(Orange, White, 2, White, Orange),
     KIT(Royal, White, 0, Royal, White)},
    {"Westerly Mariners", 59, 2, "451", KIT(White, Navy, 6, Navy, White), KIT(Red, Navy, 0, Navy, Red)},
    {"Real Ondria", 58, 4, "41212", KIT(White, Gold, 0, White, White), KIT(Purple, Gold, 0, Purple, Purple)},
    {"Brackwater Town", 57, 1, "532", KIT(Cream, Brown, 0, Brown, Cream), KIT(Navy, Cream, 1, Navy, Cream)},
    {"Silvergate", 56, 2, "442", KIT(Grey, Royal, 3, Royal, Grey), KIT(Red, Black, 0, Black, Red)},
    {"Thornvale Academicals", 55, 0, "352", KIT(Pink, Navy, 1, Navy, Pink), KIT(Navy, Pink, 0, Navy, Navy)},
};

#undef KIT

// Surnames are built from three syllable tables: a start, sometimes a
// middle, an end.
constexpr const char* kStarts[] = {"Bar",  "Cor", "Dal",  "Fen", "Gar", "Hol", "Jor", "Kel", "Lan",  "Mar",
                                   "Nor",  "Pel", "Quin", "Ros", "Sal", "Tor", "Val", "Wes", "Bren", "Cal",
                                   "Dun",  "Ew",  "Hask", "Ist", "Mor", "Ad",  "Bel", "Dor", "Elm",  "Fal",
                                   "Grim", "Har", "Ot",   "Rad", "Sev", "Tam", "Ul",  "Var", "Yar",  "Zel"};
constexpr const char* kMiddles[] = {"a", "e", "i", "o", "an", "el", "in", "or", "ar", "u"};
// Pick takes its range from the table's length, so adding or removing a syllable changes the
// generated names even though the seeds stay the same.
constexpr const char* kEnds[] = {"son", "ley",  "ton", "vic", "ard", "ick",   "ell",  "ski", "mo",
                                 "as",  "en",   "ez",  "ri",  "ov",  "berg",  "stad", "ini", "wick",
                                 "by",  "more", "ros", "dal", "sen", "quist", "tti",  "nak"};
// One character is one initial; Q, U, X, Y and Z are left out. As a string literal the array also
// holds a closing NUL, which PersonName excludes by subtracting 1 from sizeof.
constexpr const char kInitials[] = "ABCDEFGHIJKLMNOPRSTVW";

// lo .. hi inclusive.
int Between(gfx::ArtRandom& rng, int lo, int hi) { return lo + rng.Below(hi - lo + 1); }

// N is deduced from the array reference, so the index range follows the table's size. A plain
// pointer would not match this parameter.
template <typename T, size_t N>
const T& Pick(gfx::ArtRandom& rng, const T (&table)[N]) {
  return table[rng.Below(static_cast<int>(N))];
}

// The middle syllable appears in about one surname in three: "Mar" and "ski" give "Marski", or
// "Maranski" when "an" falls between them.
std::string Surname(gfx::ArtRandom& rng) {
  std::string s = Pick(rng, kStarts);
  if (rng.Below(3) == 0) s += Pick(rng, kMiddles);
  s += Pick(rng, kEnds);
  return s;
}

// "K.Marlow": an initial and a surname, at most 15 characters, unique within
// the names already given.
std::string PersonName(gfx::ArtRandom& rng, std::set<std::string>& used) {
  // Retries until a name is both short enough and new; there is no limit on attempts, so the
  // tables must offer far more names than one set needs. With the present syllables the longest
  // result is 13 characters (4 + 2 + 5 plus the initial and dot), so only duplicates cause a
  // retry.
  for (;;) {
    std::string name = std::string(1, kInitials[rng.Below(sizeof(kInitials) - 1)]) + "." + Surname(rng);
    // The length test comes first, so a name that is too long never enters the set. The second
    // member of insert's result is false for a duplicate.
    if (name.size() <= 15 && used.insert(name).second) return name;
  }
}

// Skin first, hair second; dark hair is common, fair and grey hair rare.
void PersonColours(gfx::ArtRandom& rng, int& skin, int& hair) {
  skin = pal::kSkinFirst + rng.Below(pal::kSkinCount);
  // The weights must add up to 21, the bound of the draw below; with a smaller sum the loop could
  // run past the end of the table.
  constexpr int kHairWeights[pal::kHairCount] = {6, 5, 4, 2, 1, 1, 1, 1};  // black .. grey
  int pick = rng.Below(21);
  // Walks the weights, subtracting each one passed. A pick of 12 becomes 6 after the first weight
  // and 1 after the second, which is below 4, so h ends at 2.
  int h = 0;
  while (pick >= kHairWeights[h]) pick -= kHairWeights[h++];
  hair = pal::kHairFirst + h;
}

// Both ends are inclusive. The lower bound does real work: a keeper of level 60 has a shooting
// base of 60 - 20 = 40, which is raised to 50.
int Rating(int value) { return std::clamp(value, 50, 100); }

// Rating offsets from the team's strength, by role:
// control, speed, keeping, shooting, passing, tackling.
struct RoleProfile {
  int ctrl, speed, keep, shoot, pass, tack;
};
// Indexed by the numeric value of SquadRole, so the rows must stay in the order of that enum.
constexpr RoleProfile kProfiles[4] = {
    {-15, -12, 6, -30, -12, -25},  // keeper
    {-6, -3, 0, -18, -6, 6},       // defender
    {3, 0, 0, -4, 6, -2},          // midfielder
    {4, 4, 0, 7, -4, -16},         // forward
};

// Keeps the low eight bits and does not clamp, so 256 would become 0. Values must already be in
// range when they get here.
uint8_t Byte(int value) { return static_cast<uint8_t>(value & 0xFF); }

// Fills one squad entry. Each of the six ratings takes exactly one draw whatever the role, so
// changing a player's role does not shift the random sequence for later players.
void WritePlayer(TPlayerEntry& entry, const std::string& name, int skin, int hair, SquadRole role, int level,
                 gfx::ArtRandom& rng) {
  // The offset is scaled before the spread is added, and the division truncates towards zero: a
  // forward's tackling offset of -16 becomes -10, so level 80 gives 65 to 75.
  const RoleProfile& p = kProfiles[static_cast<int>(role)];
  // Two thirds of the role's bias plus a little spread keeps the best teams
  // off the top of the scale and the weakest off the bottom.
  auto vary = [&](int offset) { return Byte(Rating(level + offset * 2 / 3 + Between(rng, -5, 5))); };
  SetShortString(entry.Name, sizeof entry.Name, name);
  entry.Colour1 = Byte(skin);
  entry.Colour2 = Byte(hair);
  entry.Ctrl = vary(p.ctrl);
  entry.Speed = vary(p.speed);
  // Only keepers can keep: outfield players stay at the bottom of the scale.
  entry.Keep = role == SquadRole::Keeper ? Byte(Rating(std::max(level + p.keep, 64) + Between(rng, -4, 4)))
                                         : Byte(Rating(50 + rng.Below(8)));
  entry.Shoot = vary(p.shoot);
  entry.Pass = vary(p.pass);
  entry.Tack = vary(p.tack);
  entry.BaseSpeed = entry.Speed;  // what SPEED returns to after a match
}

// Kit 1 or kit 2: the five bytes of the kit pair fields.
void WriteKit(TTeam& team, int kit, const KitDesign& k) {
  (kit == 0 ? team.Kit1Shirt : team.Kit2Shirt) = kKitIndex[k.shirt];
  (kit == 0 ? team.Kit1Second : team.Kit2Second) = kKitIndex[k.shorts];
  (kit == 0 ? team.Kit1PatternColour : team.Kit2PatternColour) = kKitIndex[k.pattern_colour];
  (kit == 0 ? team.Kit1Fourth : team.Kit2Fourth) = kKitIndex[k.socks];
  (kit == 0 ? team.Kit1Pattern : team.Kit2Pattern) = Byte(k.pattern);
}

// Copies the records' memory as it stands, so the file layout is the struct layout, including byte
// order and any padding. Record must be trivially copyable, and changing its fields changes the
// file format.
template <typename Record>
std::vector<uint8_t> RecordBytes(const std::vector<Record>& records) {
  std::vector<uint8_t> bytes(records.size() * sizeof(Record));
  // An empty vector's data pointer may be null, which memcpy must not be given even for a length
  // of zero.
  if (!bytes.empty()) std::memcpy(bytes.data(), records.data(), bytes.size());
  return bytes;
}

}  // namespace

// Returns a reference to the table itself, in the same order as the records of BuildTeamSet, so an
// index into one fits the other. The table is a global vector built at start-up and should not be
// read from another source file's static initialisers.
const std::vector<TeamDesign>& TeamDesigns() { return kTeams; }

// Returns 16 roles by squad position: the keeper, ten outfield starters from the formation, then
// five substitutes.
std::vector<SquadRole> SquadRoles(const std::string& tactics) {
  std::vector<SquadRole> roles = {SquadRole::Keeper};
  // A tactics name that is not found yields null, and the loop then falls back to four defenders,
  // four midfielders and two forwards.
  const Formation* f = FindFormation(tactics);
  for (int i = 0; i < 10; ++i) {
    const Line line = f ? f->roles[i].line : (i < 4 ? Line::Defence : i < 8 ? Line::Midfield : Line::Attack);
    roles.push_back(line == Line::Defence    ? SquadRole::Defender
                    : line == Line::Midfield ? SquadRole::Midfielder
                                             : SquadRole::Forward);
  }
  // The bench is the same for every formation and takes positions 11 to 15, which BuildTeamSet
  // rates as the weaker players.
  for (SquadRole r : {SquadRole::Keeper, SquadRole::Defender, SquadRole::Midfielder, SquadRole::Midfielder,
                      SquadRole::Forward})
    roles.push_back(r);
  return roles;
}

std::vector<uint8_t> BuildTeamSet() {
  std::vector<TTeam> teams(kTeams.size());  // zeroed: reserved bytes and counters start at 0
  gfx::ArtRandom rng(0x67726173u);          // one fixed seed: the same squads every build
  std::set<std::string> used;
  // The generator and the used names carry over from team to team. Appending a team to kTeams
  // leaves the earlier records unchanged, while inserting one gives the teams after it different
  // people.
  for (size_t t = 0; t < kTeams.size(); ++t) {
    const TeamDesign& design = kTeams[t];
    TTeam& team = teams[t];
    SetShortString(team.Name, sizeof team.Name, design.name);
    // The kit number is zero-based: 0 fills the Kit1 fields and anything else the Kit2 fields.
    // Shorts go into the Second field and socks into the Fourth.
    WriteKit(team, 0, design.kit1);
    WriteKit(team, 1, design.kit2);
    const std::vector<SquadRole> roles = SquadRoles(design.tactics);
    // SquadSize must not exceed the 16 roles returned above. The level formula multiplies before
    // dividing to keep precision: strength 74 gives 60 + 19 * 28 / 37 = 74 for a starter and 70 on
    // the bench.
    for (int e = 0; e < SquadSize; ++e) {
      int skin, hair;
      PersonColours(rng, skin, hair);
      // Team strengths 55..92 become starter levels 60..88; the bench is a
      // little weaker.
      const int level = 60 + (design.strength - 55) * 28 / 37 - (e >= 11 ? 4 : 0);
      WritePlayer(team.Squad[e], PersonName(rng, used), skin, hair, roles[static_cast<size_t>(e)], level,
                  rng);
    }
    team.PlayStyle = Byte(design.play_style);
    SetShortString(team.Tactics, sizeof team.Tactics, design.tactics);
  }
  return RecordBytes(teams);
}

// Referees reuse the team record, with one squad entry each, so RefereeCount must fit within the
// squad array. Fields not set here keep their initial zeros. The set of used names is separate
// from the one for players, so a referee may share a player's name.
std::vector<uint8_t> BuildReferees() {
  std::vector<TTeam> record(1);
  SetShortString(record[0].Name, sizeof record[0].Name, "Referees");
  gfx::ArtRandom rng(0x72656673u);
  std::set<std::string> used;
  for (int i = 0; i < RefereeCount; ++i) {
    int skin, hair;
    PersonColours(rng, skin, hair);
    // From lenient to strict: byte 24 is the chance (percent) that a card
    // offence is punished; byte 23 with it sets how far from the ball a
    // tackle counts as reckless (23 + (100 - 24) / 2 grows from 77 to 102).
    TPlayerEntry& referee = record[0].Squad[i];
    SetShortString(referee.Name, sizeof referee.Name, PersonName(rng, used));
    referee.Colour1 = Byte(skin);
    referee.Colour2 = Byte(hair);
    // Index 0 gives 40 here and 25 in Speed, index 15 gives 95 and 85. In between the division
    // truncates: index 8 gives 69 and 57.
    referee.Ctrl = Byte(40 + i * 55 / 15);
    referee.Speed = Byte(25 + i * 60 / 15);
    referee.BaseSpeed = referee.Speed;
  }
  return RecordBytes(record);
}

std::vector<uint8_t> BuildOptions() {
  // The array starts uninitialised, so the result relies on EncodeOptions setting all
  // OptionsFileSize bytes.
  uint8_t bytes[OptionsFileSize];
  EncodeOptions(ShippedOptions(), bytes);
  // The braces select the vector's iterator-range constructor, because pointers cannot convert to
  // uint8_t list elements; the bytes are copied out before the local array goes away.
  return {std::begin(bytes), std::end(bytes)};
}

// The team and options files are written with player_file set, while the referee file leaves that
// argument at its default.
void MakePeople(const Options& options) {
  WriteDataFile(options, "Team Data/default.tdt", BuildTeamSet(), /*player_file=*/true);
  WriteDataFile(options, "sys/referee.dat", BuildReferees());
  WriteDataFile(options, "sys/soccer.opt", BuildOptions(), /*player_file=*/true);
}

}  // namespace makedata
