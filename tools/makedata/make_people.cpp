#include <algorithm>
#include <set>

#include "platform/Win.h"
#include "tools/makedata/MakeData.h"
#include "tools/makedata/people_bytes.h"
#include "tools/makedata/people_data.h"
#include "tools/makedata/people_random.h"
#include "tools/makedata/tactics_formations.h"

namespace makedata {

namespace {

#define KIT(shirt, pattern_colour, pattern, shorts, socks) \
  KitDesign { kc##shirt, kc##pattern_colour, pattern, kc##shorts, kc##socks }

// Kit: shirt, pattern colour (the sleeves of a plain shirt), pattern
// (0 plain, 1 stripes, 2 checks, 3 quarters, 4 hoops, 5 halves, 6 band on a
// body of the pattern colour), shorts, socks.
const std::vector<TeamDesign> kTeams = {
    {"Harrowfield Athletic", 92, 3, "433", KIT(Red, White, 0, White, Red), KIT(White, Navy, 0, Navy, White)},
    {"Kestrel Bay Rovers", 89, 2, "442", KIT(Royal, White, 4, White, Royal), KIT(Yellow, Navy, 0, Navy, Yellow)},
    {"Morlan City", 87, 2, "4231", KIT(Sky, White, 0, White, Sky), KIT(Charcoal, Sky, 0, Charcoal, Charcoal)},
    {"Eastmere United", 85, 3, "442", KIT(Claret, Sky, 0, White, Claret), KIT(Sky, White, 0, Sky, Sky)},
    {"Vantry Town", 84, 2, "451", KIT(Yellow, Navy, 1, Navy, Yellow), KIT(Navy, Yellow, 0, Navy, Navy)},
    {"Caldor Wanderers", 82, 1, "532", KIT(White, Charcoal, 5, Charcoal, White), KIT(Orange, Charcoal, 0, Charcoal, Orange)},
    {"Brindlemoor FC", 81, 2, "433", KIT(Red, Navy, 1, Navy, Red), KIT(White, Navy, 4, White, Navy)},
    {"Oskerby Albion", 80, 4, "343", KIT(Orange, Charcoal, 2, Charcoal, Orange), KIT(Sky, White, 0, White, Sky)},
    {"Penhallow Harriers", 78, 2, "442", KIT(Purple, White, 3, White, Purple), KIT(Gold, Purple, 0, Purple, Gold)},
    {"Tarrin Valley", 77, 2, "41212", KIT(Gold, Maroon, 6, Maroon, Gold), KIT(White, Maroon, 0, White, Maroon)},
    {"Dunmarsh Rangers", 76, 1, "442", KIT(Navy, Sky, 0, Navy, Sky), KIT(Red, White, 0, White, Red)},
    {"Gellow Park", 75, 2, "4231", KIT(Pink, Charcoal, 0, Charcoal, Pink), KIT(Charcoal, Pink, 0, Charcoal, Charcoal)},
    {"Stavebridge", 74, 3, "352", KIT(Charcoal, Red, 1, Charcoal, Red), KIT(White, Red, 0, White, White)},
    {"Larkspur Borough", 73, 2, "442", KIT(Gold, Charcoal, 4, Charcoal, Gold), KIT(White, Charcoal, 0, Charcoal, White)},
    {"Quenby Dynamo", 72, 2, "433", KIT(Royal, Yellow, 0, White, Royal), KIT(Yellow, Royal, 0, Royal, Yellow)},
    {"Redwater Saints", 71, 3, "442", KIT(Red, White, 5, Charcoal, Red), KIT(Sky, Navy, 0, Navy, Sky)},
    {"Felsham Forest", 70, 1, "451", KIT(Cream, Maroon, 4, Maroon, Maroon), KIT(Sky, Maroon, 0, Sky, Sky)},
    {"Ambercombe", 69, 2, "4231", KIT(Orange, Navy, 0, Navy, Orange), KIT(White, Orange, 1, White, White)},
    {"Norrith Celtic", 68, 2, "442", KIT(Charcoal, White, 4, White, Charcoal), KIT(Yellow, Charcoal, 0, Charcoal, Yellow)},
    {"Whitlow Sporting", 67, 3, "343", KIT(White, Purple, 1, Purple, White), KIT(Purple, White, 0, Purple, Purple)},
    {"Corvain Olympic", 66, 2, "433", KIT(Sky, Navy, 3, Navy, Sky), KIT(Red, Navy, 0, Navy, Red)},
    {"Ironbrook", 65, 1, "532", KIT(Grey, Charcoal, 0, Charcoal, Grey), KIT(Yellow, Charcoal, 6, Charcoal, Yellow)},
    {"Sallowmere", 64, 2, "442", KIT(Teal, White, 0, White, Teal), KIT(White, Teal, 4, White, White)},
    {"Veltrup Athletic", 63, 2, "4231", KIT(Red, Yellow, 2, Red, Yellow), KIT(Navy, White, 0, White, Navy)},
    {"Hollin Green", 62, 1, "442", KIT(Sky, White, 5, White, Sky), KIT(Maroon, White, 0, Maroon, Maroon)},
    {"Marrowby United", 61, 3, "433", KIT(Claret, Sky, 4, White, Claret), KIT(White, Claret, 0, White, Claret)},
    {"Tollgate Rovers", 60, 2, "442", KIT(Orange, White, 2, White, Orange), KIT(Royal, White, 0, Royal, White)},
    {"Westerly Mariners", 59, 2, "451", KIT(White, Navy, 6, Navy, White), KIT(Red, Navy, 0, Navy, Red)},
    {"Real Ondria", 58, 4, "41212", KIT(White, Gold, 0, White, White), KIT(Purple, Gold, 0, Purple, Purple)},
    {"Brackwater Town", 57, 1, "532", KIT(Cream, Brown, 0, Brown, Cream), KIT(Navy, Cream, 1, Navy, Cream)},
    {"Silvergate", 56, 2, "442", KIT(Grey, Royal, 3, Royal, Grey), KIT(Red, Charcoal, 0, Charcoal, Red)},
    {"Thornvale Academicals", 55, 0, "352", KIT(Pink, Navy, 1, Navy, Pink), KIT(Navy, Pink, 0, Navy, Navy)},
};

#undef KIT

// Surnames are built from three syllable tables: a start, sometimes a
// middle, an end.
constexpr const char* kStarts[] = {
    "Bar", "Cor", "Dal", "Fen", "Gar", "Hol", "Jor", "Kel", "Lan", "Mar", "Nor", "Pel", "Quin",
    "Ros", "Sal", "Tor", "Val", "Wes", "Bren", "Cal", "Dun", "Ew", "Hask", "Ist", "Mor", "Ad",
    "Bel", "Dor", "Elm", "Fal", "Grim", "Har", "Ot", "Rad", "Sev", "Tam", "Ul", "Var", "Yar", "Zel"};
constexpr const char* kMiddles[] = {"a", "e", "i", "o", "an", "el", "in", "or", "ar", "u"};
constexpr const char* kEnds[] = {
    "son", "ley", "ton", "vic", "ard", "ick", "ell", "ski", "mo", "as", "en", "ez", "ri", "ov",
    "berg", "stad", "ini", "wick", "by", "more", "ros", "dal", "sen", "quist", "tti", "nak"};
constexpr const char kInitials[] = "ABCDEFGHIJKLMNOPRSTVW";

template <typename T, size_t N>
const T& Pick(PeopleRandom& rng, const T (&table)[N]) {
  return table[rng.Below(static_cast<int>(N))];
}

std::string Surname(PeopleRandom& rng) {
  std::string s = Pick(rng, kStarts);
  if (rng.Below(3) == 0) s += Pick(rng, kMiddles);
  s += Pick(rng, kEnds);
  return s;
}

// "K.Marlow": an initial and a surname, at most 15 characters, unique within
// the names already given.
std::string PersonName(PeopleRandom& rng, std::set<std::string>& used) {
  for (;;) {
    std::string name = std::string(1, kInitials[rng.Below(sizeof(kInitials) - 1)]) + "." + Surname(rng);
    if (name.size() <= 15 && used.insert(name).second) return name;
  }
}

// Skin first, hair second; grey hair is rare.
void PersonColours(PeopleRandom& rng, int& skin, int& hair) {
  skin = kSkinTones[rng.Below(6)].index;
  const int h = rng.Below(20);
  hair = kHairTones[h < 6 ? 0 : h < 11 ? 1 : h < 15 ? 2 : h < 17 ? 3 : h < 19 ? 4 : 5].index;
}

int Rating(int value) { return std::clamp(value, 50, 100); }

// Rating offsets from the team's strength, by role:
// control, speed, keeping, shooting, passing, tackling.
struct RoleProfile {
  int ctrl, speed, keep, shoot, pass, tack;
};
constexpr RoleProfile kProfiles[4] = {
    {-15, -12, 6, -30, -12, -25},  // keeper
    {-6, -3, 0, -18, -6, 6},       // defender
    {3, 0, 0, -4, 6, -2},          // midfielder
    {4, 4, 0, 7, -4, -16},         // forward
};

constexpr size_t EntryAt(int entry) { return SquadOffset + static_cast<size_t>(entry) * PlayerEntrySize; }

void WritePlayer(std::vector<uint8_t>& b, size_t at, const std::string& name, int skin, int hair,
                 SquadRole role, int level, PeopleRandom& rng) {
  const RoleProfile& p = kProfiles[static_cast<int>(role)];
  auto vary = [&](int offset) { return Rating(level + offset + rng.Between(-6, 6)); };
  const int ctrl = vary(p.ctrl);
  const int speed = vary(p.speed);
  // Only keepers can keep: outfield players stay at the bottom of the scale.
  const int keep = role == SquadRole::Keeper ? Rating(std::max(level + p.keep, 64) + rng.Between(-4, 4))
                                             : Rating(50 + rng.Below(8));
  const int shoot = vary(p.shoot);
  const int pass = vary(p.pass);
  const int tack = vary(p.tack);
  PutShortString(b, at, 16, name);
  PutU8(b, at + 21, skin);
  PutU8(b, at + 22, hair);
  PutU8(b, at + 23, ctrl);
  PutU8(b, at + 24, speed);
  PutU8(b, at + 25, keep);
  PutU8(b, at + 26, shoot);
  PutU8(b, at + 27, pass);
  PutU8(b, at + 29, tack);
  PutU8(b, at + 30, speed);  // base speed: what SPEED returns to after a match
}

void WriteKit(std::vector<uint8_t>& b, size_t team, int kit, const KitDesign& k) {
  PutU8(b, team + 25 + 2 * kit, kKitColours[k.shirt].index);
  PutU8(b, team + 26 + 2 * kit, kKitColours[k.shorts].index);
  PutU8(b, team + 755 + kit, kKitColours[k.pattern_colour].index);
  PutU8(b, team + 757 + kit, kKitColours[k.socks].index);
  PutU8(b, team + 759 + kit, k.pattern);
}

}  // namespace

const std::vector<TeamDesign>& TeamDesigns() { return kTeams; }

std::vector<SquadRole> SquadRoles(const std::string& tactics) {
  std::vector<SquadRole> roles = {SquadRole::Keeper};
  const Formation* f = FindFormation(tactics);
  for (int i = 0; i < 10; ++i) {
    const Line line = f ? f->roles[i].line : (i < 4 ? Line::Defence : i < 8 ? Line::Midfield : Line::Attack);
    roles.push_back(line == Line::Defence    ? SquadRole::Defender
                    : line == Line::Midfield ? SquadRole::Midfielder
                                             : SquadRole::Forward);
  }
  for (SquadRole r : {SquadRole::Keeper, SquadRole::Defender, SquadRole::Midfielder,
                      SquadRole::Midfielder, SquadRole::Forward})
    roles.push_back(r);
  return roles;
}

std::vector<uint8_t> BuildTeamSet() {
  std::vector<uint8_t> bytes(kTeams.size() * TeamRecordSize, 0);
  PeopleRandom rng(0x6772617373ull);  // one fixed seed: the same squads every build
  std::set<std::string> used;
  for (size_t t = 0; t < kTeams.size(); ++t) {
    const TeamDesign& team = kTeams[t];
    const size_t at = t * TeamRecordSize;
    PutShortString(bytes, at, 25, team.name);
    WriteKit(bytes, at, 0, team.kit1);
    WriteKit(bytes, at, 1, team.kit2);
    const std::vector<SquadRole> roles = SquadRoles(team.tactics);
    for (int e = 0; e < 16; ++e) {
      int skin, hair;
      PersonColours(rng, skin, hair);
      const int level = team.strength - (e >= 11 ? 5 : 0);  // the bench is a little weaker
      WritePlayer(bytes, at + EntryAt(e), PersonName(rng, used), skin, hair, roles[e], level, rng);
    }
    PutU8(bytes, at + 729, team.play_style);
    PutShortString(bytes, at + 730, 21, team.tactics);
  }
  return bytes;
}

std::vector<uint8_t> BuildReferees() {
  std::vector<uint8_t> bytes(TeamRecordSize, 0);
  PutShortString(bytes, 0, 25, "Referees");
  PeopleRandom rng(0x7265667321ull);
  std::set<std::string> used;
  for (int i = 0; i < 16; ++i) {
    int skin, hair;
    PersonColours(rng, skin, hair);
    // From lenient to strict: byte 24 is the chance (percent) that a card
    // offence is punished; byte 23 with it sets how far from the ball a
    // tackle counts as reckless (23 + (100 - 24) / 2 grows from 77 to 102).
    const int reach = 40 + i * 55 / 15;
    const int rate = 25 + i * 60 / 15;
    const size_t at = EntryAt(i);
    PutShortString(bytes, at, 16, PersonName(rng, used));
    PutU8(bytes, at + 21, skin);
    PutU8(bytes, at + 22, hair);
    PutU8(bytes, at + 23, reach);
    PutU8(bytes, at + 24, rate);
    PutU8(bytes, at + 30, rate);
  }
  return bytes;
}

std::vector<uint8_t> BuildOptions() {
  std::vector<uint8_t> b(OptionsFileSize, 0);
  auto menu = [&](size_t at, int count, std::initializer_list<int> choices) {
    PutI32(b, at, count);
    PutI32(b, at + 4, 0);  // cursor on the first row
    size_t c = at + 8;
    for (int v : choices) {
      PutI16(b, c, v);
      c += 2;
    }
  };
  menu(0, 8, {});                    // main menu
  menu(32, 2, {1, 5});               // "Keys 1" against "Computer"
  menu(64, 2, {0, 1});               // the first two teams
  PutI32(b, 92, 1);
  // Pitch Mode "Textured", Target FPS "60", Pitch Type "Normal", Wind "None",
  // Half Length "01:00", sounds "On", crowd "On ", referee random,
  // Computer Skill "Low", Exit.
  menu(96, 10, {4, 2, 3, 1, 1, 1, 1, 16, 1, 1});
  // Up, Down, Left, Right, Kick, Pass. Set 1: the arrows, with Ctrl and
  // Shift beside them; set 2: W A S D, with Q and E under the same hand.
  // Neither touches the match keys (Esc, Enter, F keys, Page Up/Down, Home).
  menu(128, 6, {plat::VK_UP, plat::VK_DOWN, plat::VK_LEFT, plat::VK_RIGHT, plat::VK_CONTROL, plat::VK_SHIFT});
  menu(160, 6, {'W', 'S', 'A', 'D', 'Q', 'E'});
  // Both joysticks "1-Kick 2-Pass", rotation "none"; the Exit row.
  menu(192, 5, {1, 1, 1, 1, 1});
  PutI32(b, 224, 0);  // replay view
  return b;
}

void MakePeople(const Options& options) {
  WriteDataFile(options, "Team Data/default.tdt", BuildTeamSet(), /*player_file=*/true);
  WriteDataFile(options, "sys/referee.dat", BuildReferees());
  WriteDataFile(options, "sys/soccer.opt", BuildOptions(), /*player_file=*/true);
}

}  // namespace makedata
