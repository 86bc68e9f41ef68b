// A stand-in for a person at the keyboard: a plain, deterministic player
// that watches the match and holds keys of a key set, so that a side on a
// key set plays headless exactly as it would with someone at the keys. It
// runs his side's controlled player to the ball, dribbles toward the
// opponents' goal, passes to a free team-mate ahead of him, shoots when in
// range, tackles, and takes his side's restarts. It reads the match world
// and writes nothing but the key-state table.
#pragma once
#include <cstdint>

// The keys each key set is bound to while the stand-in plays: -x, +x, -y,
// +y, kick, pass (letters, so that none is an in-match key).
extern const uint8_t StandInKeys[2][6];

// How long the stand-in holds a button for one press, in frames (a quick
// tap of a key lasts about a tenth of a second).
constexpr int32_t StandInTapFrames = 5;
// How long after he sees a frame his fingers act on it (about a fifth of a
// second, a quick person's reaction).
constexpr int32_t StandInReactionFrames = 12;

// Binds both key sets to StandInKeys, releases every key and forgets any
// press in progress. Before each match.
void PrepareStandIn();

// After each match frame: for every team slot on a key set, decides from
// what the frame shows which of that set's keys are down when the next
// frame reads them.
void StandInFrame();
