// The game's sounds: the fifteen effects loaded at start-up, the title
// music, the match's cues with their stereo place taken from the ball, the
// crowd's four loops that follow the play every frame, the ooh and jeer
// reactions, the menu sounds, and the cue and crowd tracks the replays play
// back. Without a sound device every call is silent and the game plays on.
#pragma once
#include <cstdint>
#include <string>

#include "audio/Sound.h"
#include "sim/SimEvents.h"  // MaxCueVolume

// The sounds, in load order (the index is the buffer's).
enum : int32_t {
  sfWhistle1,
  sfWhistle2,
  sfFinalWhistle,
  sfKick,
  sfHardKick,
  sfBounce,
  sfMurmurLeft,
  sfMurmurRight,
  sfCheerLeft,
  sfCheerRight,
  sfOoh,
  sfJeer,
  sfMenuLeft,
  sfMenuRight,
  sfPost,
  SoundCount
};
extern const char* const SoundFiles[SoundCount];

// Crowd levels on the component's volume scale; -4096 at kick-off.
extern int32_t MurmurLevel, CheerLevel;
// Play positions kept while paused (negative: the buffer was looping).
extern int32_t SavedPositions[14];
// The open music device, 0 when none.
extern uint32_t MusicDevice;

// The replay's sound tracks: per frame of the ring, the cue code
// (index * 32 + volume 0..31, NoCue for none) and the two crowd levels.
constexpr int32_t SoundTrackFrames = 500;
constexpr uint16_t NoCue = 255;
extern uint16_t CueTrack[SoundTrackFrames];
extern int32_t CrowdTrackA[SoundTrackFrames], CrowdTrackB[SoundTrackFrames];
extern int32_t ReplayPos;  // the ring's frame being recorded or played

// The sound objects; SoundAvailable when the device could be opened.
void StartSound();
// StartSound and the fifteen sounds; a sound that cannot be read raises.
void LoadSounds();
// The sound objects freed (shutdown).
void FreeSounds();
// The title music: the effects device is given up while it plays.
void PlayMusic(const std::string& file_name);
void StopMusic();

void PlayCue(int32_t index, int32_t volume);
// A cue of the replay's track, panned by where the replay shows the ball
// across the pitch (fine units).
void PlayRecordedCue(int32_t code, int32_t ball_x);
void CrowdOoh(int32_t level);
void CrowdJeer(int32_t level);
void StartCrowd();
void StopCrowd();
// The crowd's levels from the play, first thing every match frame.
void UpdateCrowd();
// The crowd's levels from the tracks, every replay frame.
void ReplayCrowd();
// The crowd levels into the tracks at ReplayPos, then on to the next frame
// of the ring, its cue slot emptied (every match frame, after the cues).
void RecordSoundFrame();
// The ring's tracks emptied and ReplayPos back to 0 (match set-up).
void ResetSoundTracks();
void PauseSounds();
void ResumeSounds();

void MenuClick();
void MenuOpenSound();
void MenuCloseSound();

// The sound state as before start-up (tests).
void ResetSound();
// The audio object with its buffers; null while the music has the device
// or before start-up (tests look at what plays).
class TQVSAudio;
TQVSAudio* AudioObject();
