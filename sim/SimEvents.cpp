#include "sim/SimEvents.h"

namespace {

SimEvents Silent;
SimEvents* Bound = &Silent;

}  // namespace

SimEvents& Events() { return *Bound; }

void BindSimEvents(SimEvents* events) { Bound = events ? events : &Silent; }
