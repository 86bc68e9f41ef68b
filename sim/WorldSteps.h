// The three per-frame steps that run whatever the game phase.
#pragma once

// Distances, the active players and the loose-ball side.
void UpdateProximity();
// Crowding people pushed apart; the marking distances.
void SeparateActors();
// Every actor moves along its velocity and advances its animation.
void StepActors();
// One simulation frame up to the ball, in the match frame's order:
// proximity, separation, phase, officials, actors, ball.
void StepSimulation();
