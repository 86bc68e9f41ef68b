/*
 * Draws antialiased shapes and lettering on a canvas of floating-point colours, then reduces the
 * result to palette indices. Rectangles, ellipses, polygons and strokes each hand a bounding box
 * and an inside test to FillShape, which measures coverage and passes it to Blend as opacity. Text
 * takes the centre lines from DisplayLetter, scales and slants them, and draws them with Stroke.
 * Quantise comes last, turning the canvas into an Image8 by way of Nearest.
 */
#include "tools/makedata/gfx_draw.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "tools/makedata/gfx_palette.h"

namespace makedata::gfx {

// Linear from a at t = 0 to b at t = 1; t is not clamped, so Blend caps its alpha first.
Colour Mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour FromIndex(uint8_t index) {
  const auto& c = pal::GamePalette()[index];
  return {static_cast<double>(c.r), static_cast<double>(c.g), static_cast<double>(c.b)};
}
Colour Scale(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }

// Xorshift generator: the sequence follows entirely from the starting state, which must not be
// zero, as zero would map to itself for ever.
uint32_t ArtRandom::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

double SinDeg(double degrees) {
  // Reduce to -180..180, reflect into -90..90, then an odd polynomial
  // (Taylor to the 11th power: error far below a pixel's worth).
  double d = std::fmod(degrees, 360.0);
  // 270 becomes -90 here; 150 is reflected below to 30, which has the same sine. The polynomial is
  // accurate only on this reduced range.
  if (d > 180.0) d -= 360.0;
  if (d < -180.0) d += 360.0;
  if (d > 90.0) d = 180.0 - d;
  if (d < -90.0) d = -180.0 - d;
  const double x = d * (3.14159265358979323846 / 180.0);
  const double x2 = x * x;
  // Nested form of the series: the divisors 6, 20, 42, 72 and 110 are 2*3, 4*5, 6*7, 8*9 and
  // 10*11, so no factorials or high powers are computed.
  return x * (1 - x2 / 6 * (1 - x2 / 20 * (1 - x2 / 42 * (1 - x2 / 72 * (1 - x2 / 110)))));
}
double CosDeg(double degrees) { return SinDeg(degrees + 90.0); }

namespace {

// Gives a grid point the same value whenever it is asked for, so noise needs no stored table.
// Negative coordinates are fine: the casts and products wrap in unsigned arithmetic.
uint32_t Hash(uint32_t seed, int x, int y) {
  uint32_t h =
      seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Eases 0..1 with zero slope at both ends, so neighbouring noise cells meet without a visible
// crease.
double Smooth(double t) { return t * t * (3 - 2 * t); }

// The remainder of a negative number is negative in C++, hence the second step: -1 with period 8
// gives 7. The period must be positive.
int Wrap(int v, int period) { return ((v % period) + period) % period; }

}  // namespace

// Value noise from 0 up to but not including 1, interpolated between hashed grid corners. The
// period counts cells, not pixels: cell 16 with period 8 repeats every 128 pixels.
double TileNoise(uint32_t seed, double x, double y, int cell, int period) {
  const double fx = x / cell, fy = y / cell;
  // Floor, not a plain cast, which would round -0.5 to 0 and put negative coordinates in the wrong
  // cell.
  const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  const double tx = Smooth(fx - ix), ty = Smooth(fy - iy);
  auto at = [&](int gx, int gy) {
    return (Hash(seed, Wrap(gx, period), Wrap(gy, period)) >> 8) / 16777216.0;
  };
  const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
  const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
  return top + (bottom - top) * ty;
}

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

// Pixels outside the canvas are ignored, so shapes may hang over its edges.
void Canvas::Blend(int x, int y, Colour c, double alpha) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0) return;
  Colour& p = At(x, y);
  p = Mix(p, c, std::min(alpha, 1.0));
}

// The edges are half-open, so two rectangles sharing an edge never both claim a sample. A
// rectangle from x = 2 to 2.5 catches two of the four sample columns of pixel 2 and blends there
// at half its alpha.
void Canvas::FillRect(double x0, double y0, double x1, double y1, Colour c, double alpha) {
  FillShape(
      x0, y0, x1, y1, [&](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, c, alpha);
}

void Canvas::VerticalGradient(int y0, int y1, Colour top, Colour bottom) {
  for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y) {
    // Dividing by one less than the height lets the last row reach the bottom colour exactly: five
    // rows get 0, 0.25, 0.5, 0.75 and 1. A single row takes the top colour. Clipping does not
    // shift the blend, as t is measured from the unclipped y0.
    const Colour c = Mix(top, bottom, y1 - y0 > 1 ? double(y - y0) / (y1 - y0 - 1) : 0.0);
    for (int x = 0; x < width_; ++x) At(x, y) = c;
  }
}

// Tests 16 points per pixel, at offsets 0.125, 0.375, 0.625 and 0.875 each way. Ten hits at alpha
// 0.8 blend at 0.5. The box must enclose the whole shape, since nothing outside it is tested; a
// box that is too large only costs time.
void Canvas::FillShape(double x0, double y0, double x1, double y1,
                       const std::function<bool(double, double)>& inside, Colour c, double alpha) {
  const int px0 = std::max(0, static_cast<int>(std::floor(x0)));
  const int py0 = std::max(0, static_cast<int>(std::floor(y0)));
  const int px1 = std::min(width_ - 1, static_cast<int>(std::ceil(x1)));
  const int py1 = std::min(height_ - 1, static_cast<int>(std::ceil(y1)));
  for (int y = py0; y <= py1; ++y)
    for (int x = px0; x <= px1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)) ++hits;
      if (hits) Blend(x, y, c, alpha * hits / 16.0);
    }
}

void Canvas::FillEllipse(double cx, double cy, double rx, double ry, Colour c, double alpha) {
  FillShape(
      cx - rx, cy - ry, cx + rx, cy + ry,
      [&](double x, double y) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
      },
      c, alpha);
}

// Uses the even-odd rule: a point is inside if a ray to its right crosses an odd number of edges,
// so doubly covered areas become holes. The last point is joined to the first automatically.
void Canvas::FillPolygon(const std::vector<Point>& pts, Colour c, double alpha) {
  if (pts.size() < 3) return;
  double x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
  for (const auto& p : pts) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  FillShape(
      x0, y0, x1, y1,
      [&](double x, double y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
          const Point a = pts[i], b = pts[j];
          // The first test passes only when the edge's ends lie on different sides of y, which
          // also rules out a zero divisor for horizontal edges.
          if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
      },
      c, alpha);
}

namespace {

// Squared distance, which spares a square root per sample. Clamping t makes points beyond an end
// measure to that end; a segment of no length acts as a point.
double SegmentDistance2(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

}  // namespace

// The parameter hw is half the line width. Ends and corners come out round because the test is
// plain distance to the nearest segment. The whole path is one shape, so translucent strokes do
// not darken where segments overlap. A single point draws a disc.
void Canvas::Stroke(const std::vector<Point>& pts, double hw, Colour c, double alpha) {
  if (pts.empty()) return;
  double x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
  for (const auto& p : pts) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  const double hw2 = hw * hw;
  FillShape(
      x0 - hw, y0 - hw, x1 + hw, y1 + hw,
      [&](double x, double y) {
        if (pts.size() == 1) return SegmentDistance2({x, y}, pts[0], pts[0]) <= hw2;
        for (size_t i = 1; i < pts.size(); ++i)
          if (SegmentDistance2({x, y}, pts[i - 1], pts[i]) <= hw2) return true;
        return false;
      },
      c, alpha);
}

namespace {

// Elliptical arc from angle a0 to a1 (degrees, 0 = right, 90 = down).
std::vector<Point> Arc(double cx, double cy, double rx, double ry, double a0, double a1) {
  std::vector<Point> pts;
  const int steps = 20;
  for (int i = 0; i <= steps; ++i) {
    // When a1 is less than a0 the arc runs the other way round, which the letters below use to
    // choose the side it passes through.
    const double a = a0 + (a1 - a0) * i / steps;
    pts.push_back({cx + rx * CosDeg(a), cy + ry * SinDeg(a)});
  }
  return pts;
}

std::vector<Point> Join(std::vector<Point> a, const std::vector<Point>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// Centre lines on a grid 10 units high with y pointing down; the pen's thickness is not included
// in the width, which is why 'I' has width 0. Characters without a case, lower-case letters and
// digits among them, draw nothing and advance like a space.
LetterPath DisplayLetter(char c) {
  using P = std::vector<Point>;
  switch (c) {
    case 'A': return {{P{{0, 10}, {4, 0}, {8, 10}}, P{{1.6, 6.6}, {6.4, 6.6}}}, 8};
    case 'B':
      return {
          {P{{0, 0}, {0, 10}}, Join(Join(P{{0, 0}, {3.6, 0}}, Arc(3.6, 2.5, 2.5, 2.5, -90, 90)), P{{0, 5}}),
           Join(Join(P{{0, 5}, {4.0, 5}}, Arc(4.0, 7.5, 2.5, 2.5, -90, 90)), P{{0, 10}})},
          6.5};
    // Runs backwards through -180, the left side, leaving the opening of 80 degrees on the right.
    case 'C': return {{Arc(4.6, 5, 4.6, 5, -40, -320)}, 8.2};
    case 'D':
      return {{Join(Join(P{{0, 0}, {0, 10}, {2.5, 10}}, Arc(2.5, 5, 4.5, 5, 90, -90)), P{{0, 0}})}, 7};
    case 'E': return {{P{{6, 0}, {0, 0}, {0, 10}, {6, 10}}, P{{0, 5}, {5, 5}}}, 6};
    case 'F': return {{P{{6, 0}, {0, 0}, {0, 10}}, P{{0, 5}, {5, 5}}}, 6};
    case 'G': return {{Join(Arc(4.7, 5, 4.7, 5, -40, -360), P{{9.4, 5.4}, {5.4, 5.4}})}, 9.4};
    case 'H': return {{P{{0, 0}, {0, 10}}, P{{7, 0}, {7, 10}}, P{{0, 5}, {7, 5}}}, 7};
    case 'I': return {{P{{0, 0}, {0, 10}}}, 0};
    case 'J': return {{Join(P{{5, 0}, {5, 7}}, Arc(2.5, 7, 2.5, 3, 0, 170))}, 5};
    case 'K': return {{P{{0, 0}, {0, 10}}, P{{6.5, 0}, {0, 6.2}}, P{{2.4, 4}, {7, 10}}}, 7};
    case 'L': return {{P{{0, 0}, {0, 10}, {5.5, 10}}}, 5.5};
    case 'M': return {{P{{0, 10}, {0, 0}, {4.5, 8}, {9, 0}, {9, 10}}}, 9};
    case 'N': return {{P{{0, 10}, {0, 0}, {7, 10}, {7, 0}}}, 7};
    case 'O': return {{Arc(4.8, 5, 4.8, 5, 0, 360)}, 9.6};
    case 'P':
      return {{Join(Join(P{{0, 10}, {0, 0}, {3.5, 0}}, Arc(3.5, 2.75, 2.75, 2.75, -90, 90)), P{{0, 5.5}})},
              6.25};
    case 'Q': return {{Arc(4.8, 5, 4.8, 5, 0, 360), P{{5.6, 7}, {9.4, 10.6}}}, 9.6};
    case 'R':
      return {{Join(Join(P{{0, 10}, {0, 0}, {3.5, 0}}, Arc(3.5, 2.75, 2.75, 2.75, -90, 90)), P{{0, 5.5}}),
               P{{3.2, 5.5}, {6.5, 10}}},
              6.5};
    // The upper arc ends at its lowest point, 2.55 + 2.55 = 5.1, just where the lower one starts,
    // 7.55 - 2.45 = 5.1, so the curve has no gap.
    case 'S': return {{Join(Arc(3.3, 2.55, 3.0, 2.55, -25, -270), Arc(3.3, 7.55, 3.2, 2.45, -90, 155))}, 6.5};
    case 'T': return {{P{{0, 0}, {7, 0}}, P{{3.5, 0}, {3.5, 10}}}, 7};
    case 'U': return {{Join(Join(P{{0, 0}, {0, 6.5}}, Arc(3.5, 6.5, 3.5, 3.5, 180, 0)), P{{7, 0}})}, 7};
    case 'V': return {{P{{0, 0}, {4, 10}, {8, 0}}}, 8};
    case 'W': return {{P{{0, 0}, {2.8, 10}, {5.5, 2}, {8.2, 10}, {11, 0}}}, 11};
    case 'X': return {{P{{0, 0}, {7, 10}}, P{{7, 0}, {0, 10}}}, 7};
    case 'Y': return {{P{{0, 0}, {3.5, 5}, {7, 0}}, P{{3.5, 5}, {3.5, 10}}}, 7};
    case 'Z': return {{P{{0, 0}, {7, 0}, {0, 10}, {7, 10}}}, 7};
    default: return {{}, 3};  // space
  }
}

// Measured in grid units, so multiply by size / 10 for pixels. "IT" with weight 1 and spacing 2 is
// 2 + 2 + 9 = 13. Slant and grow are not counted. The advance must stay in step with the pen in
// DrawDisplayText.
double DisplayWidth(std::string_view text, double weight, double spacing) {
  double w = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    w += DisplayLetter(text[i]).width + 2 * weight;
    if (i + 1 < text.size()) w += spacing;
  }
  return w;
}

void DrawDisplayText(Canvas& canvas, std::string_view text, double x, double y, double size, double weight,
                     double spacing, double slant, Colour colour, double grow) {
  const double unit = size / 10.0;
  // Starting one half-width in puts the left edge of an upright first letter at x, not its centre
  // line.
  double pen = weight;
  for (char ch : text) {
    const LetterPath letter = DisplayLetter(ch);
    for (const auto& stroke : letter.strokes) {
      std::vector<Point> pts;
      for (const auto& p : stroke) {
        // The slant leaves the baseline, y = 10, in place and pushes the top right by 10 times its
        // value.
        const double px = pen + p.x + slant * (10.0 - p.y);
        pts.push_back({x + px * unit, y + p.y * unit});
      }
      // Extra thickness from grow leaves the pen positions alone, so a grown copy lines up with a
      // plain one.
      canvas.Stroke(pts, (weight + grow) * unit, colour);
    }
    pen += letter.width + 2 * weight + spacing;
  }
}

// Smallest weighted squared distance, with green counting most and blue least; on a tie the
// earlier candidate stays. An empty list means every index except 0, which Quantise writes for
// keyed pixels.
uint8_t Nearest(Colour c, const std::vector<uint8_t>& candidates) {
  const auto& palette = pal::GamePalette();
  auto distance = [&](uint8_t i) {
    const double dr = c.r - palette[i].r, dg = c.g - palette[i].g, db = c.b - palette[i].b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
  };
  uint8_t best = candidates.empty() ? 1 : candidates[0];
  double best_d = distance(best);
  auto consider = [&](uint8_t i) {
    const double d = distance(i);
    if (d < best_d) best_d = d, best = i;
  };
  if (candidates.empty())
    for (int i = 1; i < 256; ++i) consider(static_cast<uint8_t>(i));
  else
    for (uint8_t i : candidates) consider(i);
  return best;
}

Image8 Quantise(const Canvas& canvas, const std::vector<uint8_t>& candidates, double dither, bool keyed) {
  static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  Image8 out(canvas.Width(), canvas.Height());
  std::unordered_map<uint32_t, uint8_t> cache;
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      Colour c = canvas.At(x, y);
      // Tested on the colour before dithering, so the pattern cannot speckle the edge of a keyed
      // area.
      if (keyed && c.r < 14 && c.g < 14 && c.b < 14) {
        out.At(x, y) = 0;
        continue;
      }
      if (dither > 0) {
        // Offsets run from -7.5/16 to +7.5/16 of the dither strength and sum to zero over each 4
        // by 4 block, keeping the average brightness.
        const double d = (bayer[y & 3][x & 3] - 7.5) / 16.0 * dither;
        c = {c.r + d, c.g + d, c.b + d};
      }
      // Round to whole levels first so the choice never hangs on the last
      // bits of a floating-point result.
      const int r = std::clamp(static_cast<int>(std::lround(c.r)), 0, 255);
      const int g = std::clamp(static_cast<int>(std::lround(c.g)), 0, 255);
      const int b = std::clamp(static_cast<int>(std::lround(c.b)), 0, 255);
      // One byte per channel, so distinct colours never share a key. The cache lasts for one call
      // because its answers depend on the candidates.
      const uint32_t key = static_cast<uint32_t>(r << 16 | g << 8 | b);
      auto found = cache.find(key);
      if (found == cache.end())
        found = cache.emplace(key, Nearest({double(r), double(g), double(b)}, candidates)).first;
      out.At(x, y) = found->second;
    }
  return out;
}

}  // namespace makedata::gfx
