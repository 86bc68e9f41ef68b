// Highlights of the match being played: every goal is kept a few seconds
// after it goes in (the ring then holds the build-up and the goal), and F6
// in the instant replay keeps what is being watched. They go to
// "replays\highlightNN.gvr"; the next match's set-up clears them. Nothing
// here touches the simulation: a match plays the same with or without it.
#pragma once
#include <cstdint>

// The frames a goal's highlight waits before it is kept: 3 s of match.
constexpr int32_t HighlightDelay = 180;

// Match set-up: no goal waiting, the goals counted from nil, the minute
// counted from the kick-off, the match's goal log emptied.
void StartHighlightWatch();
// Every match frame, after the ring has recorded it: a goal (the sum of
// the two scores going up; a change of ends keeps the sum) is kept
// HighlightDelay frames later, with the match as it was when it went in;
// the goal log takes the frame too.
void WatchForGoals();
// The match loop has stopped (full time, or the match left early): a goal
// still waiting is kept now.
void KeepWaitingHighlight();
// F6 in the instant replay: the ring kept as the next highlight, with the
// match as it stands.
void KeepWatchedHighlight();
// The minute of the match being played, as the highlights are dated.
int32_t CurrentMatchMinute();
// The goal waiting to be kept, frames to go; -1 when none (tests).
int32_t HighlightWait();
// Highlight files written since the match set-up (tests: a write is the
// one thing allowed to allocate once a match is under way).
int32_t HighlightsWritten();
