/*
 * Defines the sound switches, false until other code sets them.
 */
#include "audio/Sound.h"

bool SoundAvailable = false;
bool SfxEnabled = false;
bool CrowdEnabled = false;
