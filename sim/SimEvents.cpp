/*
 * Keeps one receiver pointer that is never null, since binding nullptr falls back to Silent, so
 * callers need no check.
 */
#include "sim/SimEvents.h"

#include "sim/Formation.h"
#include "sim/World.h"

namespace {

SimEvents Silent;
SimEvents* Bound = &Silent;

}  // namespace

SimEvents& Events() { return *Bound; }

void BindSimEvents(SimEvents* events) { Bound = events ? events : &Silent; }

void SoundCue(int32_t cue, int32_t volume) {
  Events().PlayCue(cue, volume);
  if (cue >= cueWhistleShort0 && cue <= cueWhistleLong && Random(2) == 0) LoadMatchTactics();
}
