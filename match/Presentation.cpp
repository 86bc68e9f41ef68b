/*
 * Keeps the bound pointer non-null, so callers of Presentation() can call through it without
 * testing.
 */
#include "match/Presentation.h"

namespace {

MatchPresentation Nothing;
MatchPresentation* Bound = &Nothing;

}  // namespace

MatchPresentation& Presentation() { return *Bound; }

void BindPresentation(MatchPresentation* presentation) { Bound = presentation ? presentation : &Nothing; }
