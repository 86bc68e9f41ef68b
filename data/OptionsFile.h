// The options file "sys\soccer.opt": seven 32-byte menu records and the
// replay view, 228 bytes, little-endian, no header. The game reads and
// writes it; the data builder ships it with the values below, which are
// also what a player without the file gets.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t OptionsFileSize = 228;
constexpr size_t OptionsRecordSize = 32;
constexpr size_t OptionsRecordCount = 7;

// One record: a menu's row count, the row its cursor was left on, and the
// choices it keeps (what each means is the menu's).
struct TOptionsRecord {
  int32_t Count;
  int32_t Cursor;
  int16_t Choice[12];
};

struct TOptionsFile {
  // Main menu, control selection, teams, options, key set 1, key set 2,
  // joysticks: the file's order.
  std::array<TOptionsRecord, OptionsRecordCount> Records;
  int32_t ReplayView;
};

// The records' places in TOptionsFile::Records.
constexpr size_t orMainMenu = 0, orControls = 1, orTeams = 2, orOptions = 3, orKeys1 = 4, orKeys2 = 5,
                 orJoysticks = 6;

// What the game ships and what a first run starts from.
const TOptionsFile& ShippedOptions();

void EncodeOptions(const TOptionsFile& options, uint8_t (&bytes)[OptionsFileSize]);
TOptionsFile DecodeOptions(const uint8_t (&bytes)[OptionsFileSize]);
