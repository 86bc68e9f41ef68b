// Copies the simulation's actors to their figure instances: positions in
// scene units (fine units shifted right by 6) and headings eased toward
// each actor's facing. Run once per frame before drawing.
#pragma once
#include <cstdint>

struct TActor;

// Turns the actor's figure a seventh of the way to its facing, the shorter way.
void EaseYaw(TActor& actor);

// Officials, ball, penalty marker, both sides' players, control markers.
void SyncFigures();

// The simulation's figure seam: the actor's figure now shows this frame of
// FrameTable (ignored for a frame that does not exist or does not fit).
void ShowFigureFrame(TActor& actor, int32_t frame);
