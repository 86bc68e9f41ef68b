// The people of the game as the builder makes them: the team set, the
// referees and the first-run options, each as the exact bytes of its file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/makedata/people_colours.h"

namespace makedata {

struct KitDesign {
  KitColour shirt;
  KitColour pattern_colour;  // sleeves of a plain shirt
  int pattern;               // 0 plain .. 6
  KitColour shorts;          // the kit's second colour
  KitColour socks;           // the kit's fourth colour
};

struct TeamDesign {
  const char* name;
  int strength;  // 55 (weakest) .. 92 (strongest): sets the squad's ratings
  int play_style;
  const char* tactics;  // a shipped formation
  KitDesign kit1, kit2;
};

// The invented clubs of the team set, strongest first.
const std::vector<TeamDesign>& TeamDesigns();

std::vector<uint8_t> BuildTeamSet();   // "Team Data\default.tdt"
std::vector<uint8_t> BuildReferees();  // "sys\referee.dat"
std::vector<uint8_t> BuildOptions();   // "sys\soccer.opt"

// Squad entries 0..15: keeper, ten starters in the order of the team's
// formation rows, then the substitutes (a keeper, a defender, two
// midfielders, a striker).
enum class SquadRole : uint8_t { Keeper, Defender, Midfielder, Forward };
std::vector<SquadRole> SquadRoles(const std::string& tactics);

}  // namespace makedata
