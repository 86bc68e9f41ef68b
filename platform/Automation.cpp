// Scripted input is replayed through the same paths as real input, keyed
// to the number of presented frames, so a script means the same thing on
// any machine and at any speed.
#include "platform/Automation.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/AudioCapture.h"
#include "platform/Clock.h"
#include "platform/DisplayHost.h"
#include "platform/Png.h"
#include "platform/SdlSession.h"

namespace plat {

namespace {

// The state that script replay, frame capture and the fixed seed share. ResetPlatform replaces the
// whole object, so a new field needs only a default value here to be reset with the rest.
struct AutomationState {
  bool script_loaded = false;
  std::vector<ScriptEvent> script;
  // Events before this index are delivered. One index is enough because ParseScript refuses frames
  // that go backwards.
  size_t next_event = 0;
  std::optional<uint64_t> seed;
  bool capturing = false;
  std::string capture_folder;
  // Empty means every frame is wanted.
  std::vector<FrameRange> capture_frames;
  // 0 until the first frame is presented, so events for frame 0 are due before it. Loading a
  // script or starting a capture doesn't restart the count.
  uint64_t frames_presented = 0;
};

AutomationState g;

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// The words are views into s, so its text must outlive them. A carriage return counts as a blank,
// which lets lines ending in CR LF parse like the others.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    const size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// A whole unsigned number, decimal or (with hex_allowed) 0x hexadecimal.
bool ParseNumber(std::string_view s, uint64_t& value, bool hex_allowed) {
  int base = 10;
  // A bare "0x" stays decimal and is refused at the x; "0x1B" goes on as "1B" in base 16 and gives
  // 27.
  if (hex_allowed && s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    base = 16;
  }
  if (s.empty()) return false;
  // from_chars takes no sign or leading blank for an unsigned value and reports overflow through
  // ec. The test of end refuses trailing text, but "12a" has by then put 12 in value, so callers
  // may use value only after true.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
  return ec == std::errc{} && end == s.data() + s.size();
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

void Deliver(const ScriptEvent& ev) {
  switch (ev.kind) {
    case ScriptEventKind::KeyDown: detail::DeliverKey(ev.vk, true, false); break;
    case ScriptEventKind::KeyUp: detail::DeliverKey(ev.vk, false, false); break;
    case ScriptEventKind::FocusLost: detail::DeliverFocus(false); break;
    case ScriptEventKind::FocusGained: detail::DeliverFocus(true); break;
    case ScriptEventKind::Close: detail::DeliverClose(); break;
  }
}

bool Wanted(uint64_t frame) {
  // Ranges include both ends and may overlap or stand in any order, hence the plain search.
  if (g.capture_frames.empty()) return true;
  for (const auto& r : g.capture_frames)
    if (frame >= r.first && frame <= r.last) return true;
  return false;
}

std::optional<std::string> ReadFile(const std::string& path, std::string& text) {
  std::error_code ec;
  // Some systems let a folder be opened as a stream, and it would then read as an empty script.
  // With ec the test doesn't throw: a missing path gives false here and fails at the open below.
  if (std::filesystem::is_directory(path, ec)) return "cannot read script " + path + ": it is a folder";
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read script " + path;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return std::nullopt;
}

// An environment setting, unset when empty.
std::optional<std::string> Setting(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<std::string> PrepareFolder(const std::string& folder) {
  std::error_code ec;
  // A folder that already exists sets no error, so ec is tested and not the return value.
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) return "cannot make capture folder " + folder;
  return std::nullopt;
}

// Events whose frames have already been presented all go out at the next DeliverDueScriptEvents.
void LoadScript(std::vector<ScriptEvent> events) {
  g.script = std::move(events);
  g.next_event = 0;
  g.script_loaded = true;
}

// Makes no folder: the callers run PrepareFolder first.
void StartCapture(const std::string& folder, std::vector<FrameRange> ranges) {
  g.capturing = true;
  g.capture_folder = folder;
  g.capture_frames = std::move(ranges);
}

}  // namespace

namespace detail {

void NoteFramePresented(const uint32_t* xrgb, int width, int height) {
  // Counted before the capture test, since scripts run on this number whether or not frames are
  // captured. The first frame presented is therefore number 1.
  ++g.frames_presented;
  if (!g.capturing || !Wanted(g.frames_presented)) return;
  const std::string path =
      (std::filesystem::path(g.capture_folder) / CaptureFileName(g.frames_presented)).string();
  if (!WritePng(path, xrgb, width, height))
    std::fprintf(stderr, "Grassvane: cannot write capture %s\n", path.c_str());
}

void DeliverDueScriptEvents() {
  // "At or before" rather than "equal", so an event whose frame has passed is still delivered. The
  // index moves on before Deliver runs, so a nested call would not repeat the event.
  while (g.next_event < g.script.size() && g.script[g.next_event].frame <= g.frames_presented)
    Deliver(g.script[g.next_event++]);
}

// Takes the next event whatever its frame number, even one not yet due; DeliverDueScriptEvents
// then goes on from the one after it. False when nothing is left.
bool DeliverNextScriptEvent() {
  if (g.next_event >= g.script.size()) return false;
  Deliver(g.script[g.next_event++]);
  return true;
}

// Stays true after the last event is delivered, and is true for a script with no events.
bool ScriptLoaded() { return g.script_loaded; }

}  // namespace detail

// The line "60 keydown 0x1B" becomes frame 60, KeyDown, vk 27. On an error, events holds the lines
// before the bad one, so callers must drop it.
std::optional<std::string> ParseScript(std::string_view text, std::string_view source,
                                       std::vector<ScriptEvent>& events) {
  events.clear();
  size_t line_number = 0;
  uint64_t last_frame = 0;
  while (!text.empty()) {
    ++line_number;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without the test, npos + 1 would wrap to 0 and a last line with no newline would be read
    // forever.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const std::string where = std::string(source) + ":" + std::to_string(line_number) + ": ";
    // Not plain text: an editor's byte-order mark or a UTF-16 file.
    if (line.find("\xEF\xBB\xBF") != std::string_view::npos ||
        line.find("\xFF\xFE") != std::string_view::npos || line.find("\xFE\xFF") != std::string_view::npos)
      return where + "byte-order mark; save the script as plain ASCII text";
    // Like the mark test above, this comes before comments are cut off, so it applies inside them
    // too.
    if (line.find('\0') != std::string_view::npos) return where + "NUL byte; the script must be plain text";
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto words = Words(line);
    if (words.empty()) continue;

    ScriptEvent ev;
    if (!ParseNumber(words[0], ev.frame, false)) return where + "bad frame number " + Quoted(words[0]);
    // Equal frames are allowed and keep their line order. DeliverDueScriptEvents stops at the
    // first event not yet due, so it relies on this order.
    if (ev.frame < last_frame)
      return where + "frame " + std::to_string(ev.frame) + " comes after frame " + std::to_string(last_frame);
    if (words.size() < 2) return where + "missing event after the frame number";

    const std::string_view name = words[1];
    size_t args = 0;
    if (name == "keydown" || name == "keyup") {
      ev.kind = name == "keydown" ? ScriptEventKind::KeyDown : ScriptEventKind::KeyUp;
      args = 1;
    } else if (name == "focus-lost") {
      ev.kind = ScriptEventKind::FocusLost;
    } else if (name == "focus-gained") {
      ev.kind = ScriptEventKind::FocusGained;
    } else if (name == "close") {
      ev.kind = ScriptEventKind::Close;
    } else {
      return where + "unknown event " + Quoted(name);
    }
    // Only the key events set args, so no other event can be short of words here.
    if (words.size() < 2 + args) return where + std::string(name) + " needs a virtual-key code";
    if (words.size() > 2 + args) return where + "unexpected " + Quoted(words[2 + args]);
    if (args == 1) {
      uint64_t vk = 0;
      if (!ParseNumber(words[2], vk, true)) return where + "bad virtual-key code " + Quoted(words[2]);
      if (vk < 1 || vk > 255) return where + "virtual-key code " + std::string(words[2]) + " is not 1..255";
      ev.vk = static_cast<int>(vk);
    }
    last_frame = ev.frame;
    events.push_back(ev);
  }
  return std::nullopt;
}

std::optional<std::string> SetScript(std::string_view text, std::string_view source) {
  // Parsed into a local list, so a bad script leaves the loaded one as it was.
  std::vector<ScriptEvent> events;
  if (auto error = ParseScript(text, source, events)) return error;
  LoadScript(std::move(events));
  return std::nullopt;
}

void ClearScript() {
  g.script.clear();
  g.next_event = 0;
  g.script_loaded = false;
}

// "1, 5-8" gives the ranges 1 to 1 and 5 to 8. Blank text gives no ranges, which Wanted takes as
// every frame.
std::optional<std::string> ParseFrameList(std::string_view text, std::vector<FrameRange>& ranges) {
  ranges.clear();
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  while (true) {
    const size_t comma = text.find(',');
    const std::string_view item = Trim(text.substr(0, comma));
    FrameRange range;
    const size_t dash = item.find('-');
    bool ok;
    if (dash == std::string_view::npos) {
      ok = ParseNumber(item, range.first, false);
      range.last = range.first;
    } else {
      // "8-5" fails the order test, "-5" has an empty first number, and "1-2-3" leaves "2-3",
      // which is no number.
      ok = ParseNumber(Trim(item.substr(0, dash)), range.first, false) &&
           ParseNumber(Trim(item.substr(dash + 1)), range.last, false) && range.first <= range.last;
    }
    if (!ok) return "bad frame list item " + Quoted(item);
    ranges.push_back(range);
    // Tested after the item is parsed, so a trailing comma leaves an empty item, which is refused.
    if (comma == std::string_view::npos) break;
    text = text.substr(comma + 1);
  }
  return std::nullopt;
}

std::optional<std::string> SetCapture(const std::string& folder, std::string_view frames) {
  std::vector<FrameRange> ranges;
  if (auto error = ParseFrameList(frames, ranges)) return error;
  if (auto error = PrepareFolder(folder)) return error;
  StartCapture(folder, std::move(ranges));
  return std::nullopt;
}

void StopCapture() {
  g.capturing = false;
  g.capture_folder.clear();
  g.capture_frames.clear();
}

std::string CaptureFileName(uint64_t frame) {
  // Room for the longest name: 5 letters, 20 digits, 4 for the extension and the final zero make
  // 30. Five digits is a minimum: frame 7 gives frame00007.png, frame 123456 gives
  // frame123456.png.
  char name[40];
  std::snprintf(name, sizeof name, "frame%05llu.png", static_cast<unsigned long long>(frame));
  return name;
}

uint64_t FramesPresented() { return g.frames_presented; }

std::optional<uint64_t> FixedSeed() { return g.seed; }

void SetFixedSeed(std::optional<uint64_t> seed) { g.seed = seed; }

// A setting that is absent turns its feature off, so what ran before does not carry over, except
// the count of presented frames.
std::optional<std::string> StartAutomation() {
  // Everything is checked before anything is applied.
  const auto script_path = Setting("GRASSVANE_SCRIPT");
  std::vector<ScriptEvent> script;
  if (script_path) {
    std::string text;
    if (auto error = ReadFile(*script_path, text)) return error;
    if (auto error = ParseScript(text, *script_path, script)) return error;
  }

  std::optional<uint64_t> seed;
  if (const auto value = Setting("GRASSVANE_SEED")) {
    uint64_t n = 0;
    if (!ParseNumber(*value, n, true)) return "GRASSVANE_SEED: not a number: " + *value;
    // A seed of 0 is a fixed seed like any other, distinct from no seed.
    seed = n;
  }

  bool virtual_clock = false;
  if (const auto value = Setting("GRASSVANE_VIRTUAL_CLOCK")) {
    if (*value != "0" && *value != "1") return "GRASSVANE_VIRTUAL_CLOCK: expected 0 or 1, not " + *value;
    virtual_clock = *value == "1";
  }

  const auto capture = Setting("GRASSVANE_CAPTURE");
  const auto frames = Setting("GRASSVANE_CAPTURE_FRAMES");
  std::vector<FrameRange> ranges;
  if (frames) {
    if (!capture) return std::string("GRASSVANE_CAPTURE_FRAMES: needs GRASSVANE_CAPTURE");
    if (auto error = ParseFrameList(*frames, ranges)) return "GRASSVANE_CAPTURE_FRAMES: " + *error;
  }
  if (capture)
    if (auto error = PrepareFolder(*capture)) return "GRASSVANE_CAPTURE: " + *error;

  // Last of the checks: making the file is the first thing applied.
  if (const auto audio = Setting("GRASSVANE_AUDIO_CAPTURE")) {
    if (auto error = StartAudioCapture(*audio)) return "GRASSVANE_AUDIO_CAPTURE: " + *error;
  } else {
    StopAudioCapture();
  }

  if (script_path)
    LoadScript(std::move(script));
  else
    ClearScript();
  g.seed = seed;
  // The audio capture may already be running. It set both its paced count and its start time
  // afresh and asks which clock is on at each use, so the switch can follow it.
  EnableVirtualClock(virtual_clock);
  if (capture)
    StartCapture(*capture, std::move(ranges));
  else
    StopCapture();
  return std::nullopt;
}

void ResetPlatform() {
  DisplayHost()->close(nullptr);
  // Must come before the virtual clock goes off: finishing the file pads it with silence up to the
  // current timeline frame, which would otherwise be taken from real elapsed time.
  StopAudioCapture();
  // Also puts the frame count back to 0, so the next frame presented is number 1 again.
  g = AutomationState{};
  EnableVirtualClock(false);
  detail::ResetWindowState();
  detail::ResetJoysticks();
  detail::ResetScreenshots();
}

}  // namespace plat
