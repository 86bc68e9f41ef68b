/*
 * Plays the match, crowd and menu sounds and keeps the tracks that replays read. In a match frame
 * UpdateCrowd moves the crowd levels, the cue calls write their codes at ReplayPos, and
 * RecordSoundFrame stores the levels and steps the ring; PlayRecordedCue and ReplayCrowd turn
 * those tracks back into sound. Both crowd paths end in ApplyCrowd. Sounds are reached through
 * Buffer(), whose null result stands for silence. Starting a sound may make all the buffers anew,
 * so a pointer is not used after that unless it is taken again.
 */
#include "audio/Cues.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "audio/SoundComponent.h"
#include "base/Counter.h"
#include "base/DebugLog.h"
#include "data/Tactics.h"
#include "platform/Files.h"
#include "platform/Music.h"
#include "platform/Win.h"
#include "sim/World.h"

// The order must match the sound enum: LoadSounds adds the files in this order, and the place in
// the library becomes the buffer index.
const char* const SoundFiles[SoundCount] = {
    "Audio\\whistle1.wav", "Audio\\whistle2.wav", "Audio\\finalwhistle1.wav", "Audio\\kick1.wav",
    "Audio\\kick2.wav",    "Audio\\bounce1.wav",  "Audio\\mu1x.wav",          "Audio\\mu2x.wav",
    "Audio\\gl1_Lc.wav",   "Audio\\gl1_Rc.wav",   "Audio\\oh1_mono.wav",      "Audio\\bo1_mono.wav",
    "Audio\\menu_L.wav",   "Audio\\menu_R.wav",   "Audio\\post1.wav"};

int32_t MurmurLevel = -4096, CheerLevel = -4096;
int32_t SavedPositions[14] = {};
uint32_t MusicDevice = 0;
uint16_t CueTrack[SoundTrackFrames];
int32_t CrowdTrackA[SoundTrackFrames], CrowdTrackB[SoundTrackFrames];
int32_t ReplayPos = 0;

namespace {

constexpr uint32_t OutputRate = 22050;
constexpr int32_t CentreLineX = 1081344;
constexpr int32_t CheerThreshold = -3700;
constexpr int32_t CrowdPan = 4092;
constexpr int32_t MenuVolume = -1024;
constexpr int32_t MenuPan = 4096;
// Must not exceed the length of SavedPositions, which the pause and resume loops index with it.
constexpr int32_t PausedBuffers = 14;

// Library stays alive while Audio is given up to the music, so MakeAudio can rebuild the buffers
// without reading the files again.
std::unique_ptr<TQVSsoundlib> Library;
std::unique_ptr<TQVSAudio> Audio;

// The buffer of a sound, when the device has one for it.
TQVSSoundBuffer* Buffer(int32_t index) {
  // Audio is null while music plays, and its buffer count is 0 until a library is set, so callers
  // have to test for null.
  if (!Audio || index < 0 || index >= Audio->BufferCount()) return nullptr;
  return &Audio->Buffers(index);
}

// Maps the cue scale to the component's: 0 gives -2112 and 31 gives -128.
int32_t CueVolume(int32_t volume) { return volume * 64 - 2112; }

// Where the ball is across the pitch, as a pan: effects near the ball
// (kicks, bounces) swing further than the crowd's.
void PanByBall(TQVSSoundBuffer& b, int32_t index, int32_t ball_x) {
  if (index < sfKick) return;  // whistles keep their place
  // A ball 600000 units from the centre line gives a pan of 1200 for a kick but 500 for a crowd
  // reaction.
  b.SetPan((ball_x - CentreLineX) / (index <= sfBounce ? 500 : 1200));
}

void SwapPans(int32_t a, int32_t b) {
  // Works from the current pans, so a second call puts both sounds back where they were.
  for (int32_t i : {a, b})
    if (TQVSSoundBuffer* s = Buffer(i)) s->SetPan(-s->GetPan());
}

int32_t ClampCue(int32_t volume) { return std::clamp(volume, 0, MaxCueVolume); }

// A crowd reaction's code for the tracks: the level on the cue scale.
uint16_t ReactionCode(int32_t index, int32_t level) {
  // The index sits above the low five bits, which hold the volume. Level -150 gives volume 0 and
  // level 100 gives 31; level 0 gives 4650 / 250 = 18, so an ooh (index 10) is stored as 338.
  return static_cast<uint16_t>(index * 32 + ClampCue((level + 150) * 31 / 250));
}

void React(int32_t index, int32_t level) {
  if (!CrowdEnabled) return;
  TQVSSoundBuffer* b = Buffer(index);
  if (!b) return;
  if (b->IsPlaying()) b->Stop();
  b->Restart();
  // A lost buffer is made again by the restart: take it anew.
  if (!(b = Buffer(index))) return;
  // Volume and pan are set after the restart, because a buffer made again starts with the library
  // entry's values.
  b->SetVolume(level * 10 - 1200);
  PanByBall(*b, index, Ball.X);
}

// The cheer loops start as the level rises through the threshold and stop
// as it falls back; the murmur follows its level.
void ApplyCrowd(int32_t old_cheer) {
  if (!CrowdEnabled) return;
  for (int32_t i : {sfMurmurLeft, sfMurmurRight})
    if (TQVSSoundBuffer* b = Buffer(i)) b->SetVolume(MurmurLevel - 512);
  // Only a crossing starts or stops the loops, so the caller has to pass the level from before its
  // change. While the level stays on one side, only the volume is touched.
  if (old_cheer < CheerThreshold && CheerLevel >= CheerThreshold) {
    SwapPans(sfCheerLeft, sfCheerRight);
    for (int32_t i : {sfCheerLeft, sfCheerRight})
      if (TQVSSoundBuffer* b = Buffer(i)) b->PlayLooping();
  } else if (old_cheer >= CheerThreshold && CheerLevel < CheerThreshold) {
    for (int32_t i : {sfCheerLeft, sfCheerRight})
      if (TQVSSoundBuffer* b = Buffer(i)) b->Stop();
  }
  for (int32_t i : {sfCheerLeft, sfCheerRight})
    if (TQVSSoundBuffer* b = Buffer(i)) b->SetVolume(CheerLevel);
}

void MenuSound(int32_t index, int32_t pan) {
  // Depends on the device alone and not on the effects option.
  if (!SoundAvailable) return;
  TQVSSoundBuffer* b = Buffer(index);
  if (!b) return;
  b->SetVolume(MenuVolume);
  b->SetPan(pan);
  b->Restart();
}

void MakeAudio() {
  // Initialize has to come before SetSoundLibrary, which makes buffers only when a device exists.
  Audio = std::make_unique<TQVSAudio>();
  Audio->Initialize(OutputRate);
  Audio->SetSoundLibrary(Library.get());
}

}  // namespace

void StartSound() {
  SoundAvailable = true;
  Library = std::make_unique<TQVSsoundlib>();
  Audio = std::make_unique<TQVSAudio>();
  try {
    Audio->Initialize(OutputRate);
  } catch (const RaisedError&) {
    // The failure ends here: both objects stay, so LoadSounds can still use them.
    SoundAvailable = false;
  }
}

void LoadSounds() {
  StartSound();
  Library->Clear();
  // Clear leaves a capacity of 0, with which AddWave would refuse the first file.
  Library->SetCapacity(SoundCount);
  for (const char* file : SoundFiles) Library->AddWave(file, Audio->OutputRate());
  Audio->SetSoundLibrary(Library.get());
}

void FreeSounds() {
  // Audio holds a plain pointer to the library, so it goes first.
  Audio.reset();
  Library.reset();
  SoundAvailable = false;
}

void PlayMusic(const std::string& file_name) {
  // A missing file leaves the effects device untouched.
  if (!plat::ResolveExisting(file_name)) {
    MusicDevice = 0;
    return;
  }
  if (SoundAvailable) Audio.reset();  // the wave device is given up meanwhile
  plat::MCIDEVICEID id = 0;
  if (plat::MciOpen("WaveAudio", file_name, &id) != plat::MCIERR_NONE) {
    MusicDevice = 0;
    // The music did not open, so the effects get their device back at once.
    if (SoundAvailable) MakeAudio();
    return;
  }
  plat::Sleep(0);
  MusicDevice = id;
  plat::MciPlay(id);
  plat::Sleep(0);
  plat::Sleep(0);
}

void StopMusic() {
  if (MusicDevice == 0) return;
  plat::MciStop(MusicDevice);
  plat::MciClose(MusicDevice);
  // Closed: a second stop must not make the effects device again.
  MusicDevice = 0;
  if (SoundAvailable) MakeAudio();
}

void PlayCue(int32_t index, int32_t volume) {
  if (index < 0 || index >= SoundCount) return;
  volume = ClampCue(volume);
  uint16_t& slot = CueTrack[ReplayPos];
  // One cue fits in a frame, and the higher index wins: a bounce (160 and up) replaces a kick
  // stored as 116, while a second kick leaves the first. NoCue is tested by itself because 255 is
  // above the codes of the lower sounds. The slot is written before the option is tested, so
  // replays get the cue even with effects off.
  if (slot == NoCue || index * 32 > slot) slot = static_cast<uint16_t>(index * 32 + volume);
  if (!SfxEnabled) return;
  TQVSSoundBuffer* b = Buffer(index);
  if (!b || b->IsPlaying()) return;  // a playing effect is never cut off
  b->SetPosition(0);
  b->SetVolume(CueVolume(volume));
  if (index <= sfFinalWhistle) {
    // Each whistle that plays makes the two murmur loops change sides.
    if (CrowdEnabled) SwapPans(sfMurmurLeft, sfMurmurRight);
  } else {
    PanByBall(*b, index, Ball.X);
  }
  b->Play();
}

void PlayRecordedCue(int32_t code, int32_t ball_x) {
  // Undoes the packing of the track: 116 is index 3 at volume 20.
  const int32_t index = code / 32, volume = code % 32;
  if (!((SfxEnabled && index < sfOoh) || (CrowdEnabled && index >= sfOoh))) return;
  TQVSSoundBuffer* b = Buffer(index);
  if (!b || b->IsPlaying()) return;
  b->SetPosition(0);
  b->SetVolume(CueVolume(volume));
  PanByBall(*b, index, ball_x);
  b->Restart();
}

void CrowdOoh(int32_t level) {
  // Goes into the frame before the current one, wrapping from 0 to 499, and replaces the cue there
  // whatever its index.
  CueTrack[(ReplayPos + SoundTrackFrames - 1) % SoundTrackFrames] = ReactionCode(sfOoh, level);
  React(sfOoh, level);
}

void CrowdJeer(int32_t level) {
  CueTrack[ReplayPos] = ReactionCode(sfJeer, level);
  React(sfJeer, level);
}

void StartCrowd() {
  if (CrowdEnabled)
    for (int32_t i = sfMurmurLeft; i <= sfCheerRight; ++i)
      if (TQVSSoundBuffer* b = Buffer(i)) {
        b->SetVolume(-4096);
        b->PlayLooping();
        // Starting the loop may have replaced the buffer, so it is taken again. Even offsets go to
        // the left, odd ones to the right.
        if ((b = Buffer(i))) b->SetPan((i - sfMurmurLeft) % 2 == 0 ? -CrowdPan : CrowdPan);
      }
  MurmurLevel = CheerLevel = -4096;
}

void StopCrowd() {
  if (!CrowdEnabled) return;
  for (int32_t i = sfMurmurLeft; i <= sfJeer; ++i)
    if (TQVSSoundBuffer* b = Buffer(i)) b->Stop();
}

void UpdateCrowd() {
  const int32_t y = Ball.Y;
  // 568000 units from halfway gives 1000 - 2048 = -1048. Near halfway the clamp below holds the
  // result at -2000.
  int32_t m = std::abs(y - HalfwayY) / 568 - 2048;  // louder toward either goal
  bool excited = false;
  if (GamePhase == gpOpenPlay && PhaseStep == 1) {
    // Without a valid active player the distance counts as 0. The 64-bit result keeps the products
    // with 10 and 12 from overflowing.
    const auto dist = [](int32_t team) {
      const int32_t p = ActivePlayer[team];
      return p >= 0 && p < 11 ? int64_t{BallDist[team][p]} : int64_t{0};
    };
    excited = (y < HalfwayY && BallTeam == 0 && dist(0) * 10 < dist(1) * 12) ||
              (y > HalfwayY && BallTeam == 1 && dist(1) * 10 < dist(0) * 12);
  }
  if (excited) m = (m - 2048) / 2;
  m = std::clamp(m, -2000, 0);
  // Moves a tenth of the way each frame: from -4096 toward -2000 the first step gives -3886.
  MurmurLevel = (9 * MurmurLevel + m) / 10;

  int32_t g = -768 - (y > HalfwayY ? GoalDist[1] : GoalDist[0]) / 130;
  if (excited) g = (g - 4096) / 2;
  g = std::clamp(g, -4096, -512);
  if (GamePhase == gpOpenPlay && PhaseStep == 2) {  // a goal
    // The target stays at 0 until PhaseTimer passes 25, then drops by 2 per unit: 100 gives -150.
    g = std::min(0, 50 - 2 * PhaseTimer);
    if (SfxEnabled)
      if (TQVSSoundBuffer* b = Buffer(sfOoh)) b->SetVolume((b->GetVolume() - 4096) / 2);
    // Pulls the murmur toward 512, which ApplyCrowd's offset of 512 turns into 0.
    MurmurLevel = (2 * MurmurLevel + 512) / 3;
  } else if (GamePhase == gpFreeKick && RestartParam != 0) {
    g = -1024;
  } else if (GamePhase >= gpHalfTime) {  // half time, full time, the walk-on
    g = -1500;
  } else if (GamePhase == gpKickOff) {
    g = -768;
  }
  const int32_t old = CheerLevel;
  // Rises by a quarter of the gap but falls by a hundredth, so a cheer swells fast and dies
  // slowly. From -4096 toward -768 one frame gives -3264, already past CheerThreshold; the way
  // back starts with -801. Division truncates toward zero, so a fall may stop up to 99 above its
  // target.
  CheerLevel = g > CheerLevel ? (g + 3 * CheerLevel) / 4 : (g + 99 * CheerLevel) / 100;
  ApplyCrowd(old);
}

void ReplayCrowd() {
  // The old level lets ApplyCrowd see the threshold crossings in the replay too.
  const int32_t old = CheerLevel;
  MurmurLevel = CrowdTrackA[ReplayPos];
  CheerLevel = CrowdTrackB[ReplayPos];
  ApplyCrowd(old);
}

void RecordSoundFrame() {
  CrowdTrackA[ReplayPos] = MurmurLevel;
  CrowdTrackB[ReplayPos] = CheerLevel;
  ReplayPos = (ReplayPos + 1) % SoundTrackFrames;
  // Without this, PlayCue would weigh new cues against the one left from 500 frames ago.
  CueTrack[ReplayPos] = NoCue;
}

void ResetSoundTracks() {
  std::fill(std::begin(CueTrack), std::end(CueTrack), NoCue);
  std::fill(std::begin(CrowdTrackA), std::end(CrowdTrackA), -4096);
  std::fill(std::begin(CrowdTrackB), std::end(CrowdTrackB), -4096);
  ReplayPos = 0;
}

void PauseSounds() {
  if (!SfxEnabled) return;
  for (int32_t i = 0; i < PausedBuffers; ++i) {
    // Cleared first, so a buffer that is silent now does not resume from an earlier pause.
    SavedPositions[i] = 0;
    TQVSSoundBuffer* b = Buffer(i);
    if (!b || !b->IsPlaying()) continue;
    const auto position = static_cast<int32_t>(b->GetPosition());
    // The sign carries the loop flag: a loop at byte 8000 is kept as -8000.
    SavedPositions[i] = b->IsLooping() ? -position : position;
    b->Stop();
  }
}

void ResumeSounds() {
  if (!SfxEnabled) return;
  for (int32_t i = 0; i < PausedBuffers; ++i) {
    // Taken anew in each round, since the play before may have replaced the buffers.
    TQVSSoundBuffer* b = Buffer(i);
    if (!b) continue;
    const int32_t saved = SavedPositions[i];
    if (saved > 0) {
      b->SetPosition(static_cast<uint32_t>(saved));
      b->Play();
    } else if (saved < 0) {
      b->SetPosition(static_cast<uint32_t>(-saved));
      b->PlayLooping();
    } else {
      b->Stop();
    }
  }
}

void MenuClick() { MenuSound(sfMenuLeft, 0); }
void MenuOpenSound() {
  // Opening and closing use the same two sounds with their sides exchanged.
  MenuSound(sfMenuLeft, MenuPan);
  MenuSound(sfMenuRight, -MenuPan);
}
void MenuCloseSound() {
  MenuSound(sfMenuLeft, -MenuPan);
  MenuSound(sfMenuRight, MenuPan);
}

TQVSAudio* AudioObject() { return Audio.get(); }

void ResetSound() {
  FreeSounds();
  plat::MciCloseAll();
  MusicDevice = 0;
  MurmurLevel = CheerLevel = -4096;
  std::fill(std::begin(SavedPositions), std::end(SavedPositions), 0);
  ResetSoundTracks();
  SfxEnabled = CrowdEnabled = false;
}
