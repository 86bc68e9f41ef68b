// The goalkeeper's brain in open play: each frame only the goalkeeper whose
// half the ball is in thinks. He keeps a place on his line shaded toward the
// ball, rushes out, runs back when beaten for position, dives at shots he
// cannot run to, and catches, parries, tips over or clears the ball. He
// reacts to the ball as it was a few frames ago.
#pragma once
#include <cstdint>

struct TActor;

void RunGoalkeepers();

// Where the goalkeeper's hands hold the ball, from points 8 and 9 of the
// figure frame he shows (FrameTable[ShownFrame]): the across offset h and
// the height offset v, fine units. Both 0 without the figure frames.
struct TKeeperHands {
  int32_t h, v;
};
TKeeperHands KeeperHands(const TActor& keeper);
// The height of the actor's figure origin (scene units) as the figures
// show it: above the feet, lifted by a jump.
int32_t FigureHeight(const TActor& actor);
