// Drawing helpers for the game's art: a colour canvas with anti-aliased
// shapes, a stroked display face for big lettering, and the step down to
// palette indices. Everything is plain arithmetic (no library sine or
// random distributions), so the pictures come out byte-identical anywhere.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "tools/makedata/gfx_bitmap.h"

namespace makedata::gfx {

struct Colour {
  double r = 0, g = 0, b = 0;
};
Colour Mix(Colour a, Colour b, double t);
Colour FromIndex(uint8_t index);  // a palette colour
Colour Scale(Colour c, double k);

struct Point {
  double x, y;
};

// Small deterministic generator for the art (xorshift).
class ArtRandom {
 public:
  explicit ArtRandom(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next();
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
  double Unit() { return (Next() >> 8) / 16777216.0; }  // [0, 1)

 private:
  uint32_t state_;
};

// Sine and cosine of an angle in degrees, from a fixed polynomial.
double SinDeg(double degrees);
double CosDeg(double degrees);

// Smooth value noise in [0, 1) over a lattice of the given cell size that
// repeats every `period` cells (so textures tile).
double TileNoise(uint32_t seed, double x, double y, int cell, int period);

class Canvas {
 public:
  Canvas(int width, int height, Colour fill = {});
  int Width() const { return width_; }
  int Height() const { return height_; }
  Colour& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const Colour& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  // Mixes colour in with weight alpha (0..1); outside pixels are ignored.
  void Blend(int x, int y, Colour c, double alpha);

  void FillRect(double x0, double y0, double x1, double y1, Colour c, double alpha = 1.0);
  void VerticalGradient(int y0, int y1, Colour top, Colour bottom);
  // Any shape given by an inside test, sampled 4x4 per pixel over a box.
  void FillShape(double x0, double y0, double x1, double y1,
                 const std::function<bool(double, double)>& inside, Colour c, double alpha = 1.0);
  void FillEllipse(double cx, double cy, double rx, double ry, Colour c, double alpha = 1.0);
  void FillPolygon(const std::vector<Point>& points, Colour c, double alpha = 1.0);
  // A round-capped thick line through the points.
  void Stroke(const std::vector<Point>& points, double half_width, Colour c, double alpha = 1.0);

 private:
  int width_, height_;
  std::vector<Colour> pixels_;
};

// The display face: capitals A-Z as strokes on a 10-unit cap height.
struct LetterPath {
  std::vector<std::vector<Point>> strokes;  // in units, y down from the cap line
  double width;                             // ink width in units
};
LetterPath DisplayLetter(char c);
// Width in units of a word set in the display face with the given weight
// (stroke half-width in units) and extra letter spacing.
double DisplayWidth(std::string_view text, double weight, double spacing);
// Sets a word: x, y the top-left of the cap line; size the cap height in
// pixels; slant moves the top right by slant * height.
void DrawDisplayText(Canvas& canvas, std::string_view text, double x, double y, double size, double weight,
                     double spacing, double slant, Colour colour, double grow = 0.0);

// Picks, for every pixel, the nearest palette colour among the candidates
// (all indices 1..255 when empty). Dither adds a small ordered pattern that
// breaks up bands in gradients.
// When keyed, near-black pixels become index 0 (transparent in keyed pages).
Image8 Quantise(const Canvas& canvas, const std::vector<uint8_t>& candidates = {}, double dither = 0.0,
                bool keyed = false);
// Nearest palette index to a colour.
uint8_t Nearest(Colour c, const std::vector<uint8_t>& candidates = {});

}  // namespace makedata::gfx
