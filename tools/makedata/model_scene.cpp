#include "tools/makedata/model_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "tools/makedata/gfx_draw.h"
#include "tools/makedata/gfx_palette.h"

namespace makedata {

namespace {

using gfx::CosDeg;
using gfx::SinDeg;

// The simulation's pitch (fine units), as the scene sees it.
constexpr int32_t Scene(int32_t fine) { return fine >> 6; }
constexpr int32_t kTouchLineLow = Scene(0x30000), kTouchLineHigh = Scene(0x1E0000);
constexpr int32_t kGoalLine0 = Scene(0x30000), kGoalLine1 = Scene(0x2E0000);
constexpr int32_t kCentreX = Scene(0x108000), kHalfwayY = Scene(0x188000);
constexpr int32_t kGoalMouthLow = Scene(0xF0000), kGoalMouthHigh = Scene(0x120000);  // inside of the posts
constexpr int32_t kPenaltyAreaLowX = Scene(0x84000), kPenaltyAreaHighX = Scene(0x18C000);
constexpr int32_t kPenaltyArea0Y = Scene(0x9C000), kPenaltyArea1Y = Scene(0x274000);
constexpr int32_t kNetBack1 = Scene(0x2EA000), kNetRoof = Scene(0x10000);
// The goal area reaches 5.5 m from the goal line and from each post: 144
// pitch units at the simulation's 26.2 a metre.
constexpr int32_t kGoalAreaReach = 144 * 16;
constexpr int32_t kHalfLine = MarkingWidth / 2;

// The game's centre circle, MakeRing(3840, 32): a band from r - 31 to
// r + 32 whose two segments across the halfway line are straight, at the
// x of their corners. The halfway line stops there rather than lighten the
// crossing twice.
constexpr double kCircleRadius = 3840;
constexpr int kCircleSpokes = 32;
constexpr int32_t kCentreSpotHalf = 48;

int32_t Nearest(double v) { return static_cast<int32_t>(std::lround(v)); }

int32_t CircleCrossing(double radius) { return Nearest(CosDeg(180.0 / kCircleSpokes) * radius); }

uint8_t AddVertex(QvoModel& m, int32_t x, int32_t y, int32_t z) {
  // Faces hold signed byte indexes: vertices 0..127 only.
  if (m.verts.size() >= 128) throw std::length_error("model needs more vertices than a face can reach");
  m.verts.push_back({x, y, z});
  return static_cast<uint8_t>(m.verts.size() - 1);
}

void AddFace(QvoModel& m, uint8_t type, uint16_t colour, std::array<uint8_t, 4> index) {
  ModelFace face;
  face.type = type;
  face.colour = colour;
  face.index = index;
  face.count = std::array<int, 4>{3, 4, 2, 1}[type & 3];  // vertices by the low bits of the type
  m.faces.push_back(face);
}

// A thick line's width byte for a band of the given half-width: the
// pipeline draws 2.9 units of width byte as 2 units either side.
constexpr uint8_t ThickLineByte(int32_t half_width) {
  return static_cast<uint8_t>((half_width * 29 + 10) / 20);
}

void AddThickLine(QvoModel& m, uint16_t colour, uint8_t a, uint8_t b, int32_t half_width) {
  AddFace(m, 14, colour, {a, b, 0, ThickLineByte(half_width)});
}

// ---- Pitch markings ----

constexpr uint8_t kMarkingType = 21;  // translucent quad, as the game sets it
constexpr uint16_t kMarkingTone = 192;

// One stripe of paint on the grass, scene coordinates; wound so that its
// normal points up, or the renderer would drop it as facing away.
void AddPaint(QvoModel& m, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  auto corner = [&](int32_t x, int32_t y) { return AddVertex(m, x - kCentreX, y - kHalfwayY, 0); };
  const uint8_t a = corner(x0, y0), b = corner(x1, y0), c = corner(x1, y1), d = corner(x0, y1);
  AddFace(m, kMarkingType, kMarkingTone, {a, b, c, d});
}
// Lines centred on x (running along y from y0 to y1) and on y.
void AddLineAlongY(QvoModel& m, int32_t x, int32_t y0, int32_t y1) {
  AddPaint(m, x - kHalfLine, y0, x + kHalfLine, y1);
}
void AddLineAlongX(QvoModel& m, int32_t y, int32_t x0, int32_t x1) {
  AddPaint(m, x0, y - kHalfLine, x1, y + kHalfLine);
}

// A box on a goal line: its front line runs across, its sides stop at the
// inside edges of the goal line and of the front line, so nothing is
// painted twice. `toward` is +1 for the box at goal line 0.
void AddBox(QvoModel& m, int32_t goal_line, int32_t front, int32_t x0, int32_t x1, int toward) {
  AddLineAlongX(m, front, x0 - kHalfLine, x1 + kHalfLine);
  const int32_t near_end = goal_line + toward * kHalfLine, far_end = front - toward * kHalfLine;
  AddLineAlongY(m, x0, std::min(near_end, far_end), std::max(near_end, far_end));
  AddLineAlongY(m, x1, std::min(near_end, far_end), std::max(near_end, far_end));
}

// ---- Goal ----

constexpr uint16_t kWoodwork = pal::kWhite;
constexpr uint16_t kNetLineTone = 208;  // light lines
constexpr uint16_t kNetVeilTone = 144;  // a faint veil behind them
constexpr uint8_t kNetLine = 22, kNetVeil = 20;

}  // namespace

QvoModel BuildPitchMarkings() {
  QvoModel m;
  // Goal lines run the full width, the touchlines between them.
  AddLineAlongX(m, kGoalLine0, kTouchLineLow - kHalfLine, kTouchLineHigh + kHalfLine);
  AddLineAlongX(m, kGoalLine1, kTouchLineLow - kHalfLine, kTouchLineHigh + kHalfLine);
  AddLineAlongY(m, kTouchLineLow, kGoalLine0 + kHalfLine, kGoalLine1 - kHalfLine);
  AddLineAlongY(m, kTouchLineHigh, kGoalLine0 + kHalfLine, kGoalLine1 - kHalfLine);

  // Halfway line, broken where the centre circle and the spot cross it.
  const int32_t circle_in = CircleCrossing(kCircleRadius - 31),
                circle_out = CircleCrossing(kCircleRadius + 32);
  AddLineAlongX(m, kHalfwayY, kTouchLineLow + kHalfLine, kCentreX - circle_out);
  AddLineAlongX(m, kHalfwayY, kCentreX - circle_in, kCentreX - kCentreSpotHalf);
  AddLineAlongX(m, kHalfwayY, kCentreX + kCentreSpotHalf, kCentreX + circle_in);
  AddLineAlongX(m, kHalfwayY, kCentreX + circle_out, kTouchLineHigh - kHalfLine);
  AddPaint(m, kCentreX - kCentreSpotHalf, kHalfwayY - kCentreSpotHalf, kCentreX + kCentreSpotHalf,
           kHalfwayY + kCentreSpotHalf);

  AddBox(m, kGoalLine0, kPenaltyArea0Y, kPenaltyAreaLowX, kPenaltyAreaHighX, +1);
  AddBox(m, kGoalLine1, kPenaltyArea1Y, kPenaltyAreaLowX, kPenaltyAreaHighX, -1);
  AddBox(m, kGoalLine0, kGoalLine0 + kGoalAreaReach, kGoalMouthLow - kGoalAreaReach,
         kGoalMouthHigh + kGoalAreaReach, +1);
  AddBox(m, kGoalLine1, kGoalLine1 - kGoalAreaReach, kGoalMouthLow - kGoalAreaReach,
         kGoalMouthHigh + kGoalAreaReach, -1);
  return m;
}

QvoModel BuildCornerFlag() {
  // A cloth of 45 cm square on the top of the pole. The wind moves only the
  // two top corners, so the pole bends where the cloth's lower edge meets
  // it: the cloth stays on the pole, and its top and the pole's lean
  // together while the lower pole stays upright.
  constexpr int32_t cloth = 192, cloth_low = FlagHeight - cloth;
  constexpr uint16_t pole_colour = pal::kWhite, cloth_colour = pal::kKitRed;
  QvoModel m;
  const uint8_t foot = AddVertex(m, 0, 0, 0);
  const uint8_t hang = AddVertex(m, 0, 0, cloth_low);
  const uint8_t top = AddVertex(m, 0, 0, FlagHeight);      // FlagPoleTop
  const uint8_t tip = AddVertex(m, cloth, 0, FlagHeight);  // FlagClothTop
  const uint8_t tail = AddVertex(m, cloth, 0, cloth_low);
  // Both sides of the cloth: flat faces show one side only.
  AddFace(m, 1, cloth_colour, {hang, tail, tip, top});  // facing -y
  AddFace(m, 1, cloth_colour, {hang, top, tip, tail});  // facing +y
  AddThickLine(m, pole_colour, foot, hang, 12);
  AddThickLine(m, pole_colour, hang, top, 12);
  return m;
}

QvoModel BuildControlMarker() {
  // Headings in degrees: 0 is the marker's -y, 90 its +x.
  constexpr double ahead = -45;  // the figure's forward, less the game's extra eighth turn
  constexpr uint16_t tone = 170;
  constexpr int segments = 24;
  QvoModel m;
  auto at = [&](double heading, double r) {
    return AddVertex(m, Nearest(SinDeg(heading) * r), Nearest(-CosDeg(heading) * r), 0);
  };
  // Two rings close together, so the one-pixel lines read as a band.
  for (double r : {220.0, 244.0}) {
    const auto first = static_cast<uint8_t>(m.verts.size());
    for (int i = 0; i < segments; ++i) at(ahead + 360.0 * i / segments, r);
    for (int i = 0; i < segments; ++i)
      AddFace(m, 22, tone,
              {static_cast<uint8_t>(first + i), static_cast<uint8_t>(first + (i + 1) % segments), 0, 0});
  }
  // An arrowhead standing out of the ring ahead, drawn twice as well.
  for (double r : {360.0, 336.0}) {
    const uint8_t tip = at(ahead, r), left = at(ahead - 20, 244), right = at(ahead + 20, 244);
    AddFace(m, 22, tone, {left, tip, 0, 0});
    AddFace(m, 22, tone, {tip, right, 0, 0});
  }
  return m;
}

QvoModel BuildGoal() {
  // Local y runs from the goal line (the mouth) back to the net's back at
  // the origin; the posts' inside faces are the edges of the mouth and the
  // underside of the bar is the net roof.
  constexpr int32_t mouth = Scene(0x2E0000) - kNetBack1;  // -640
  constexpr int32_t wood = 32;                            // half the thickness of posts and bar
  constexpr int32_t post_x = (kGoalMouthHigh - kCentreX) + wood;
  constexpr int32_t bar_z = kNetRoof + wood;
  constexpr int32_t roof = kNetRoof, side = post_x;
  constexpr int across = 16, roof_rows = 3, back_rows = 5;  // net meshes of about 200 units
  QvoModel m;
  const uint8_t foot_l = AddVertex(m, -post_x, mouth, 0), foot_r = AddVertex(m, post_x, mouth, 0);
  const uint8_t top_l = AddVertex(m, -post_x, mouth, bar_z), top_r = AddVertex(m, post_x, mouth, bar_z);
  const uint8_t roof_l = AddVertex(m, -side, mouth, roof), roof_r = AddVertex(m, side, mouth, roof);
  const uint8_t back_top_l = AddVertex(m, -side, 0, roof), back_top_r = AddVertex(m, side, 0, roof);
  const uint8_t back_foot_l = AddVertex(m, -side, 0, 0), back_foot_r = AddVertex(m, side, 0, 0);

  // Faces go from low to high: the top-down view draws them in this order.
  // The back and side nets first, then the roof, then the frame and the
  // woodwork over them.
  auto veil = [&](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    AddFace(m, kNetVeil, kNetVeilTone, {a, b, c, 0});
    AddFace(m, kNetVeil, kNetVeilTone, {a, c, d, 0});
  };
  auto net_line = [&](uint8_t a, uint8_t b) { AddFace(m, kNetLine, kNetLineTone, {a, b, 0, 0}); };
  veil(back_foot_l, back_foot_r, back_top_r, back_top_l);
  veil(foot_l, back_foot_l, back_top_l, roof_l);
  veil(foot_r, back_foot_r, back_top_r, roof_r);
  // Rows along the back and both sides, at even heights.
  for (int k = 1; k < back_rows; ++k) {
    const int32_t z = roof * k / back_rows;
    const uint8_t front_l = AddVertex(m, -side, mouth, z), front_r = AddVertex(m, side, mouth, z);
    const uint8_t back_l = AddVertex(m, -side, 0, z), back_r = AddVertex(m, side, 0, z);
    net_line(front_l, back_l);
    net_line(back_l, back_r);
    net_line(back_r, front_r);
  }
  // Columns across the roof and down the back.
  std::array<uint8_t, across> roof_front{}, roof_back{};
  for (int i = 1; i < across; ++i) {
    const int32_t x = -side + 2 * side * i / across;
    roof_front[i] = AddVertex(m, x, mouth, roof);
    roof_back[i] = AddVertex(m, x, 0, roof);
    net_line(roof_back[i], AddVertex(m, x, 0, 0));
  }
  // Rows across the roof, carried down both sides.
  std::array<uint8_t, 2 * roof_rows> roof_row{};
  for (int j = 1; j < roof_rows; ++j) {
    const int32_t y = mouth - mouth * j / roof_rows;
    const uint8_t l = AddVertex(m, -side, y, roof), r = AddVertex(m, side, y, roof);
    net_line(l, AddVertex(m, -side, y, 0));
    net_line(r, AddVertex(m, side, y, 0));
    roof_row[2 * j] = l;
    roof_row[2 * j + 1] = r;
  }
  veil(roof_l, roof_r, back_top_r, back_top_l);
  for (int i = 1; i < across; ++i) net_line(roof_front[i], roof_back[i]);
  for (int j = 1; j < roof_rows; ++j) net_line(roof_row[2 * j], roof_row[2 * j + 1]);

  // The frame that holds the net up, thin; then posts and bar.
  AddThickLine(m, kWoodwork, back_foot_l, back_top_l, 10);
  AddThickLine(m, kWoodwork, back_foot_r, back_top_r, 10);
  AddThickLine(m, kWoodwork, roof_l, back_top_l, 10);
  AddThickLine(m, kWoodwork, roof_r, back_top_r, 10);
  AddThickLine(m, kWoodwork, back_top_l, back_top_r, 10);
  AddThickLine(m, kWoodwork, foot_l, top_l, wood);
  AddThickLine(m, kWoodwork, foot_r, top_r, wood);
  AddThickLine(m, kWoodwork, top_l, top_r, wood);
  return m;
}

}  // namespace makedata
