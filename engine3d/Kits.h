// Team kits: what tells the two sides apart on the pitch and in the overlays.
#pragma once
#include <cstdint>

// Each team slot's colour for the overlays: a palette index repeated in all
// four bytes, and the same colour as a 555 pixel in both 16-bit halves.
extern uint32_t TeamColour[2];
extern uint32_t RadarColour[2];
