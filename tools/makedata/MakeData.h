// The data builder: every file of the game's data tree is made here by our
// own code, deterministically (same bytes on every machine and build).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace makedata {

struct Options {
  std::filesystem::path root;       // the data folder to write into
  bool reset_player_files = false;  // overwrite the team set and options too
};

// Writes bytes to root/relative (folders made as needed). Player files are
// skipped when they exist, unless the options ask for a reset.
void WriteDataFile(const Options& options, const std::string& relative, const std::vector<uint8_t>& bytes,
                   bool player_file = false);

// Pictures, texture pages, palette and font: "gfx"; and the desktop's
// icon, "grassvane.png".
void MakeGraphics(const Options& options);
// The icon's pixels (0xRRGGBB, kIconSize square).
constexpr int kIconSize = 64;
std::vector<uint32_t> MakeIcon();
// Sounds and title music: "Audio".
void MakeAudio(const Options& options);
// Team set, referees, first-run options: "Team Data", "sys".
void MakePeople(const Options& options);
// Formations: "tactics" and the computer's "sys\cpu*.tac".
void MakeTactics(const Options& options);
// Player figure poses, the ball, the pitch markings, the corner flag, the
// control marker and the goal: "objects".
void MakeObjects(const Options& options);

}  // namespace makedata
