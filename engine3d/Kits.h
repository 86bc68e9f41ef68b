// Team kits: every figure shares one set of faces, so what tells the sides
// apart is the colour of each face and, for patterned shirts, a small
// texture painted into page slot 8 at match set-up. This decides whether
// the away side changes into its second kit, picks the two team colours the
// overlays use, paints the patterns, points the shirt faces at them (or
// back to flat colour) and colours every face of every person.
//
// The figures come in as parameters: which figure belongs to which player
// is the simulation's business, and the match layer walks its sides.
#pragma once
#include <cstdint>

#include "data/TeamSet.h"
#include "engine3d/Model.h"

// Faces of the player figure that the class table describes.
constexpr int BodyClassCount = 21;
// Class byte of each face of the player figure, by its index as loaded
// (before the common drawing order). The low four bits are the colour role;
// the full byte tells the shirt pieces apart.
extern const uint8_t BodyClass[BodyClassCount];

// The overlays' colours for team slots 0 and 1: the palette index repeated
// in all four bytes, and the same colour as a 555 pixel in both halves.
extern uint32_t TeamColour[2];
extern uint32_t RadarColour[2];

constexpr int32_t KitPageSlot = 8;         // the page the patterns are painted into
constexpr int32_t OutfieldFigures = 10;    // per side, squad entries 1..10
constexpr uint8_t MaxKitPattern = 6;       // 0 plain .. 6; anything above is damaged data
constexpr uint8_t KeeperShirtColour = 13;  // whatever the team

// Fills a rectangle of picture slot `page`'s 8-bit texture page with one
// palette index. Image row y is stored as memory row height - 1 - y (pages
// are bottom-up). The rectangle is clipped to the page; a slot without a
// page is left alone.
void FillPageRect(int32_t page, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour);

// Puts a team into its other kit (and back): every kit pair exchanged.
void ExchangeKitPairs(TTeam& team);

// The match set-up's kit step for the two match teams, in this order:
// - with `check`, the clash test: side 1 changes into its second kit when
//   its first is too close to side 0's and its second is further off;
// - TeamColour and RadarColour;
// - each side's kit-1 pattern painted into page slot KitPageSlot (rows
//   32 t .. 32 t + 24) and the shirt faces of its outfield figures
//   (outfield[t][0..9]; null entries are skipped, a null outfield paints
//   only) textured with it, or made
//   flat again for a plain shirt. A pattern above MaxKitPattern counts as a
//   plain shirt: nothing is painted.
// Returns true when side 1 was put into its second kit by this call (the
// match layer keeps that as KitChanged and changes it back afterwards).
bool SetUpKits(bool check, TTeam& side0, TTeam& side1, Model* const outfield[2][OutfieldFigures]);

// Face colours of one figure by class. Faces of the figure beyond the class
// table, or whose load-order index lies outside it, are left alone.
// An outfield player in `team`'s kit 1, with `entry`'s own two colours; a
// pattern above MaxKitPattern dresses as a plain shirt.
void DressOutfield(Model& figure, const TTeam& team, const TPlayerEntry& entry);
// A goalkeeper: the shirt is KeeperShirtColour for every team.
void DressKeeper(Model& figure, const TTeam& team, const TPlayerEntry& entry);
// A referee or linesman in black, with the referee record's two colours.
void DressOfficial(Model& figure, const TPlayerEntry& referee);
// One side: figures[0] the keeper in squad entry 0, figures[1..10] the
// outfield players in entries 1..10. Null entries are skipped.
void DressTeam(Model* const figures[11], const TTeam& team);

// The clash test's arithmetic, open for tests. A kit's two colours: P the
// shirt (blended with the pattern colour for patterns 1, 4 and 6), Q the
// pattern colour, as palette RGB.
struct TKitRgb {
  int32_t R, G, B;
};
struct TKitPair {
  TKitRgb P, Q;
};
TKitPair KitColourPair(uint8_t shirt, uint8_t pattern_colour, uint8_t pattern);
// Sum over the four colour pairs of min(128, rounded distance), the cross
// pairs halved and the two pattern colours' third; lower is closer.
int32_t KitClashScore(const TKitPair& x, const TKitPair& y);
