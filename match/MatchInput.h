// Where each match frame's control input comes from and where it is kept:
// the sides' devices, or a whole-match recording played back; and a
// recording being made of every match played.
#pragma once
#include <cstdint>

#include "input/Control.h"

struct TMatchOptions;
struct TMatchRecording;
struct TRecorder;

// Every match played from now on is recorded into this recorder (nullptr:
// none).
void RecordMatches(TRecorder* recorder);
// The matches played from now on take their input from this recording
// instead of the devices (nullptr: the devices again).
void PlayBackRecording(const TMatchRecording* recording);
bool PlayingBack();

// The set-up of a match about to be played, with its seed: before the
// set-up changes anything.
void NoteMatchSetup(const TMatchOptions& options, uint64_t seed);
// The set-up is over: each person's team sheet as the kick-off finds it.
void NoteKickOffSheets();
// This frame's input of both sides, before the match steps: a played-back
// recording's next frame (its team-sheet changes of this frame taken
// first), else each person's device; a computer side's is empty. False
// when the recording has no more frames: the match stops there.
bool ReadFrameInputs(TControlInput (&inputs)[2]);
// After the match stepped on those inputs. A played-back recording whose
// checkpoint disagrees with the match stops it.
void NoteFrameInputs(const TControlInput (&inputs)[2]);
// A person changed a slot's team sheet at a stoppage, before this frame.
void NoteTeamSheet(int slot);
// The match is over (or was left): its final state hash.
void NoteMatchEnd(uint64_t final_hash);

// What the playback (the one going on, or the last one) found: the frame
// after which the match first disagreed with the recording (a checkpoint or
// the final hash), or -1 when it never did.
int64_t PlaybackDisagreedAt();
