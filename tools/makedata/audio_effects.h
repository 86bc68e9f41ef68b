// Each of the game's sounds, finished as 16-bit samples.
#pragma once
#include <cstdint>
#include <vector>

namespace makedata::audio {

std::vector<int16_t> Whistle1();
std::vector<int16_t> Whistle2();
std::vector<int16_t> FinalWhistle();
std::vector<int16_t> Kick();
std::vector<int16_t> HardKick();
std::vector<int16_t> Bounce();
std::vector<int16_t> Post();
std::vector<int16_t> MenuLeft();
std::vector<int16_t> MenuRight();

// Crowd loops (seamless) and reactions.
std::vector<int16_t> MurmurLeft();
std::vector<int16_t> MurmurRight();
std::vector<int16_t> CheerLeft();
std::vector<int16_t> CheerRight();
std::vector<int16_t> Ooh();
std::vector<int16_t> Jeer();

}  // namespace makedata::audio
