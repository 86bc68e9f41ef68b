#include "tools/makedata/model_figure.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "tools/makedata/gfx_draw.h"
#include "tools/makedata/gfx_palette.h"
#include "tools/makedata/people_bytes.h"

namespace makedata {

namespace {

// Plain-arithmetic sine and cosine, so the vertices round the same way
// whatever maths library the builder is linked with.
using gfx::CosDeg;
using gfx::SinDeg;

struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A rotation as three columns: where the local x, y and z axes point.
struct Frame {
  V3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  V3 operator*(V3 v) const { return x * v.x + y * v.y + z * v.z; }
  Frame operator*(const Frame& f) const { return {(*this) * f.x, (*this) * f.y, (*this) * f.z}; }
};
// About x: a positive angle tips the local up axis toward -y (forward).
Frame PitchFwd(double a) { return {{1, 0, 0}, {0, CosDeg(a), SinDeg(a)}, {0, -SinDeg(a), CosDeg(a)}}; }
// About y: a positive angle tips the local up axis toward +x (the figure's left).
Frame RollLeft(double a) { return {{CosDeg(a), 0, -SinDeg(a)}, {0, 1, 0}, {SinDeg(a), 0, CosDeg(a)}}; }

// Joint angles in degrees. Limbs hang straight down at 0; a positive flex
// swings a limb forward (toward -y, where the figure looks); knees bend
// back, elbows forward; abduction spreads a limb sideways.
struct LegPose {
  double hip = 0, abduct = 4, knee = 6, toe_down = 0;
};
struct ArmPose {
  double flex = 0, abduct = 8, elbow = 12;
};
struct Pose {
  double pitch = 0;  // whole body tipped forward about the hips
  double roll = 0;   // whole body tipped toward its left side
  double lean = 4;   // trunk forward of the hips
  double head = 0;   // nod forward
  LegPose right_leg, left_leg;
  ArmPose right_arm, left_arm;
  // Where the lowest point ends up, above the ground (feet, or a body lying
  // on the grass; more for a figure in the air).
  double lowest = 8;
};

constexpr Pose Mirrored(Pose p) {
  std::swap(p.right_leg, p.left_leg);
  std::swap(p.right_arm, p.left_arm);
  p.roll = -p.roll;
  return p;
}

// Body proportions in model units (a figure is about 750 tall).
constexpr double kHipHalfWidth = 55, kThigh = 180, kShin = 170, kHipHeight = 385;
constexpr double kShoulderHalfWidth = 115, kShoulderHeight = 225, kUpperArm = 150, kForearm = 135, kHand = 30;
constexpr double kNeck = 250;

// The pose as 86 points: four corners per face in face order, with the two
// hands at indexes 8 and 9 (the goalkeeper holds the ball between them).
struct Posed {
  std::vector<V3> points;
  std::vector<V3> hints;  // per face: the way its outside faces
};

class FigureBuilder {
 public:
  explicit FigureBuilder(const Pose& pose) : pose_(pose) {}

  Posed Build() {
    const Frame body = PitchFwd(pose_.pitch) * RollLeft(pose_.roll);
    const V3 pelvis{0, 0, kHipHeight - FigureOriginHeight};
    const Frame trunk = body * PitchFwd(pose_.lean);
    const V3 head_base = pelvis + trunk * V3{0, 0, kNeck};
    const Frame head = trunk * PitchFwd(pose_.head);

    Leg right = BuildLeg(body, pelvis, -1, pose_.right_leg);
    Leg left = BuildLeg(body, pelvis, +1, pose_.left_leg);
    Arm right_arm = BuildArm(trunk, pelvis, -1, pose_.right_arm);
    Arm left_arm = BuildArm(trunk, pelvis, +1, pose_.left_arm);

    // Faces in the order the kit code knows them by.
    Quad(right.sock, right.sock_hint);  // 0, 1 socks
    Quad(left.sock, left.sock_hint);
    hands_ = {right_arm.hand, left_arm.hand};  // 8, 9
    Quad(right.boot, right.boot_hint);         // 2, 3 boots
    Quad(left.boot, left.boot_hint);
    Quad(right_arm.forearm, right_arm.forearm_hint);  // 4, 5 forearms
    Quad(left_arm.forearm, left_arm.forearm_hint);
    Quad(right.knee, right.front);  // 6, 7 knees
    Quad(left.knee, left.front);
    // 8, 9 sleeves and 19, 20 the sides: the ones on the figure's left take
    // the shirt colour of a halved shirt, like the half of the chest at u = 0.
    Quad(left_arm.sleeve, left_arm.hint);
    Quad(right_arm.sleeve, right_arm.hint);
    // 10 face, 11 hair.
    Quad(Local(head_base, head, {{{-34, -48, 18}, {34, -48, 18}, {38, -46, 104}, {-38, -46, 104}}}),
         head * V3{0, -1, 0});
    Quad(Local(head_base, head, {{{-42, -46, 114}, {42, -46, 114}, {42, 52, 92}, {-42, 52, 92}}}),
         head * V3{0, 0.2, 1});
    // 12 chest, 13 back (its pattern runs down the first edge: turned a
    // quarter by the kit code), 14 to 17 shorts, 18 shoulders, 19 and 20
    // the sides under the arms. The patterned faces start at the top of the
    // pattern on the figure's left.
    Quad(Local(pelvis, trunk, {{{100, -56, 225}, {-100, -56, 225}, {-78, -52, 20}, {78, -52, 20}}}),
         trunk * V3{0, -1, 0});
    Quad(Local(pelvis, trunk, {{{100, 50, 225}, {78, 48, 20}, {-78, 48, 20}, {-100, 50, 225}}}),
         trunk * V3{0, 1, 0});
    Quad(right.shorts_front, right.front);
    Quad(left.shorts_front, left.front);
    Quad(right.shorts_back, right.back);
    Quad(left.shorts_back, left.back);
    Quad(Local(pelvis, trunk, {{{112, 46, 228}, {-112, 46, 228}, {-112, -50, 232}, {112, -50, 232}}}),
         trunk * V3{0, 0, 1});
    Quad(Local(pelvis, trunk, {{{-100, 50, 225}, {-100, -56, 225}, {-78, -52, 20}, {-78, 48, 20}}}),
         trunk * V3{-1, 0, 0});
    Quad(Local(pelvis, trunk, {{{100, -56, 225}, {100, 50, 225}, {78, 48, 20}, {78, -52, 20}}}),
         trunk * V3{1, 0, 0});

    // Stand the figure on the ground (or hold it at its height in the air).
    double low = points_[0].z;
    for (const V3& p : points_) low = std::min(low, p.z);
    for (const V3& h : hands_) low = std::min(low, h.z);
    const double lift = -FigureOriginHeight + pose_.lowest - low;
    Posed out;
    for (size_t i = 0; i < points_.size(); ++i) {
      if (out.points.size() == FigureHandRight) {
        out.points.push_back(hands_[0] + V3{0, 0, lift});
        out.points.push_back(hands_[1] + V3{0, 0, lift});
      }
      out.points.push_back(points_[i] + V3{0, 0, lift});
    }
    out.hints = hints_;
    return out;
  }

 private:
  struct Leg {
    std::array<V3, 4> sock, boot, knee, shorts_front, shorts_back;
    V3 sock_hint, boot_hint, front, back;
  };
  struct Arm {
    std::array<V3, 4> sleeve, forearm;
    V3 hand, hint, forearm_hint;
  };

  static std::array<V3, 4> Local(V3 origin, const Frame& f, std::array<V3, 4> corners) {
    for (V3& c : corners) c = origin + f * c;
    return corners;
  }

  // A strip along a limb from a to b, across the local x axis of the
  // limb's frame, pushed out of the limb's centre along `out`.
  static std::array<V3, 4> Strip(V3 a, V3 b, V3 across, double half_a, double half_b, V3 out) {
    return {a - across * half_a + out, a + across * half_a + out, b + across * half_b + out,
            b - across * half_b + out};
  }

  Leg BuildLeg(const Frame& body, V3 pelvis, int side, const LegPose& p) {
    const Frame spread = body * RollLeft(side * p.abduct);
    const Frame thigh = spread * PitchFwd(-p.hip);
    const Frame shin = thigh * PitchFwd(p.knee);
    const Frame foot = spread * PitchFwd(p.toe_down);
    const V3 hip = pelvis + body * V3{side * kHipHalfWidth, 0, 0};
    const V3 knee = hip + thigh * V3{0, 0, -kThigh};
    const V3 ankle = knee + shin * V3{0, 0, -kShin};
    const V3 hem = hip + thigh * V3{0, 0, -kThigh * 0.6};
    Leg leg;
    leg.front = thigh * V3{0, -1, 0};
    leg.back = thigh * V3{0, 1, 0};
    leg.shorts_front = Strip(hip + body * V3{0, 0, 30}, hem, thigh.x, 54, 48, leg.front * 40);
    leg.shorts_back = Strip(hem, hip + body * V3{0, 0, 30}, thigh.x, 48, 54, leg.back * 40);
    leg.knee = Strip(hem, knee + shin * V3{0, 0, -12}, thigh.x, 44, 38, leg.front * 34);
    leg.sock_hint = shin * V3{0, -1, 0};
    leg.sock = Strip(knee + shin * V3{0, 0, -10}, ankle, shin.x, 36, 28, leg.sock_hint * 30);
    leg.boot_hint = foot * V3{0, 0, 1};
    leg.boot = Strip(ankle + foot * V3{0, 30, -14}, ankle + foot * V3{0, -100, -26}, foot.x, 32, 36, V3{});
    return leg;
  }

  Arm BuildArm(const Frame& trunk, V3 pelvis, int side, const ArmPose& p) {
    const Frame upper = trunk * RollLeft(side * p.abduct) * PitchFwd(-p.flex);
    const Frame lower = upper * PitchFwd(-p.elbow);
    const V3 shoulder = pelvis + trunk * V3{side * kShoulderHalfWidth, 0, kShoulderHeight};
    const V3 elbow = shoulder + upper * V3{0, 0, -kUpperArm};
    const V3 wrist = elbow + lower * V3{0, 0, -kForearm};
    // Sleeves face outward (seen from the side and when the arm is spread);
    // forearms face forward, so that with the elbow bent or the arm raised
    // ahead they show from above.
    Arm arm;
    arm.hint = upper * V3{static_cast<double>(side), 0, 0};
    arm.sleeve = Strip(shoulder + upper * V3{0, 0, 20}, elbow, upper.y, 42, 34, arm.hint * 24);
    arm.forearm_hint = lower * V3{0, -1, 0};
    arm.forearm = Strip(elbow, wrist, lower.x, 28, 22, arm.forearm_hint * 16);
    arm.hand = elbow + lower * V3{0, 0, -(kForearm + kHand)};
    return arm;
  }

  // Adds a face, wound so that its normal points to the outside (`hint`).
  void Quad(std::array<V3, 4> c, V3 hint) {
    if (Dot(Cross(c[1] - c[0], c[2] - c[0]), hint) < 0) std::swap(c[1], c[3]);
    for (const V3& p : c) points_.push_back(p);
    hints_.push_back(hint);
  }

  Pose pose_;
  std::vector<V3> points_;
  std::vector<V3> hints_;
  std::array<V3, 2> hands_{};
};

// Running: "hr" passing with the right leg swinging through, "fr" the full
// stride on the right leg; "hrr" and "frr" the same on the left. The frame
// table runs hr > fr in 7 frames and fr > hrr in 14, so a stride lasts 21.
// Legs: hip, abduct, knee, toe down; arms: flex, abduct, elbow.
constexpr Pose kPassingRight{.lean = 12,
                             .right_leg = {18, 3, 95, 40},
                             .left_leg = {-4, 3, 14, 0},
                             .right_arm = {-30, 10, 80},
                             .left_arm = {35, 10, 85}};
constexpr Pose kStrideRight{.lean = 14,
                            .right_leg = {40, 3, 18, -15},
                            .left_leg = {-32, 3, 32, 35},
                            .right_arm = {-40, 12, 70},
                            .left_arm = {45, 10, 95}};

struct NamedPose {
  const char* name;
  Pose pose;
};
const NamedPose kPoses[] = {
    {"ply", Pose{}},
    {"plyhr", kPassingRight},
    {"plyfr", kStrideRight},
    {"plyhrr", Mirrored(kPassingRight)},
    {"plyfrr", Mirrored(kStrideRight)},
    // Sliding tackle: on the hip, leading leg out, studs up.
    {"plyslide",
     {.pitch = -62,
      .roll = -18,
      .lean = 20,
      .head = 25,
      .right_leg = {32, 6, 0, -30},
      .left_leg = {-6, 10, 105, 20},
      .right_arm = {-35, 40, 10},
      .left_arm = {30, 70, 25},
      .lowest = 4}},
    // Goalkeeper: crouched, weight forward, hands ready at the waist.
    {"plygoally",
     {.lean = 25,
      .head = -12,
      .right_leg = {22, 14, 48, 0},
      .left_leg = {22, 14, 48, 0},
      .right_arm = {42, 28, 50},
      .left_arm = {42, 28, 50}}},
    // High dive: airborne, stretched out, both hands high ahead.
    {"plygoallyhigh",
     {.pitch = 68,
      .roll = 12,
      .lean = 0,
      .head = -30,
      .right_leg = {-8, 8, 28, 40},
      .left_leg = {-22, 12, 55, 40},
      .right_arm = {168, 14, 8},
      .left_arm = {168, 8, 8},
      .lowest = 180}},
    // Low dive: full length along the grass, hands reaching ahead.
    {"plygoallylow",
     {.pitch = 82,
      .roll = 10,
      .lean = 0,
      .head = -30,
      .right_leg = {-4, 8, 15, 60},
      .left_leg = {-10, 10, 35, 60},
      .right_arm = {165, 14, 5},
      .left_arm = {165, 8, 5},
      .lowest = 4}},
    // Fallen: flat on his face, arms out.
    {"plydive",
     {.pitch = 86,
      .lean = 0,
      .head = -25,
      .right_leg = {0, 10, 18, 70},
      .left_leg = {4, 8, 30, 70},
      .right_arm = {125, 40, 25},
      .left_arm = {125, 40, 25},
      .lowest = 2}},
    // Throw-in: the ball held behind the head with both hands, back arched,
    // one foot ahead; then the follow-through, arms ahead, leaning in.
    {"plythrowback",
     {.lean = -12,
      .head = -15,
      .right_leg = {14, 4, 10, -5},
      .left_leg = {-12, 4, 14, 10},
      .right_arm = {165, -6, 75},
      .left_arm = {165, -6, 75}}},
    {"plythrowforw",
     {.lean = 22,
      .head = 5,
      .right_leg = {20, 4, 14, -5},
      .left_leg = {-16, 4, 20, 20},
      .right_arm = {95, -4, 8},
      .left_arm = {95, -4, 8}}},
};

// Starting colours by face (the kit code repaints every face of every
// figure): white socks, black boots, skin, white shirt, dark hair and shorts.
constexpr uint16_t kSkin = pal::kSkinFirst + 2, kShorts = pal::kKitNavy, kWhite = pal::kWhite;
constexpr uint16_t kFaceColour[FigureFaceCount] = {
    kWhite, kWhite, pal::kBlack, pal::kBlack, kSkin,   kSkin,
    kSkin,  kSkin,  kWhite,      kWhite,      kSkin,   pal::kHairDarkBrown,
    kWhite, kWhite, kShorts,     kShorts,     kShorts, kShorts,
    kWhite, kWhite, kWhite};

int32_t Nearest(double v) { return static_cast<int32_t>(std::lround(v)); }

}  // namespace

const std::vector<std::string>& FigurePoseNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const NamedPose& p : kPoses) list.emplace_back(p.name);
    return list;
  }();
  return names;
}

QvoModel BuildFigure(const std::string& pose) {
  for (const NamedPose& p : kPoses) {
    if (pose != p.name) continue;
    const Posed posed = FigureBuilder(p.pose).Build();
    QvoModel model;
    for (const V3& v : posed.points) model.verts.push_back({Nearest(v.x), Nearest(v.y), Nearest(v.z)});
    int next = 0;
    for (int f = 0; f < FigureFaceCount; ++f) {
      ModelFace face;
      face.colour = kFaceColour[f];
      for (int k = 0; k < 4; ++k) {
        if (next == FigureHandRight) next += 2;  // the hands are loose points
        face.index[k] = static_cast<uint8_t>(next++);
      }
      model.faces.push_back(face);
    }
    return model;
  }
  throw std::out_of_range("no figure pose " + pose);
}

QvoModel BuildBall() {
  QvoModel ball;
  ball.verts.push_back({0, 0, BallRadius});  // resting on the grass
  ModelFace face;
  face.type = 15;  // a point drawn as the ball sprite
  face.colour = 255;
  face.count = 1;
  face.index = {0, 0, 0, static_cast<uint8_t>(BallRadius)};
  ball.faces.push_back(face);
  return ball;
}

std::vector<uint8_t> EncodeQvo(const QvoModel& m) {
  const size_t v = m.verts.size();
  const size_t f = m.faces.size();
  if (v > 128 || f > 128) throw std::length_error("model larger than the loader's buffers");
  std::vector<uint8_t> b(40 + 12 * v + 36 * f, 0);
  PutU8(b, 28, static_cast<int>(f));
  PutU8(b, 29, static_cast<int>(v));
  // Bounding radius as the model preparation computes it: 1.1 x the
  // farthest vertex, at least 1.
  int64_t far = 0;
  for (const ModelPoint& p : m.verts)
    far = std::max<int64_t>(far, int64_t{p.x} * p.x + int64_t{p.y} * p.y + int64_t{p.z} * p.z);
  PutI32(b, 36, std::max<int32_t>(1, Nearest(1.1 * std::sqrt(static_cast<double>(far)))));
  for (size_t i = 0; i < v; ++i) {
    PutI32(b, 40 + 12 * i, m.verts[i].x);
    PutI32(b, 44 + 12 * i, m.verts[i].y);
    PutI32(b, 48 + 12 * i, m.verts[i].z);
  }
  for (size_t i = 0; i < f; ++i) {
    const ModelFace& face = m.faces[i];
    const size_t at = 40 + 12 * v + 36 * i;
    double cx = 0, cy = 0, cz = 0;
    for (int k = 0; k < face.count; ++k) {
      const ModelPoint& p = m.verts.at(face.index[k]);
      cx += p.x;
      cy += p.y;
      cz += p.z;
    }
    PutI32(b, at + 12, Nearest(cx / face.count));
    PutI32(b, at + 16, Nearest(cy / face.count));
    PutI32(b, at + 20, Nearest(cz / face.count));
    PutI32(b, at + 24, face.colour);
    PutU8(b, at + 28, face.type);
    for (int k = 0; k < 4; ++k) PutU8(b, at + 29 + static_cast<size_t>(k), face.index[k]);
  }
  return b;
}

}  // namespace makedata
