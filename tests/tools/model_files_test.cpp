#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "tests/tools/people_test_files.h"
#include "tools/makedata/model_figure.h"

using peopletest::I32;
using peopletest::PeopleDataFolder;
using peopletest::ReadBytes;

namespace {

struct P {
  double x, y, z;
};
P Sub(P a, P b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P Cross(P a, P b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(P a, P b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(P a) { return std::sqrt(Dot(a, a)); }

// A model read back from its compact-form bytes.
struct Qvo {
  std::vector<uint8_t> bytes;
  int faces = 0, verts = 0;
  std::vector<P> v;
  size_t FaceAt(int f) const { return 40 + 12 * static_cast<size_t>(verts) + 36 * static_cast<size_t>(f); }
  int Type(int f) const { return bytes[FaceAt(f) + 28]; }
  int Index(int f, int k) const {
    return static_cast<int8_t>(bytes[FaceAt(f) + 29 + static_cast<size_t>(k)]);
  }
  P Corner(int f, int k) const { return v.at(static_cast<size_t>(Index(f, k))); }
  // The face normal as the model preparation computes it.
  P Normal(int f) const { return Cross(Sub(Corner(f, 1), Corner(f, 0)), Sub(Corner(f, 2), Corner(f, 0))); }
  P Centre(int f) const {
    P c{0, 0, 0};
    for (int k = 0; k < 4; ++k)
      c = {c.x + Corner(f, k).x / 4, c.y + Corner(f, k).y / 4, c.z + Corner(f, k).z / 4};
    return c;
  }
  double LowestZ() const {
    double z = v[0].z;
    for (const P& p : v) z = std::min(z, p.z);
    return z;
  }
};

Qvo Read(const std::string& stem) {
  Qvo m;
  m.bytes = ReadBytes(PeopleDataFolder() / "objects" / (stem + ".qvo"));
  if (m.bytes.size() < 40) return m;
  m.faces = m.bytes[28];
  m.verts = m.bytes[29];
  if (m.bytes.size() != 40 + 12u * m.verts + 36u * m.faces) return m;
  for (int i = 0; i < m.verts; ++i) {
    const size_t at = 40 + 12 * static_cast<size_t>(i);
    m.v.push_back({double(I32(m.bytes, at)), double(I32(m.bytes, at + 4)), double(I32(m.bytes, at + 8))});
  }
  return m;
}

const std::vector<std::string> kPoses = {"ply",          "plyhr",    "plyfr",        "plyhrr",
                                         "plyfrr",       "plyslide", "plygoally",    "plygoallyhigh",
                                         "plygoallylow", "plydive",  "plythrowback", "plythrowforw"};

std::map<std::string, Qvo> AllPoses() {
  std::map<std::string, Qvo> all;
  for (const auto& pose : kPoses) all[pose] = Read(pose);
  return all;
}

}  // namespace

TEST(ModelFiles, EveryPoseHasTheSameFacesInTheCompactForm) {
  EXPECT_EQ(makedata::FigurePoseNames(), kPoses);
  const auto all = AllPoses();
  const Qvo& base = all.at("ply");
  ASSERT_EQ(base.faces, 21);
  ASSERT_LE(base.verts, 128);
  ASSERT_EQ(base.v.size(), static_cast<size_t>(base.verts)) << "size is not 40 + 12 V + 36 F";
  for (const auto& [name, m] : all) {
    ASSERT_EQ(m.faces, base.faces) << name;
    ASSERT_EQ(m.verts, base.verts) << name;
    ASSERT_EQ(m.v.size(), static_cast<size_t>(m.verts)) << name;
    for (size_t at = 0; at < 36; ++at)
      EXPECT_EQ(m.bytes[at], base.bytes[at]) << name << " header byte " << at;
    for (int f = 0; f < m.faces; ++f) {
      EXPECT_EQ(m.Type(f), 1) << name << " face " << f;
      // Everything but the centre (bytes 12..23) is shared by all poses.
      const size_t a = m.FaceAt(f), b = base.FaceAt(f);
      for (size_t k = 0; k < 36; ++k) {
        if (k >= 12 && k < 24) continue;
        EXPECT_EQ(m.bytes[a + k], base.bytes[b + k]) << name << " face " << f << " byte " << k;
      }
      std::set<int> corners;
      for (int k = 0; k < 4; ++k) {
        EXPECT_GE(m.Index(f, k), 0);
        EXPECT_LT(m.Index(f, k), m.verts);
        corners.insert(m.Index(f, k));
      }
      EXPECT_EQ(corners.size(), 4u) << name << " face " << f;
      // The stored centre is the corners' mean to the nearest unit.
      const P c = m.Centre(f);
      EXPECT_NEAR(I32(m.bytes, a + 12), c.x, 0.5001);
      EXPECT_NEAR(I32(m.bytes, a + 16), c.y, 0.5001);
      EXPECT_NEAR(I32(m.bytes, a + 20), c.z, 0.5001);
    }
    double far = 0;
    for (const P& p : m.v) far = std::max(far, Dot(p, p));
    EXPECT_EQ(I32(m.bytes, 36), std::lround(1.1 * std::sqrt(far))) << name;
  }
}

TEST(ModelFiles, PosesAreDistinct) {
  const auto all = AllPoses();
  for (size_t i = 0; i < kPoses.size(); ++i)
    for (size_t j = i + 1; j < kPoses.size(); ++j) {
      const Qvo& a = all.at(kPoses[i]);
      const Qvo& b = all.at(kPoses[j]);
      double moved = 0;
      for (size_t k = 0; k < a.v.size() && k < b.v.size(); ++k)
        moved = std::max(moved, Length(Sub(a.v[k], b.v[k])));
      EXPECT_GT(moved, 60.0) << kPoses[i] << " and " << kPoses[j];
    }
}

// Standing, every face looks the way its body part's outside does (the
// renderer drops faces turned away from the camera).
TEST(ModelFiles, StandingFaceNormalsPointOutward) {
  const Qvo m = Read("ply");
  ASSERT_EQ(m.faces, 21);
  const P front{0, -1, 0}, back{0, 1, 0}, up{0, 0, 1}, left{1, 0, 0}, right{-1, 0, 0};
  const P expected[21] = {front, front, up,   up,    front, front, front, front, left,  right, front,
                          up,    front, back, front, front, back,  back,  up,    right, left};
  for (int f = 0; f < 21; ++f) {
    const P n = m.Normal(f);
    ASSERT_GT(Length(n), 0) << "face " << f << " is degenerate";
    EXPECT_GT(Dot(n, expected[f]) / Length(n), 0.6) << "face " << f;
  }
}

// In every pose each quad stays flat and unfolded, so its normal (taken
// from its first three corners) describes the whole face.
TEST(ModelFiles, EveryPoseKeepsItsFacesPlanarAndUnfolded) {
  for (const auto& [name, m] : AllPoses())
    for (int f = 0; f < m.faces; ++f) {
      const P n = m.Normal(f);
      ASSERT_GT(Length(n), 0) << name << " face " << f;
      // The fourth corner lies in the plane of the first three.
      const double off = Dot(Sub(m.Corner(f, 3), m.Corner(f, 0)), n) / Length(n);
      EXPECT_LT(std::abs(off), 2.0) << name << " face " << f;
      // And the quad is not folded: both triangles turn the same way.
      const P n2 = Cross(Sub(m.Corner(f, 2), m.Corner(f, 0)), Sub(m.Corner(f, 3), m.Corner(f, 0)));
      EXPECT_GT(Dot(n, n2), 0) << name << " face " << f;
    }
}

TEST(ModelFiles, FigureStandsOnTheGroundAtTheRightSize) {
  const auto all = AllPoses();
  const Qvo& ply = all.at("ply");
  double top = -1e9;
  for (const P& p : ply.v) top = std::max(top, p.z);
  EXPECT_NEAR(top - ply.LowestZ(), 750, 30);
  for (const auto& [name, m] : all) {
    if (name == "plygoallyhigh") {
      EXPECT_GT(m.LowestZ(), -620 + 120) << "the high dive is in the air";
    } else {
      EXPECT_GE(m.LowestZ(), -620) << name;
      EXPECT_LE(m.LowestZ(), -600) << name;
    }
  }
}

// Points 8 and 9 are the hands: at the ends of the forearms (faces 4 and
// 5), and where each pose needs them.
TEST(ModelFiles, HandsAreWhereThePosesNeedThem) {
  for (const auto& [name, m] : AllPoses()) {
    const int hand_face[2] = {4, 5};
    for (int h = 0; h < 2; ++h) {
      double nearest = 1e9;
      for (int k = 0; k < 4; ++k)
        nearest = std::min(nearest, Length(Sub(m.v[8 + h], m.Corner(hand_face[h], k))));
      EXPECT_LT(nearest, 60.0) << name << " hand " << 8 + h;
    }
  }
  struct Case {
    const char* pose;
    double max_y;  // hands at least this far ahead (y is backward)
    double min_z, max_z;
  };
  const Case cases[] = {
      {"plygoally", -120, -420, -100},     // ready at the waist, in front
      {"plygoallyhigh", -400, -400, 400},  // stretched far ahead
      {"plygoallylow", -400, -620, -350},  // along the grass, far ahead
      {"plythrowback", 200, 120, 260},     // above the head (the ball is held at 180)
      {"plythrowforw", -150, -150, 150},   // released ahead
  };
  const auto all = AllPoses();
  for (const Case& c : cases) {
    const Qvo& m = all.at(c.pose);
    for (int h = 8; h <= 9; ++h) {
      EXPECT_LT(m.v[h].y, c.max_y) << c.pose << " hand " << h;
      EXPECT_GE(m.v[h].z, c.min_z) << c.pose << " hand " << h;
      EXPECT_LE(m.v[h].z, c.max_z) << c.pose << " hand " << h;
    }
    EXPECT_LT(std::abs(m.v[8].x - m.v[9].x), 400) << c.pose;
  }
}

// The running frames as the frame table interpolates them (hr > fr in 7,
// fr > hrr in 14, hrr > frr in 7, frr > hr in 14, looping): no vertex jumps
// between frames, and the feet take turns in front.
TEST(ModelFiles, RunningPosesMakeASmoothAlternatingStride) {
  const auto all = AllPoses();
  const std::pair<const char*, int> legs[] = {{"plyhr", 7}, {"plyfr", 14}, {"plyhrr", 7}, {"plyfrr", 14}};
  std::vector<std::vector<P>> frames;
  for (int s = 0; s < 4; ++s) {
    const Qvo& from = all.at(legs[s].first);
    const Qvo& to = all.at(legs[(s + 1) % 4].first);
    const int n = legs[s].second;
    for (int j = 0; j < n; ++j) {
      std::vector<P> f;
      for (size_t i = 0; i < from.v.size(); ++i) {
        const P d = Sub(to.v[i], from.v[i]);
        f.push_back({std::round(from.v[i].x + j * d.x / n), std::round(from.v[i].y + j * d.y / n),
                     std::round(from.v[i].z + j * d.z / n)});
      }
      frames.push_back(f);
    }
  }
  ASSERT_EQ(frames.size(), 42u);
  for (size_t k = 0; k < frames.size(); ++k) {
    const auto& a = frames[k];
    const auto& b = frames[(k + 1) % frames.size()];
    double step = 0;
    for (size_t i = 0; i < a.size(); ++i) step = std::max(step, Length(Sub(a[i], b[i])));
    EXPECT_LT(step, 60.0) << "frame " << k + 1;
  }
  // Boots are faces 2 (right) and 3 (left): forward is -y.
  EXPECT_LT(all.at("plyfr").Centre(2).y, all.at("plyfr").Centre(3).y - 150);
  EXPECT_LT(all.at("plyfrr").Centre(3).y, all.at("plyfrr").Centre(2).y - 150);
}

TEST(ModelFiles, BallIsOnePointWithItsRadius) {
  const Qvo ball = Read("ball");
  ASSERT_EQ(ball.bytes.size(), 40u + 12 + 36);
  EXPECT_EQ(ball.faces, 1);
  EXPECT_EQ(ball.verts, 1);
  EXPECT_EQ(ball.Type(0), 15);
  EXPECT_EQ(ball.Index(0, 0), 0);
  EXPECT_EQ(ball.bytes[ball.FaceAt(0) + 32], makedata::BallRadius);
  EXPECT_EQ(ball.v.at(0).z, makedata::BallRadius);  // resting on the grass
}
