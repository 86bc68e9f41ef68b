// The game's own side of the seams that lower parts declare: what a match
// of the game does at the end of each frame, and (as the scene, sound and
// menus arrive) what they draw and play. Bound for the whole run.
#pragma once

void BindGameParts();
// Back to the do-nothing bindings (the end of a run, tests).
void UnbindGameParts();
