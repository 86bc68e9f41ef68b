/*
 * Stands between the match loop and its input: ReadFrameInputs fills both sides' inputs from
 * Playback or the devices, the loop steps the match on them, and NoteFrameInputs then checks or
 * records the outcome. CurrentMatch.Frame is the index into the recording, so the two calls must
 * straddle the step. While Playback is set, frames and team sheets do not go to Recorder; state
 * hashes are compared with the stored ones instead.
 */
#include "match/MatchInput.h"

#include "data/TeamSet.h"
#include "input/Controls.h"
#include "match/Match.h"
#include "match/MatchRecording.h"
#include "sim/Formation.h"
#include "sim/World.h"

namespace {

TRecorder* Recorder = nullptr;
const TMatchRecording* Playback = nullptr;
size_t NextSheet = 0;
int64_t DisagreedAt = -1;

}  // namespace

void RecordMatches(TRecorder* recorder) { Recorder = recorder; }

void PlayBackRecording(const TMatchRecording* recording) {
  Playback = recording;
  NextSheet = 0;
  // What the last playback found stays to be asked for once it is over.
  if (recording) DisagreedAt = -1;
}

bool PlayingBack() { return Playback != nullptr; }

void NoteMatchSetup(const TMatchOptions& options, uint64_t seed) {
  if (Playback) {
    NextSheet = 0;
    DisagreedAt = -1;
  }
  if (Recorder && options.Home < TeamCount && options.Away < TeamCount)
    Recorder->Begin(RecordingSetup(options, seed, TeamSet[options.Home], TeamSet[options.Away]));
}

void NoteKickOffSheets() {
  if (!Recorder || Playback) return;
  for (int t = 0; t < 2; ++t)
    if (Controls[t].ControllerType != ctComputer)
      Recorder->Sheet(static_cast<uint8_t>(t), MatchTeams[t], SubsLeft[t]);
}

bool ReadFrameInputs(TControlInput (&inputs)[2]) {
  if (Playback) {
    const size_t frame = CurrentMatch.Frame;
    // Frames run in one match from 0 up: the counter never wraps within a
    // recording's 2^24 frames.
    while (NextSheet < Playback->Sheets.size() && Playback->Sheets[NextSheet].Frame == frame) {
      const TTeamSheetEvent& e = Playback->Sheets[NextSheet++];
      ApplyTeamSheet(e.Slot, e.Team, e.SubsLeft);
    }
    // Sheets are applied before this test, so a change stamped with the frame count itself, made
    // after the last recorded frame, still takes effect.
    if (frame >= Playback->Frames.size() || DisagreedAt >= 0) return false;
    inputs[0] = Playback->Frames[frame][0];
    inputs[1] = Playback->Frames[frame][1];
    return true;
  }
  for (int t = 0; t < 2; ++t) {
    inputs[t] = TControlInput{};
    if (Controls[t].ControllerType == ctComputer) continue;
    ReadDevice(t, Controls[t].ControllerType);
    inputs[t] = ControlInputs[t];
    ControlInputs[t].Forget = false;  // handed on once
  }
  return true;
}

void NoteFrameInputs(const TControlInput (&inputs)[2]) {
  const uint32_t frame = CurrentMatch.Frame;  // frames stepped so far
  const bool checkpoint = frame % RecordingCheckpointFrames == 0;
  if (Playback) {
    // The hash after k * RecordingCheckpointFrames frames is Checkpoints[k - 1]: the first
    // checkpoint gives k = 1 and reads entry 0, and frame 0 has none.
    const size_t k = frame / RecordingCheckpointFrames;
    if (checkpoint && k >= 1 && k <= Playback->Checkpoints.size() &&
        MatchStateHash(CurrentMatch) != Playback->Checkpoints[k - 1] && DisagreedAt < 0)
      DisagreedAt = frame;
    return;
  }
  if (!Recorder) return;
  Recorder->Frame({inputs[0], inputs[1]}, checkpoint ? MatchStateHash(CurrentMatch) : 0);
}

void NoteTeamSheet(int slot) {
  if (Recorder && !Playback) Recorder->Sheet(static_cast<uint8_t>(slot), MatchTeams[slot], SubsLeft[slot]);
}

void NoteMatchEnd(uint64_t final_hash) {
  if (Playback) {
    // The final hash counts only when the whole recording was played; a playback left early ends
    // in another state, which is no disagreement.
    if (DisagreedAt < 0 && CurrentMatch.Frame == Playback->Frames.size() && final_hash != Playback->FinalHash)
      DisagreedAt = CurrentMatch.Frame;
    return;
  }
  if (Recorder) Recorder->End(final_hash);
}

int64_t PlaybackDisagreedAt() { return DisagreedAt; }
