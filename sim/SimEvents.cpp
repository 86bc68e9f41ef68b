#include "sim/SimEvents.h"

#include "sim/SimParts.h"

TSimParts SimParts;

namespace {

SimEvents Silent;
SimEvents* Bound = &Silent;

}  // namespace

SimEvents& Events() { return *Bound; }

void BindSimEvents(SimEvents* events) { Bound = events ? events : &Silent; }
