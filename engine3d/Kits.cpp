#include "engine3d/Kits.h"

uint32_t TeamColour[2];
uint32_t RadarColour[2];
