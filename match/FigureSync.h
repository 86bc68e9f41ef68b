// The figures follow what the scene shows (match/SceneView.h): positions in
// scene units (fine units shifted right by 6), the facing and the frame each
// person shows. Run once per frame before drawing; the simulation never
// touches the figures.
#pragma once
#include <cstdint>

#include "match/SceneView.h"
#include "sim/World.h"

struct Model;

// A fine-unit position as the scene places it (the bits the scene uses).
int32_t SceneUnits(int32_t fine);

// The figure drawn for each actor of the match, by actor index: the scene's,
// not the match's (figures outlive matches and a copied match draws with
// the same ones).
extern Model* ActorFigures[MaxActors];
inline Model*& FigureOf(const TActor& actor) { return ActorFigures[&actor - Actors]; }

// Officials, ball, penalty marker, both sides' players and the control
// markers put as the view shows them; the view becomes SceneView.
void SyncFigures(const TSceneView& view);
// The same for the live match, as it stands.
void SyncFigures();

// Creates a figure instance for each match actor (ball, goalkeeper or
// outfield prototype), picks the officials' referee records and sets up
// the penalty aiming marker. Needs the prototypes; returns false when the
// instance list is full.
bool CreateActorFigures();

// The models, the figure frames and every actor's figure forgotten (their
// arena memory stays taken): the match plays on without figures.
void ForgetFigures();
