// The three per-frame steps that run whatever the game phase.
#pragma once

struct TActor;

// Distances, the active players and the loose-ball side.
void UpdateProximity();
// Crowding people pushed apart; the marking distances.
void SeparateActors();
// Every actor moves along its velocity and advances its animation.
void StepActors();
// Turns the actor's facing a seventh of the way to its direction's angle,
// the shorter way; its figure shows the result.
void EaseYaw(TActor& actor);
// One simulation frame up to the ball, in the match frame's order:
// proximity, separation, phase, officials, actors, ball; then the people
// turn toward the way they run.
void StepSimulation();
