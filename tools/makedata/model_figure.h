// The player figure's key poses and the ball, in the game's compact model
// form. The figure is one fixed set of 21 quads hung on a small skeleton;
// each pose is a set of joint angles, so all poses share faces and vertex
// order and differ only in where the vertices are.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace makedata {

struct ModelPoint {
  int32_t x = 0, y = 0, z = 0;
};

struct ModelFace {
  uint8_t type = 1;  // 1: flat four-sided, culled when it faces away
  uint16_t colour = 0;
  std::array<uint8_t, 4> index{};  // vertex indexes; a point's fourth byte is its radius
  int count = 4;                   // vertices the face uses
};

struct QvoModel {
  std::vector<ModelPoint> verts;
  std::vector<ModelFace> faces;
};

constexpr int FigureFaceCount = 21;
constexpr int FigureHandRight = 8;  // vertex indexes of the two hands
constexpr int FigureHandLeft = 9;
constexpr int FigureOriginHeight = 620;  // the model origin stands this far above the feet
// The simulation's ball radius (3072 fine units) in scene units: the sprite
// is as wide as the ball the lines are judged by, and easy to see.
constexpr int BallRadius = 48;

// The twelve key poses, by file stem.
const std::vector<std::string>& FigurePoseNames();
// One key pose ("ply", "plyhr", ...); throws std::out_of_range for others.
QvoModel BuildFigure(const std::string& pose);
QvoModel BuildBall();

// The ".qvo" bytes: 40-byte header, vertices, 36-byte face records.
std::vector<uint8_t> EncodeQvo(const QvoModel& model);

}  // namespace makedata
