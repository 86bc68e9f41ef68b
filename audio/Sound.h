// What the sound start-up found and what the options let play.
#pragma once

// Both sound objects were created; only then is anything played, and only
// then are they freed at shutdown.
extern bool SoundAvailable;
// "Sound Effects" and "Crowd Effects" on, with sound available.
extern bool SfxEnabled;
extern bool CrowdEnabled;
