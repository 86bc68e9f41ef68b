// Wave music through a media-control style device: open a WAV file by game
// name, play it once, stop, close. Each open music device mixes on a sound
// device of its own (the same mixer as the sound effects), so music plays
// even while the game has given up its effects device. Some outputs (SDL's
// dummy driver among them) take one device at a time; the game closes its
// effects device before opening music. Calls return 0 or an MCIERR_ code.
#pragma once
#include <cstdint>
#include <string>

#include "platform/SoundDevice.h"

namespace plat {

using MCIDEVICEID = uint32_t;  // 0 is no device
using MCIERROR = uint32_t;
constexpr MCIERROR MCIERR_NONE = 0;
constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = 257;
constexpr MCIERROR MCIERR_HARDWARE = 262;             // no audio output could be opened
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = 263;  // only "WaveAudio" is offered
constexpr MCIERROR MCIERR_FILE_NOT_FOUND = 275;
constexpr MCIERROR MCIERR_INVALID_FILE = 296;  // not a PCM wave we can play

// Opens element (a game name such as "audio\music.wav") on a device of the
// given type ("WaveAudio", any case). On success *id is the new device.
MCIERROR MciOpen(const std::string& device_type, const std::string& element, MCIDEVICEID* id);
// Plays once, from where it stands: the start after opening or stopping.
MCIERROR MciPlay(MCIDEVICEID id);
// Stops and goes back to the start.
MCIERROR MciStop(MCIDEVICEID id);
MCIERROR MciClose(MCIDEVICEID id);
// True while the device is playing.
bool MciIsPlaying(MCIDEVICEID id);
// The sound device the music mixes on (to render it in tests); null for no device.
SoundDevice* MciOutput(MCIDEVICEID id);
// Closes every open music device.
void MciCloseAll();

}  // namespace plat
