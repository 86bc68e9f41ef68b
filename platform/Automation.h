// Running the real program without a person: scripted input, a fixed
// random seed, a virtual clock and presented frames saved as PNG files.
// The game's main calls StartAutomation first thing; in-process tests use
// the setters below and ResetPlatform between cases.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Reads, once, from the environment:
//   GRASSVANE_SCRIPT=FILE           timed input, one "FRAME EVENT [ARG]" a line
//   GRASSVANE_SEED=N                the random generator's seed
//   GRASSVANE_VIRTUAL_CLOCK=1       counters and Sleep on a virtual clock
//   GRASSVANE_CAPTURE=DIR           presented frames saved as DIR/frameNNNNN.png
//   GRASSVANE_CAPTURE_FRAMES=LIST   only these frames ("3,10-20")
//   GRASSVANE_AUDIO_CAPTURE=FILE    everything mixed, as one WAV file
//                                   (platform/AudioCapture.h)
// Returns a message for the game to print before it exits when a setting
// is unusable; nothing is applied then.
std::optional<std::string> StartAutomation();

// The seed given for this run, if any.
std::optional<uint64_t> FixedSeed();
void SetFixedSeed(std::optional<uint64_t> seed);

// A script event happens once FRAME frames have been presented.
enum class ScriptEventKind : uint8_t { KeyDown, KeyUp, FocusLost, FocusGained, Close };
struct ScriptEvent {
  uint64_t frame = 0;
  ScriptEventKind kind = ScriptEventKind::KeyDown;
  int vk = 0;  // key events only
};

// Lines: "FRAME keydown VK", "FRAME keyup VK" (VK decimal or 0x hex,
// 1..255), "FRAME focus-lost", "FRAME focus-gained", "FRAME close"; "#"
// starts a comment, blank lines are allowed, frames never go backwards.
// An error names the source and the line: "name:LINE: what".
std::optional<std::string> ParseScript(std::string_view text, std::string_view source,
                                       std::vector<ScriptEvent>& events);
// Replaces the running script; the current one stays on error.
std::optional<std::string> SetScript(std::string_view text, std::string_view source = "script");
void ClearScript();

// Frame numbers count presented frames from 1. "3,10-20": single frames
// and inclusive ranges, comma separated; empty means every frame.
struct FrameRange {
  uint64_t first = 0;
  uint64_t last = 0;
};
std::optional<std::string> ParseFrameList(std::string_view text, std::vector<FrameRange>& ranges);
// Captures into folder (created when missing) the listed frames.
std::optional<std::string> SetCapture(const std::string& folder, std::string_view frames = {});
void StopCapture();
// "frame00012.png" for frame 12.
std::string CaptureFileName(uint64_t frame);

// Frames presented through the display host so far.
uint64_t FramesPresented();

// Everything above (an audio capture is finalised), the message queue, key state, pointer counter, virtual
// clock and display window back to their start.
void ResetPlatform();

}  // namespace plat
