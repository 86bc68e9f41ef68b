#include "tools/makedata/tactics_formations.h"

#include <algorithm>
#include <cstdlib>

#include "tools/makedata/people_bytes.h"

namespace makedata {

namespace {

constexpr int kCentreX = PitchWidthUnits / 2;
constexpr int kMargin = 40;  // nobody is sent onto a line

using L = Line;

const std::vector<Formation> kFormations = {
    // Back four, flat four in midfield, two strikers: 9 and 10 take the kick-off.
    {"442",
     {{{L::Defence, 250, 10, true},
       {L::Defence, 640, -20, false},
       {L::Defence, 1088, -20, false},
       {L::Defence, 1478, 10, true},
       {L::Midfield, 230, 0, true},
       {L::Midfield, 680, -30, false},
       {L::Midfield, 1048, -30, false},
       {L::Midfield, 1498, 0, true},
       {L::Attack, 700, 0, false},
       {L::Attack, 1028, 0, false}}}},
    {"433",
     {{{L::Defence, 250, 10, true},
       {L::Defence, 640, -20, false},
       {L::Defence, 1088, -20, false},
       {L::Defence, 1478, 10, true},
       {L::Midfield, 540, -20, false},
       {L::Midfield, 864, -80, false},
       {L::Midfield, 1188, -20, false},
       {L::Attack, 300, -60, true},
       {L::Attack, 1428, -60, true},
       {L::Attack, 864, 30, false}}}},
    {"352",
     {{{L::Defence, 450, 0, false},
       {L::Defence, 864, -30, false},
       {L::Defence, 1278, 0, false},
       {L::Midfield, 160, 40, true},
       {L::Midfield, 600, -30, false},
       {L::Midfield, 864, -100, false},
       {L::Midfield, 1128, -30, false},
       {L::Midfield, 1568, 40, true},
       {L::Attack, 700, 0, false},
       {L::Attack, 1028, 0, false}}}},
    {"451",
     {{{L::Defence, 250, 10, true},
       {L::Defence, 640, -20, false},
       {L::Defence, 1088, -20, false},
       {L::Defence, 1478, 10, true},
       {L::Midfield, 220, 20, true},
       {L::Midfield, 560, -10, false},
       {L::Midfield, 864, -90, false},
       {L::Midfield, 1168, -10, false},
       {L::Midfield, 1508, 20, true},
       {L::Attack, 864, 0, false}}}},
    {"532",
     {{{L::Defence, 170, 50, true},
       {L::Defence, 500, -10, false},
       {L::Defence, 864, -40, false},
       {L::Defence, 1228, -10, false},
       {L::Defence, 1558, 50, true},
       {L::Midfield, 560, 0, false},
       {L::Midfield, 864, -40, false},
       {L::Midfield, 1168, 0, false},
       {L::Attack, 700, 0, false},
       {L::Attack, 1028, 0, false}}}},
    {"4231",
     {{{L::Defence, 250, 10, true},
       {L::Defence, 640, -20, false},
       {L::Defence, 1088, -20, false},
       {L::Defence, 1478, 10, true},
       {L::Midfield, 650, -110, false},
       {L::Midfield, 1078, -110, false},
       {L::Midfield, 300, 60, true},
       {L::Midfield, 1428, 60, true},
       {L::Midfield, 864, 100, false},
       {L::Attack, 864, 0, false}}}},
    {"343",
     {{{L::Defence, 480, 0, false},
       {L::Defence, 864, -30, false},
       {L::Defence, 1248, 0, false},
       {L::Midfield, 180, 0, true},
       {L::Midfield, 680, -30, false},
       {L::Midfield, 1048, -30, false},
       {L::Midfield, 1548, 0, true},
       {L::Attack, 330, -40, true},
       {L::Attack, 1398, -40, true},
       {L::Attack, 864, 30, false}}}},
    {"41212",
     {{{L::Defence, 250, 10, true},
       {L::Defence, 640, -20, false},
       {L::Defence, 1088, -20, false},
       {L::Defence, 1478, 10, true},
       {L::Midfield, 864, -120, false},
       {L::Midfield, 520, 0, false},
       {L::Midfield, 1208, 0, false},
       {L::Midfield, 864, 110, false},
       {L::Attack, 700, 0, false},
       {L::Attack, 1028, 0, false}}}},
};

int LineIndex(Line line) { return static_cast<int>(line); }

TacticsPoint OnPitch(int x, int y) {
  return {std::clamp(x, kMargin, PitchWidthUnits - kMargin),
          std::clamp(y, kMargin / 2, PitchLengthUnits - kMargin)};
}

// Horizontal place: the base spread scaled (percent) and the whole line slid
// toward the ball's side (percent of the ball's offset from the centre).
int Across(const FormationRole& role, int width_pct, int slide_pct, int ball_x) {
  return kCentreX + (role.x - kCentreX) * width_pct / 100 + (ball_x - kCentreX) * slide_pct / 100;
}

// Open play. The team moves as a block behind a midfield line that follows
// the ball up the pitch, stays compact (the other lines at fixed gaps from
// it), slides across toward the ball, spreads wide with the ball and
// narrows without it; strikers push into the box when the ball is in the
// last third, full-backs overlap.
TacticsPoint OpenPlay(const FormationRole& role, int block, int zone) {
  const int row = zone / 3;
  const int ball_x = 288 + 576 * (zone % 3);
  static constexpr int kMidLine[2][4] = {{640, 1000, 1500, 1900}, {480, 800, 1150, 1450}};
  static constexpr int kLineGap[2][4][3] = {{{-330, 0, 420}, {-360, 0, 400}, {-380, 0, 420}, {-420, 0, 560}},
                                            {{-330, 0, 450}, {-300, 0, 400}, {-300, 0, 350}, {-300, 0, 350}}};
  const int line = LineIndex(role.line);
  int y = kMidLine[block][row] + kLineGap[block][row][line] + role.dy;
  int x;
  if (block == 0) {
    x = Across(role, role.wide ? 112 : 100, 22, ball_x);
    if (role.wide && role.line == Line::Defence) y += 60 * row;  // overlapping full-back
    if (role.line == Line::Defence) y = std::clamp(y, 130, 1600);
    if (role.line == Line::Attack) y = std::min(y, 2560);
  } else {
    x = Across(role, 80, 38, ball_x);
    if (role.line == Line::Defence) y = std::clamp(y, 60, 1350);
    if (role.line == Line::Attack) y = std::clamp(y, 900, 1900);  // an outlet for the break
  }
  if (role.line == Line::Midfield) y = std::clamp(y, 150, 2400);
  return OnPitch(x, y);
}

TacticsPoint KeeperOpenPlay(int block, int zone) {
  static constexpr int kDepth[2][4] = {{40, 90, 160, 220}, {25, 50, 90, 130}};
  const int ball_x = 288 + 576 * (zone % 3);
  return OnPitch(kCentreX + (ball_x - kCentreX) * 12 / 100, kDepth[block][zone / 3]);
}

// Kick-off: everybody in his own half; without the ball also outside the
// centre circle (240 units; a little more to be safe).
TacticsPoint KickOff(const FormationRole& role, int block) {
  static constexpr int kLineY[2][3] = {{760, 1110, 1310}, {700, 980, 1110}};
  int y = kLineY[block][LineIndex(role.line)] + role.dy / 2;
  int x = block == 0 ? role.x : Across(role, 95, 0, kCentreX);
  y = std::min(y, HalfwayUnits - 36);
  if (block == 1) {
    constexpr int kClear = 280;  // still clear after the most attacking bend
    const int dx = x - kCentreX;
    const int dy = HalfwayUnits - y;
    if (dx * dx + dy * dy < kClear * kClear) {
      int rise = 0;  // integer square root of kClear^2 - dx^2
      while ((rise + 1) * (rise + 1) <= kClear * kClear - dx * dx) ++rise;
      y = HalfwayUnits - rise - 5;
    }
  }
  return OnPitch(x, y);
}

// Goal kick taken on the low-x half: with the ball the defence splits wide
// at the edge of the box and the rest stand where the kick will come down;
// without it the team waits in a compact block around the halfway line.
TacticsPoint GoalKickLow(const FormationRole& role, int block) {
  constexpr int kKickX = 648;
  const int line = LineIndex(role.line);
  int y;
  int x;
  if (block == 0) {
    static constexpr int kLineY[3] = {430, 1000, 1560};
    y = kLineY[line] + role.dy;
    if (role.wide && role.line == Line::Defence) y += 210;
    x = Across(role, role.wide ? 115 : 105, 0, kCentreX) + (kKickX - kCentreX) * 25 / 100;
  } else {
    static constexpr int kLineY[3] = {900, 1280, 1780};
    y = std::min(kLineY[line] + role.dy, 2250);
    x = Across(role, 85, 0, kCentreX) + (kKickX - kCentreX) * 25 / 100;
  }
  return OnPitch(x, y);
}

// Set pieces at a goal: players take the listed spots in order of who is
// most use there (see the priority orders below).
struct SetPieceSpots {
  std::array<TacticsPoint, 10> spots;
  TacticsPoint keeper;
};

// Attacking corner from the low-x side at the opponents' goal: seven in and
// around the box (the strikers at the posts, a wide man for the short
// corner, midfielders at the edge, a centre-back on the penalty spot), three
// minding the break.
constexpr SetPieceSpots kCornerFor = {{{{790, 2665},
                                        {1000, 2640},
                                        {230, 2560},
                                        {1020, 2330},
                                        {700, 2330},
                                        {1130, 2560},
                                        {880, 2470},
                                        {864, 1720},
                                        {520, 1560},
                                        {1210, 1560}}},
                                      {864, 330}};
// Defending a corner from the low-x side: six-yard box, posts, penalty spot,
// edge of the box, a man against the short corner and one outlet.
constexpr SetPieceSpots kCornerAgainst = {{{{864, 120},
                                            {700, 150},
                                            {1040, 160},
                                            {770, 40},
                                            {870, 300},
                                            {960, 30},
                                            {720, 430},
                                            {1010, 440},
                                            {330, 230},
                                            {900, 1050}}},
                                          {864, 20}};
// Free kick with a wall near the opponents' goal (a centre-back goes up
// for the rebound in the middle of the box).
constexpr SetPieceSpots kFreeKickFor = {{{{720, 2540},
                                          {1010, 2540},
                                          {600, 2420},
                                          {1130, 2450},
                                          {864, 2290},
                                          {1260, 2260},
                                          {864, 2630},
                                          {864, 1560},
                                          {560, 1680},
                                          {1170, 1680}}},
                                        {864, 360}};
// Free kick with a wall near our goal (the wall itself is placed by the
// restart; everybody else marks the box).
constexpr SetPieceSpots kFreeKickAgainst = {{{{864, 110},
                                              {700, 170},
                                              {1030, 170},
                                              {864, 320},
                                              {560, 300},
                                              {1170, 300},
                                              {760, 460},
                                              {980, 460},
                                              {420, 520},
                                              {900, 980}}},
                                            {864, 20}};

int Centrality(const FormationRole& role) { return std::abs(role.x - kCentreX); }

// Squad rows (1..10) in the order they take attacking set-piece spots:
// strikers (central first), midfielders (most advanced first), then
// defenders (central ones, the tall men, first).
std::array<int, 10> AttackPriority(const Formation& f) {
  std::array<int, 10> order;
  for (int i = 0; i < 10; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const auto& ra = f.roles[a];
    const auto& rb = f.roles[b];
    if (ra.line != rb.line) return LineIndex(ra.line) > LineIndex(rb.line);
    if (ra.line == Line::Midfield && ra.dy != rb.dy) return ra.dy > rb.dy;
    return Centrality(ra) < Centrality(rb);
  });
  return order;
}

// Defending set pieces: defenders (central first), midfielders (holding
// ones first), strikers last, the central striker last of all: he stays up.
std::array<int, 10> DefendPriority(const Formation& f) {
  std::array<int, 10> order;
  for (int i = 0; i < 10; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const auto& ra = f.roles[a];
    const auto& rb = f.roles[b];
    if (ra.line != rb.line) return LineIndex(ra.line) < LineIndex(rb.line);
    if (ra.line == Line::Midfield && ra.dy != rb.dy) return ra.dy < rb.dy;
    if (ra.line == Line::Attack) return Centrality(ra) > Centrality(rb);
    return Centrality(ra) < Centrality(rb);
  });
  return order;
}

void PlaceSetPiece(TacticsTable& t, int block, int shape, const SetPieceSpots& spots,
                   const std::array<int, 10>& order) {
  t[block][0][shape] = spots.keeper;
  for (int k = 0; k < 10; ++k) t[block][1 + order[k]][shape] = spots.spots[k];
}

TacticsPoint MirrorX(TacticsPoint p) { return {PitchWidthUnits - p.x, p.y}; }

}  // namespace

const std::vector<Formation>& ShippedFormations() { return kFormations; }

const Formation* FindFormation(const std::string& name) {
  for (const auto& f : kFormations)
    if (name == f.name) return &f;
  return nullptr;
}

const std::vector<TacticsFileEntry>& TacticsFiles() {
  static const std::vector<TacticsFileEntry> files = [] {
    std::vector<TacticsFileEntry> list;
    list.push_back({"tactics/default.tac", "442"});
    for (const auto& f : kFormations) list.push_back({std::string("tactics/") + f.name + ".tac", f.name});
    // The computer's files: the two classic shapes.
    list.push_back({"sys/cpu433.tac", "433"});
    list.push_back({"sys/cpu442.tac", "442"});
    return list;
  }();
  return files;
}

TacticsTable BuildTactics(const Formation& f) {
  TacticsTable t{};
  for (int block = 0; block < TacticsBlocks; ++block) {
    for (int zone = 0; zone < 12; ++zone) {
      t[block][0][zone] = KeeperOpenPlay(block, zone);
      for (int i = 0; i < 10; ++i) t[block][1 + i][zone] = OpenPlay(f.roles[i], block, zone);
    }
    t[block][0][tsKickOff] = {kCentreX, 30};
    for (int i = 0; i < 10; ++i) t[block][1 + i][tsKickOff] = KickOff(f.roles[i], block);

    t[block][0][tsGoalKickLow] = block == 0 ? TacticsPoint{648, 60} : TacticsPoint{kCentreX, 110};
    for (int i = 0; i < 10; ++i) t[block][1 + i][tsGoalKickLow] = GoalKickLow(f.roles[i], block);
  }
  PlaceSetPiece(t, 0, tsCornerLow, kCornerFor, AttackPriority(f));
  PlaceSetPiece(t, 1, tsCornerLow, kCornerAgainst, DefendPriority(f));
  PlaceSetPiece(t, 0, tsFreeKickWall, kFreeKickFor, AttackPriority(f));
  PlaceSetPiece(t, 1, tsFreeKickWall, kFreeKickAgainst, DefendPriority(f));
  // The high-x corner and goal kick are the low-x ones seen in a mirror.
  for (int block = 0; block < TacticsBlocks; ++block)
    for (int row = 0; row < TacticsRows; ++row) {
      t[block][row][tsCornerHigh] = MirrorX(t[block][row][tsCornerLow]);
      t[block][row][tsGoalKickHigh] = MirrorX(t[block][row][tsGoalKickLow]);
    }
  return t;
}

std::vector<uint8_t> EncodeTactics(const TacticsTable& table) {
  std::vector<uint8_t> bytes(TacticsFileSize, 0);
  for (int block = 0; block < TacticsBlocks; ++block)
    for (int row = 0; row < TacticsRows; ++row)
      for (int shape = 0; shape < TacticsShapes; ++shape) {
        const size_t at = static_cast<size_t>(block * 1584 + row * 144 + shape * 8);
        PutI32(bytes, at, table[block][row][shape].x);
        PutI32(bytes, at + 4, table[block][row][shape].y);
      }
  return bytes;
}

}  // namespace makedata
