// Check values of the shipped image files, one per file and loader, in the
// order start-up loads them; a mismatch ends start-up (data integrity).
// They follow the art: the tests fail when the data builder's output and
// these values part, so a change to a picture must update them here.
#pragma once
#include <cstdint>

constexpr uint32_t CheckText = 255048;         // "gfx\text.gfx", picture
constexpr uint32_t CheckGrassPicture = 69350;  // "gfx\gr03d.gfx", picture
constexpr uint32_t CheckLogo = 181433;         // "gfx\logo.gfx", picture
constexpr uint32_t CheckGrassPage = 69350;     // "gfx\gr03d.gfx", page
constexpr uint32_t CheckCrowd = 117680;        // "gfx\crwd.gfx", page
constexpr uint32_t CheckAdverts = 174363;      // "gfx\qvads.gfx", page
constexpr uint32_t CheckTile = 188172;         // "gfx\tile.gfx", page
constexpr uint32_t CheckStuff = 100921;        // "gfx\stuff.gfx", page
