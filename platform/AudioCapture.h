// What the sound devices mix, kept for checking: one 16-bit stereo WAV file
// at 22,050 Hz holding a single timeline of everything every device (the
// effects device and the music's) mixed during the run, summed, with
// silence where no device was open. GRASSVANE_AUDIO_CAPTURE=FILE starts it
// (platform/Automation.h); it is finalised at exit.
//
// Where a device's frames sit on the timeline:
// - Under the virtual clock, devices on SDL output do not mix on SDL's
//   audio thread (it plays silence): they are mixed by AdvanceAudio, which
//   the display host calls for every presented frame with that frame's
//   share of 1/60 s. Presented frame N (counting from 1) covers capture
//   frames [PacedAudioFrames(N - 1), PacedAudioFrames(N)): 367 and 368 in
//   turn. A sound started while frame N is being made begins at capture
//   frame PacedAudioFrames(N - 1) exactly. Nothing sounds while no frame is
//   presented (a screen waiting for a key holds the audio still).
// - Otherwise a device's frames are written as SDL's audio thread mixes
//   them, one after another from the moment (by the monotonic clock since
//   the capture started) the device was made. That is mixing time, one SDL
//   buffer ahead of what is heard.
// - A device on SoundOutput::kNone adds what Render mixes, one block after
//   another from where the timeline stood when the device was made.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace plat {

constexpr uint32_t kAudioCaptureRate = 22050;

// Starts a new capture into path (replaced). A capture already running is
// finalised first. Returns why the file cannot be written.
std::optional<std::string> StartAudioCapture(const std::string& path);
// Writes what is still held, completes the header and closes the file.
void StopAudioCapture();
bool AudioCapturing();
// Frames on the timeline written to the file so far.
uint64_t AudioCaptureFramesWritten();

// Mixes every device on SDL output forward by frames at 22,050 Hz, adds
// that to the capture, and moves the timeline on by frames, with or
// without devices. Only under the virtual clock; otherwise it does nothing.
void AdvanceAudio(uint32_t frames);
// Capture frames in the first n presented frames under the virtual clock:
// n × 22,050 / 60, truncated.
constexpr uint64_t PacedAudioFrames(uint64_t presented) { return presented * 735 / 2; }

}  // namespace plat
