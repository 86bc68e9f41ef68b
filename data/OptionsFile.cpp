#include "data/OptionsFile.h"

#include "platform/Win.h"

namespace {

void Put32(uint8_t* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}
uint32_t Get32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

TOptionsFile MakeShipped() {
  TOptionsFile f{};
  // Cursors on the first row of every menu.
  f.Records[orMainMenu] = {8, 0, {}};
  f.Records[orControls] = {2, 0, {1, 5}};  // "Keys 1" against "Computer"
  // The first two teams; the 32-bit 1 after the choices is a value the
  // file has always held there.
  f.Records[orTeams] = {2, 0, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}};
  // Pitch Mode "Textured", Target FPS "60", Pitch Type "Normal", Wind
  // "None", Half Length "01:00", sounds "On", crowd "On ", referee random,
  // Computer Skill "Low", Exit.
  f.Records[orOptions] = {10, 0, {4, 2, 3, 1, 1, 1, 1, 16, 1, 1}};
  // Up, Down, Left, Right, Kick, Pass. Set 1: the arrows, with Ctrl and
  // Shift beside them; set 2: W A S D, with Q and E under the same hand.
  // Neither touches the match keys (Esc, Enter, F keys, Page Up/Down, Home).
  f.Records[orKeys1] = {6, 0, {plat::VK_UP, plat::VK_DOWN, plat::VK_LEFT, plat::VK_RIGHT, plat::VK_CONTROL,
                               plat::VK_SHIFT}};
  f.Records[orKeys2] = {6, 0, {'W', 'S', 'A', 'D', 'Q', 'E'}};
  // Both joysticks "1-Kick 2-Pass", rotation "none"; the Exit row.
  f.Records[orJoysticks] = {5, 0, {1, 1, 1, 1, 1}};
  f.ReplayView = 0;
  return f;
}

}  // namespace

const TOptionsFile& ShippedOptions() {
  static const TOptionsFile shipped = MakeShipped();
  return shipped;
}

void EncodeOptions(const TOptionsFile& options, uint8_t (&bytes)[OptionsFileSize]) {
  for (size_t r = 0; r < OptionsRecordCount; ++r) {
    const TOptionsRecord& s = options.Records[r];
    uint8_t* p = bytes + OptionsRecordSize * r;
    Put32(p, static_cast<uint32_t>(s.Count));
    Put32(p + 4, static_cast<uint32_t>(s.Cursor));
    for (int i = 0; i < 12; ++i) {
      const auto v = static_cast<uint16_t>(s.Choice[i]);
      p[8 + 2 * i] = static_cast<uint8_t>(v);
      p[9 + 2 * i] = static_cast<uint8_t>(v >> 8);
    }
  }
  Put32(bytes + OptionsRecordSize * OptionsRecordCount, static_cast<uint32_t>(options.ReplayView));
}

TOptionsFile DecodeOptions(const uint8_t (&bytes)[OptionsFileSize]) {
  TOptionsFile options{};
  for (size_t r = 0; r < OptionsRecordCount; ++r) {
    TOptionsRecord& s = options.Records[r];
    const uint8_t* p = bytes + OptionsRecordSize * r;
    s.Count = static_cast<int32_t>(Get32(p));
    s.Cursor = static_cast<int32_t>(Get32(p + 4));
    for (int i = 0; i < 12; ++i)
      s.Choice[i] = static_cast<int16_t>(uint16_t{p[8 + 2 * i]} | uint16_t{p[9 + 2 * i]} << 8);
  }
  options.ReplayView = static_cast<int32_t>(Get32(bytes + OptionsRecordSize * OptionsRecordCount));
  return options;
}
