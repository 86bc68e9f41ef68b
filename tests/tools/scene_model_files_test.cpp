// The builder's pitch markings, corner flag, control marker and goal, read
// back by the game's loader and held against the simulation's pitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/Arena.h"
#include "engine3d/Model.h"
#include "engine3d/VecMath.h"
#include "platform/Files.h"
#include "sim/World.h"
#include "tests/tools/people_test_files.h"
#include "tools/makedata/model_scene.h"

namespace {

constexpr int32_t Scene(int32_t fine) { return fine >> 6; }
constexpr int32_t kCentreX = Scene(CentreX), kHalfwayY = Scene(HalfwayY);
// Scene units in a metre: 26.2 pitch units of 16.
constexpr double kMetre = 26.2 * 16;

// A thick line's half-width in model units, as the pipeline draws it.
double HalfWidth(const Face& f) { return 2.0 * static_cast<int8_t>(f.VertIndex[3]) / 2.9; }

class SceneModelFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AllocateDataArena());
    BuildTrigTables();
    plat::SetDataFolder(peopletest::PeopleDataFolder());
  }
  void TearDown() override {
    plat::SetDataFolder({});
    FreeDataArena();
  }
  // Loaded and prepared as the game does it.
  static Model Load(const std::string& stem) {
    Model m{};
    EXPECT_TRUE(LoadModel("objects\\" + stem + ".qvo", m)) << stem;
    if (m.FaceCount > 0) PrepareModel(m);
    return m;
  }
  static const Vec3& Corner(const Model& m, const Face& f, int k) { return m.Verts[f.VertIndex[k]]; }
};

TEST_F(SceneModelFiles, LoadWithinTheGameLimitsInFacesItDraws) {
  struct Case {
    const char* stem;
    std::set<int> types;  // what the model is drawn with
  };
  const Case cases[] = {
      {"newpitch", {21}},        // translucent quads
      {"flag", {1, 14}},         // flat cloth, thick-line pole
      {"newline", {22}},         // translucent lines
      {"newgoal", {14, 20, 22}}  // woodwork, net veil and net lines
  };
  for (const Case& c : cases) {
    const Model m = Load(c.stem);
    ASSERT_GT(m.FaceCount, 0) << c.stem;
    EXPECT_LE(m.FaceCount, MaxModelFaces) << c.stem;
    EXPECT_LE(m.VertCount, 128) << c.stem << ": faces reach vertices 0..127 only";
    for (int i = 0; i < m.FaceCount; ++i) {
      const Face& f = m.Faces[i];
      EXPECT_TRUE(c.types.count(f.FaceType)) << c.stem << " face " << i << " type " << int(f.FaceType);
      std::set<int> corners;
      for (int k = 0; k < FaceVertexCount(f.FaceType); ++k) {
        EXPECT_LT(f.VertIndex[k], m.VertCount) << c.stem << " face " << i;
        corners.insert(f.VertIndex[k]);
      }
      EXPECT_EQ(static_cast<int>(corners.size()), FaceVertexCount(f.FaceType)) << c.stem << " face " << i;
      if (f.FaceType == 14) {
        EXPECT_GT(static_cast<int8_t>(f.VertIndex[3]), 0) << c.stem << " face " << i;
      }
      const Vec3& n = *f.Normal;
      EXPECT_NE(int64_t{n.x} * n.x + int64_t{n.y} * n.y + int64_t{n.z} * n.z, 0) << c.stem << " face " << i;
    }
  }
}

// ---- Pitch markings ----

struct Rect {
  double x0, y0, x1, y1;
  bool Contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// A marking line: along y at x = at (or along x at y = at) from `from` to
// `to`; `tolerance` in scene units.
struct MarkLine {
  const char* name;
  bool along_y;
  double at, from, to, tolerance;
};

std::vector<MarkLine> SimulationLines() {
  const double tl0 = Scene(TouchLineLow), tl1 = Scene(TouchLineHigh);
  const double gl0 = Scene(GoalLine0), gl1 = Scene(GoalLine1);
  const double px0 = Scene(PenaltyAreaLowX), px1 = Scene(PenaltyAreaHighX);
  const double py0 = Scene(PenaltyArea0Y), py1 = Scene(PenaltyArea1Y);
  // The goal area is the builder's own choice, in proportion: 5.5 m from
  // the goal line and from each post, within a pitch unit.
  const double ga = 5.5 * kMetre;
  const double gx0 = Scene(GoalMouthLow) - ga, gx1 = Scene(GoalMouthHigh) + ga;
  return {
      {"touchline 0", true, tl0, gl0, gl1, 1},
      {"touchline 1", true, tl1, gl0, gl1, 1},
      {"goal line 0", false, gl0, tl0, tl1, 1},
      {"goal line 1", false, gl1, tl0, tl1, 1},
      {"halfway line", false, double(kHalfwayY), tl0, tl1, 1},
      {"penalty area 0 front", false, py0, px0, px1, 1},
      {"penalty area 0 low side", true, px0, gl0, py0, 1},
      {"penalty area 0 high side", true, px1, gl0, py0, 1},
      {"penalty area 1 front", false, py1, px0, px1, 1},
      {"penalty area 1 low side", true, px0, py1, gl1, 1},
      {"penalty area 1 high side", true, px1, py1, gl1, 1},
      {"goal area 0 front", false, gl0 + ga, gx0, gx1, 16},
      {"goal area 0 low side", true, gx0, gl0, gl0 + ga, 16},
      {"goal area 0 high side", true, gx1, gl0, gl0 + ga, 16},
      {"goal area 1 front", false, gl1 - ga, gx0, gx1, 16},
      {"goal area 1 low side", true, gx0, gl1 - ga, gl1, 16},
      {"goal area 1 high side", true, gx1, gl1 - ga, gl1, 16},
  };
}

// The game adds the centre circle itself (MakeRing(3840, 32)); its band
// crosses the halfway line as straight segments between the corners of the
// spokes either side of the x axis, where the line may stop.
std::pair<double, double> CircleCrossing() {
  const double spoke = 90.0 - 180.0 / 32;
  return {std::nearbyint(std::sin(spoke * M_PI / 180) * (3840 - 31)),
          std::nearbyint(std::sin(spoke * M_PI / 180) * (3840 + 32))};
}

TEST_F(SceneModelFiles, MarkingsLieOnTheSimulationsLines) {
  const Model m = Load("newpitch");
  std::vector<Rect> rects;
  for (int i = 0; i < m.FaceCount; ++i) {
    const Face& f = m.Faces[i];
    ASSERT_EQ(FaceVertexCount(f.FaceType), 4);
    // Flat on the grass and facing up: the renderer drops faces turned away.
    EXPECT_GT(f.Normal->z, 0) << "face " << i << " faces down";
    Rect r{1e9, 1e9, -1e9, -1e9};
    for (int k = 0; k < 4; ++k) {
      const Vec3& v = Corner(m, f, k);
      EXPECT_EQ(v.z, 0) << "face " << i;
      r = {std::min(r.x0, v.x + 0.0), std::min(r.y0, v.y + 0.0), std::max(r.x1, v.x + 0.0),
           std::max(r.y1, v.y + 0.0)};
    }
    // An upright rectangle: every corner on its bounding box's corners.
    for (int k = 0; k < 4; ++k) {
      const Vec3& v = Corner(m, f, k);
      EXPECT_TRUE((v.x == r.x0 || v.x == r.x1) && (v.y == r.y0 || v.y == r.y1)) << "face " << i;
    }
    rects.push_back({r.x0 + kCentreX, r.y0 + kHalfwayY, r.x1 + kCentreX, r.y1 + kHalfwayY});
  }
  // Nothing is painted twice: overlapping translucent quads would show brighter.
  for (size_t a = 0; a < rects.size(); ++a)
    for (size_t b = a + 1; b < rects.size(); ++b) {
      const double w = std::min(rects[a].x1, rects[b].x1) - std::max(rects[a].x0, rects[b].x0);
      const double h = std::min(rects[a].y1, rects[b].y1) - std::max(rects[a].y0, rects[b].y0);
      EXPECT_FALSE(w > 0 && h > 0) << "faces " << a << " and " << b << " overlap";
    }

  const auto [circle_in, circle_out] = CircleCrossing();
  const double half = makedata::MarkingWidth / 2.0;
  for (const MarkLine& line : SimulationLines()) {
    // A quad of the marking width whose centre line is the line.
    const Rect* found = nullptr;
    for (const Rect& r : rects) {
      const double centre = line.along_y ? (r.x0 + r.x1) / 2 : (r.y0 + r.y1) / 2;
      const double width = line.along_y ? r.x1 - r.x0 : r.y1 - r.y0;
      const double length = line.along_y ? r.y1 - r.y0 : r.x1 - r.x0;
      if (std::abs(centre - line.at) <= line.tolerance && width == makedata::MarkingWidth && length > width)
        found = &r;
    }
    ASSERT_NE(found, nullptr) << line.name;
    const double at = line.along_y ? (found->x0 + found->x1) / 2 : (found->y0 + found->y1) / 2;
    // Painted over its whole length and width, corners included.
    for (double s = line.from; s <= line.to; s += 1) {
      if (!line.along_y && line.at == kHalfwayY) {
        const double d = std::abs(s - kCentreX);
        if (d > circle_in && d < circle_out) {  // the game's circle: painting it again would show
          EXPECT_FALSE(
              std::any_of(rects.begin(), rects.end(), [&](const Rect& r) { return r.Contains(s, at); }))
              << "painted under the centre circle at x " << s;
          continue;
        }
      }
      for (double across : {-(half - 1), 0.0, half - 1}) {
        const double x = line.along_y ? at + across : s, y = line.along_y ? s : at + across;
        const bool painted =
            std::any_of(rects.begin(), rects.end(), [&](const Rect& r) { return r.Contains(x, y); });
        ASSERT_TRUE(painted) << line.name << " not painted at (" << x << ", " << y << ")";
      }
    }
  }
}

// ---- Corner flag ----

TEST_F(SceneModelFiles, FlagTopIsItsTwoHighestVerticesAndTheClothStaysOnThePole) {
  const Model flag = Load("flag");
  const Model ply = Load("ply");
  ASSERT_GE(flag.VertCount, 4);
  const int top = makedata::FlagPoleTop, cloth_top = makedata::FlagClothTop;
  ASSERT_EQ(top, 2);
  ASSERT_EQ(cloth_top, 3);
  const int32_t high = flag.Verts[top].z;
  EXPECT_EQ(flag.Verts[cloth_top].z, high);
  for (int i = 0; i < flag.VertCount; ++i)
    if (i != top && i != cloth_top) {
      EXPECT_LT(flag.Verts[i].z, high) << "vertex " << i;
    }

  // The pole: thick lines from the origin on the grass up to vertex 2.
  std::vector<std::pair<int, int>> pole;
  for (int i = 0; i < flag.FaceCount; ++i)
    if (flag.Faces[i].FaceType == 14)
      pole.emplace_back(flag.Faces[i].VertIndex[0], flag.Faces[i].VertIndex[1]);
  ASSERT_FALSE(pole.empty());
  std::set<int> on_pole;
  for (auto [a, b] : pole) {
    on_pole.insert(a);
    on_pole.insert(b);
    EXPECT_EQ(flag.Verts[a].x, 0);
    EXPECT_EQ(flag.Verts[a].y, 0);
    EXPECT_EQ(flag.Verts[b].x, 0);
    EXPECT_EQ(flag.Verts[b].y, 0);
  }
  // One unbroken chain of segments from the grass to the top, without forks.
  std::map<int, int> ends;
  for (auto [a, b] : pole) {
    ++ends[a];
    ++ends[b];
  }
  int lowest = top;
  for (auto [v, n] : ends) {
    lowest = flag.Verts[v].z < flag.Verts[lowest].z ? v : lowest;
    EXPECT_EQ(n, v == top || flag.Verts[v].z == 0 ? 1 : 2) << "pole vertex " << v;
  }
  EXPECT_EQ(ends.count(top), 1u);
  EXPECT_EQ(flag.Verts[lowest].z, 0);
  EXPECT_EQ(ends.size(), pole.size() + 1);

  // About 1.5 m against a 1.8 m figure.
  double figure_top = -1e9, figure_low = 1e9;
  for (int i = 0; i < ply.VertCount; ++i) {
    figure_top = std::max(figure_top, ply.Verts[i].z + 0.0);
    figure_low = std::min(figure_low, ply.Verts[i].z + 0.0);
  }
  EXPECT_NEAR(high / (figure_top - figure_low), 1.5 / 1.8, 0.06);

  // The cloth shows from both sides, and where it meets the pole it is held
  // by pole vertices: the wind moves vertices 2 and 3 only, and the cloth
  // must not come off the pole when they move.
  std::vector<Vec3> normals;
  for (int i = 0; i < flag.FaceCount; ++i) {
    const Face& f = flag.Faces[i];
    if (f.FaceType != 1) continue;
    normals.push_back(*f.Normal);
    bool has_top = false;
    for (int k = 0; k < 4; ++k) {
      const int v = f.VertIndex[k];
      has_top = has_top || v == cloth_top;
      if (flag.Verts[v].x == 0 && flag.Verts[v].y == 0) {
        EXPECT_TRUE(on_pole.count(v)) << "cloth face " << i << " corner " << v << " is not a pole joint";
      }
    }
    EXPECT_TRUE(has_top) << "cloth face " << i;
  }
  ASSERT_FALSE(normals.empty());
  for (const Vec3& n : normals) {
    bool opposite = false;
    for (const Vec3& o : normals) opposite = opposite || (o.x == -n.x && o.y == -n.y && o.z == -n.z);
    EXPECT_TRUE(opposite) << "cloth seen from one side only";
  }
}

// ---- Control marker ----

TEST_F(SceneModelFiles, MarkerRingsTheFeetAndItsArrowPointsWhereThePlayerFaces) {
  const Model marker = Load("newline");
  const Model ply = Load("ply");
  double figure_reach = 0, figure_top = -1e9, figure_low = 1e9;  // the standing figure from above
  for (int i = 0; i < ply.VertCount; ++i) {
    figure_reach = std::max(figure_reach, std::hypot(ply.Verts[i].x, ply.Verts[i].y));
    figure_top = std::max(figure_top, ply.Verts[i].z + 0.0);
    figure_low = std::min(figure_low, ply.Verts[i].z + 0.0);
  }
  int tip = 0;
  double nearest = 1e9;
  for (int i = 0; i < marker.VertCount; ++i) {
    const Vec3& v = marker.Verts[i];
    EXPECT_EQ(v.z, 0) << "vertex " << i;
    const double r = std::hypot(v.x, v.y);
    nearest = std::min(nearest, r);
    if (r > std::hypot(marker.Verts[tip].x, marker.Verts[tip].y)) tip = i;
  }
  EXPECT_GT(nearest, figure_reach) << "the ring runs through the figure";
  const double reach = std::hypot(marker.Verts[tip].x, marker.Verts[tip].y);
  EXPECT_LT(2 * reach, figure_top - figure_low) << "the marker is wider than a figure is tall";

  // The scene turns the marker to the figure's Yaw + 256; the figure looks
  // toward its own -y.
  for (int32_t yaw : {0, 300, 512, 1024, 1536, 2000}) {
    const Vec3 drawn = RotateZ((yaw + 256) & AngleMask, marker.Verts[tip]);
    const Vec3 ahead = RotateZ(yaw, {0, -static_cast<int32_t>(reach), 0});
    EXPECT_LT(std::hypot(drawn.x - ahead.x, drawn.y - ahead.y), 0.02 * reach) << "yaw " << yaw;
  }
}

// ---- Goal ----

TEST_F(SceneModelFiles, GoalsStandOnTheGoalLinesWithTheirNetsOutsideThePitch) {
  const Model goal = Load("newgoal");
  struct Placed {
    Vec3 pos;
    int32_t yaw;
    int32_t goal_line, net_back;
    int outward;  // the way from the pitch into the net
  };
  const Placed placed[] = {
      {{kCentreX, Scene(NetBack0), 1}, 1024, Scene(GoalLine0), Scene(NetBack0), -1},
      {{kCentreX, Scene(NetBack1), 1}, 0, Scene(GoalLine1), Scene(NetBack1), +1},
  };
  const double mouth_half = Scene(GoalMouthHigh) - kCentreX;
  for (const Placed& p : placed) {
    SCOPED_TRACE(p.yaw);
    std::vector<Vec3> w(goal.VertCount);
    for (int i = 0; i < goal.VertCount; ++i) {
      w[i] = RotateZ(p.yaw, goal.Verts[i]);
      AddVec3(w[i], p.pos);
      w[i].z -= p.pos.z;  // heights above the grass
    }
    // Posts: upright thick lines from the grass, their inside faces on the
    // edges of the goal mouth, standing on the goal line.
    std::vector<const Face*> posts;
    for (int i = 0; i < goal.FaceCount; ++i) {
      const Face& f = goal.Faces[i];
      const Vec3 &a = w[f.VertIndex[0]], &b = w[f.VertIndex[1]];
      if (f.FaceType == 14 && a.x == b.x && a.y == b.y && std::min(a.z, b.z) == 0 &&
          std::abs(a.y - p.goal_line) <= 1)
        posts.push_back(&f);
    }
    ASSERT_EQ(posts.size(), 2u);
    std::set<int> tops;
    for (const Face* f : posts) {
      const Vec3 &a = w[f->VertIndex[0]], &b = w[f->VertIndex[1]];
      EXPECT_NEAR(std::abs(a.x - kCentreX) - HalfWidth(*f), mouth_half, 1.0);
      EXPECT_GE(std::max(a.z, b.z), Scene(NetRoof));
      tops.insert(a.z > b.z ? f->VertIndex[0] : f->VertIndex[1]);
    }
    EXPECT_NE(w[*tops.begin()].x - kCentreX, 0);
    EXPECT_EQ(w[*tops.begin()].x - kCentreX, -(w[*tops.rbegin()].x - kCentreX)) << "posts off centre";
    // The bar joins the tops; the ball scores below 66560 fine units.
    int bars = 0;
    for (int i = 0; i < goal.FaceCount; ++i) {
      const Face& f = goal.Faces[i];
      if (f.FaceType != 14 || tops != std::set<int>{f.VertIndex[0], f.VertIndex[1]}) continue;
      ++bars;
      const double underside = w[f.VertIndex[0]].z - HalfWidth(f);
      EXPECT_GE(underside, Scene(NetRoof) - 1.0);
      EXPECT_LE(underside, Scene(66560));
    }
    EXPECT_EQ(bars, 1);
    // The net: behind the goal line, no deeper than the back of the net,
    // between the posts and under the roof; and it reaches all of them.
    double lo_x = 1e9, hi_x = -1e9, deepest = 0, highest = 0;
    for (int i = 0; i < goal.FaceCount; ++i) {
      const Face& f = goal.Faces[i];
      if (f.FaceType != 20 && f.FaceType != 22) continue;
      for (int k = 0; k < FaceVertexCount(f.FaceType); ++k) {
        const Vec3& v = w[f.VertIndex[k]];
        const double behind = p.outward * (v.y - p.goal_line);
        EXPECT_GE(behind, 0) << "net face " << i << " on the pitch";
        EXPECT_LE(p.outward * (v.y - p.net_back), 0) << "net face " << i << " beyond the back of the net";
        EXPECT_LE(std::abs(v.x - kCentreX), mouth_half + makedata::MarkingWidth) << "net face " << i;
        EXPECT_GE(v.z, 0);
        EXPECT_LE(v.z, Scene(NetRoof));
        lo_x = std::min(lo_x, v.x + 0.0);
        hi_x = std::max(hi_x, v.x + 0.0);
        deepest = std::max(deepest, behind);
        highest = std::max(highest, v.z + 0.0);
      }
    }
    EXPECT_LE(lo_x, kCentreX - mouth_half);
    EXPECT_GE(hi_x, kCentreX + mouth_half);
    EXPECT_EQ(deepest, p.outward * (p.net_back - p.goal_line));
    EXPECT_EQ(highest, Scene(NetRoof));
  }
}

}  // namespace
