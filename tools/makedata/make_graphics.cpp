// The game's pictures and texture pages, drawn procedurally in one palette.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "platform/Png.h"
#include "tools/makedata/MakeData.h"
#include "tools/makedata/gfx_draw.h"
#include "tools/makedata/gfx_files.h"
#include "tools/makedata/gfx_glyphs.h"
#include "tools/makedata/gfx_palette.h"

namespace makedata {
namespace {

using gfx::Canvas;
using gfx::Colour;
using gfx::FromIndex;
using gfx::Mix;
using gfx::Point;

// The byte cast wraps past 255, so first + count must not exceed 256. Range(51, 16), for example,
// covers skin and hair together, 51 to 66.
std::vector<uint8_t> Range(int first, int count) {
  std::vector<uint8_t> v;
  for (int i = 0; i < count; ++i) v.push_back(static_cast<uint8_t>(first + i));
  return v;
}
// Takes a by value and grows that copy, so the caller's list is unchanged. Repeated entries are
// kept.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// --- shared motifs ----------------------------------------------------------

// A football lit from the top left: white leather, dark patches, soft edge.
void DrawBall(Canvas& canvas, double cx, double cy, double r, double spin = 18.0) {
  // The dark patches are gathered as polygons first, then every sample of the disc is tested
  // against them, so patches reaching past the rim are cut off by the disc itself.
  std::vector<std::vector<Point>> patches;
  auto pentagon = [&](double px, double py, double pr, double turn) {
    std::vector<Point> pts;
    for (int k = 0; k < 5; ++k) {
      const double a = turn + k * 72.0;
      pts.push_back({px + pr * gfx::CosDeg(a), py + pr * gfx::SinDeg(a)});
    }
    patches.push_back(pts);
  };
  // The middle patch sits slightly right of and below the centre. Taking 90 off the spin points
  // one corner straight up when spin is 0, because y grows downward.
  pentagon(cx + 0.08 * r, cy + 0.06 * r, 0.34 * r, spin - 90);
  for (int k = 0; k < 5; ++k) {
    // The extra 36 degrees puts each outer patch opposite an edge of the middle one, not a corner.
    // Its own turn of a + 216 gives it a corner pointing outward and a flat edge facing the
    // middle.
    const double a = spin - 90 + 36 + k * 72.0;
    pentagon(cx + 0.08 * r + 0.92 * r * gfx::CosDeg(a), cy + 0.06 * r + 0.92 * r * gfx::SinDeg(a), 0.3 * r,
             a + 180 + 36);
  }
  // Even-odd rule: each polygon edge crossed to the right of the point flips the answer. The first
  // half of the test accepts only edges whose ends lie on different sides of y, so the division
  // never meets a zero height.
  auto in_polygon = [](const std::vector<Point>& pts, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
      if ((pts[i].y > y) != (pts[j].y > y) &&
          x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
        in = !in;
    return in;
  };
  const Colour leather{246, 246, 240}, patch{28, 30, 40};
  for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y)
    for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x) {
      // Colour is summed over only the samples inside the disc and divided by their number, while
      // the coverage goes into the blend weight. Dividing the colour by 16 as well would leave a
      // dark ring round the ball.
      double cr = 0, cg = 0, cb = 0;
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
          const double dx = (px - cx) / r, dy = (py - cy) / r;
          const double d2 = dx * dx + dy * dy;
          // Besides shaping the disc, this keeps the square root below from getting a negative
          // number.
          if (d2 > 1.0) continue;
          bool dark = false;
          for (const auto& p : patches) dark = dark || in_polygon(p, px, py);
          // Lambert light from the upper left plus a little ambient.
          const double dz = std::sqrt(1.0 - d2);
          // The light direction (-0.5, -0.6, 0.62) is close to unit length. Facing it squarely
          // gives a factor of about 1.04, which is why the channels are capped at 255; the middle
          // of the ball gets about 0.79.
          const double light = std::max(0.0, (-dx * 0.5 - dy * 0.6 + dz * 0.62) / 1.0);
          const double k = 0.38 + 0.66 * light;
          const Colour c = dark ? patch : leather;
          cr += std::min(255.0, c.r * k), cg += std::min(255.0, c.g * k), cb += std::min(255.0, c.b * k);
          ++hits;
        }
      if (hits) canvas.Blend(x, y, {cr / hits, cg / hits, cb / hits}, hits / 16.0);
    }
}

// The name lettering: gold face, dark outline and a drop shadow.
void DrawNameplate(Canvas& canvas, std::string_view text, double x, double y, double size, double weight,
                   double spacing, double slant) {
  // Letter shapes are measured in tenths of the cap height, so the shadow's offset grows with the
  // lettering. The layers must go down in this order, shadow, outline, face, because each covers
  // part of the one before.
  const double unit = size / 10.0;
  gfx::DrawDisplayText(canvas, text, x + 0.45 * unit, y + 0.55 * unit, size, weight, spacing, slant,
                       {4, 8, 20}, 0.9);
  gfx::DrawDisplayText(canvas, text, x, y, size, weight, spacing, slant, FromIndex(212), 0.75);
  // Gold face: bright at the cap line, deeper toward the baseline.
  Canvas face(canvas.Width(), canvas.Height());
  // The word is drawn white on a black canvas of the same size, so the red channel divided by 255
  // is the coverage of each pixel and keeps the smooth edges for the gold.
  gfx::DrawDisplayText(face, text, x, y, size, weight, spacing, slant, {255, 255, 255});
  for (int py = 0; py < canvas.Height(); ++py)
    for (int px = 0; px < canvas.Width(); ++px) {
      const double cover = face.At(px, py).r / 255.0;
      if (cover <= 0) continue;
      // 0 at the cap line and 1 at the baseline, clamped for ink that spills past either.
      const double t = std::clamp((py - y) / size, 0.0, 1.0);
      // Both blends meet at palette entry 208, so there is no visible join. With size 20 and y 8
      // that happens at row 17, since 9 / 20 is 0.45.
      const Colour gold = t < 0.45 ? Mix(FromIndex(207), FromIndex(208), t / 0.45)
                                   : Mix(FromIndex(208), FromIndex(210), (t - 0.45) / 0.55);
      canvas.Blend(px, py, gold, cover);
    }
}

// Proportional bitmap glyphs straight into a canvas (small captions).
void DrawBitmapText(Canvas& canvas, std::string_view text, int x, int y, Colour colour) {
  // A linear search, capitals first, returning null when neither band has the character. The
  // pointer stays usable because the glyph lists are returned by reference and not copied.
  auto find = [](unsigned char c) -> const GlyphArt* {
    for (const auto* set : {&CapitalGlyphs(), &LowerGlyphs()})
      for (const auto& g : *set)
        if (g.code == c) return &g;
    return nullptr;
  };
  // Read as unsigned so that codes above 127 match the glyph codes.
  for (unsigned char c : text) {
    const GlyphArt* g = find(c);
    if (!g) {
      x += 4;
      continue;
    }
    int width = 0;
    // The advance is the longest row plus one blank column, so rows may be of uneven length
    // without upsetting the spacing.
    for (size_t r = 0; r < g->rows.size(); ++r) {
      width = std::max(width, static_cast<int>(g->rows[r].size()));
      for (size_t k = 0; k < g->rows[r].size(); ++k)
        if (g->rows[r][k] == '#')
          canvas.Blend(x + static_cast<int>(k), y + g->top + static_cast<int>(r), colour, 1.0);
    }
    x += width + 1;
  }
}

// A footballer in silhouette. Pose 0 running, 1 striking the ball, 2 standing.
void DrawFigure(Canvas& canvas, double x, double feet_y, double height, int pose, bool facing_left,
                Colour body, Colour rim) {
  // The body is laid out on a scale of 100 units for the given height, measured up from the feet,
  // and P mirrors it for figures facing left. At height 150 a unit is 1.5 pixels, so P(6, 2) lands
  // 9 pixels ahead of x and 3 above the feet.
  const double u = height / 100.0;
  const double f = facing_left ? -1.0 : 1.0;
  auto P = [&](double px, double py) { return Point{x + f * px * u, feet_y - py * u}; };
  // Shadow on the grass.
  canvas.FillEllipse(x + 6 * u, feet_y, 22 * u, 4.5 * u, {10, 30, 10}, 0.45);
  // In each pose the two legs come first, from hip to foot, then the two arms, from shoulder to
  // hand. Positive x is the way the figure faces.
  std::vector<std::vector<Point>> limbs;
  if (pose == 0) {
    limbs = {{P(-2, 52), P(-14, 30), P(-30, 14)},
             {P(2, 52), P(12, 28), P(6, 2)},
             {P(0, 84), P(-14, 70), P(-8, 58)},
             {P(2, 84), P(14, 74), P(24, 80)}};
  } else if (pose == 1) {
    limbs = {{P(-2, 52), P(-6, 28), P(-8, 2)},
             {P(2, 52), P(20, 36), P(36, 30)},
             {P(0, 84), P(-18, 80), P(-30, 70)},
             {P(2, 84), P(18, 88), P(26, 98)}};
  } else {
    limbs = {{P(-3, 52), P(-6, 28), P(-7, 2)},
             {P(3, 52), P(6, 28), P(8, 2)},
             {P(-3, 84), P(-9, 68), P(-10, 56)},
             {P(3, 84), P(9, 68), P(10, 56)}};
  }
  // Moves the shoulders and head but not the hips: forward when running, slightly back when
  // striking. It passes through P, so it is mirrored with the rest.
  const double lean = pose == 0 ? 8 : (pose == 1 ? -4 : 0);
  std::vector<Point> torso = {P(-9 + lean, 88), P(9 + lean, 88), P(7, 50), P(-7, 50)};
  // Rim light: the same shape slightly offset in a lighter tone first.
  for (int pass = 0; pass < 2; ++pass) {
    // The whole rim figure must be finished before the body starts. Drawing limb by limb would
    // leave light edges across limbs already painted.
    const Colour c = pass == 0 ? rim : body;
    // The offset is up and toward the figure's back, so a light sliver stays visible there once
    // the body covers the rest.
    const double dx = pass == 0 ? -0.9 * u * f : 0.0, dy = pass == 0 ? -0.7 * u : 0.0;
    // Takes the points by value, which leaves the limbs unshifted for the second pass.
    auto shift = [&](std::vector<Point> pts) {
      for (auto& p : pts) p.x += dx, p.y += dy;
      return pts;
    };
    for (const auto& limb : limbs) canvas.Stroke(shift(limb), 4.2 * u, c);
    canvas.FillPolygon(shift(torso), c);
    const Point head = P(lean * 0.9, 96);
    canvas.FillEllipse(head.x + dx, head.y + dy, 6.5 * u, 7.5 * u, c);
  }
}

// Crowd on a terrace: rows of little people in varied clothes.
void DrawCrowdRows(Canvas& canvas, int x0, int x1, int y0, int y1, int row_h, uint32_t seed, double shade_top,
                   double shade_bottom, bool wrap) {
  // The generator is seeded per call, so a given seed and size always give the same crowd. Adding,
  // removing or reordering a draw changes everyone after it.
  gfx::ArtRandom rng(seed);
  const Colour step_light = FromIndex(pal::kStadiumFirst + 5), step_dark = FromIndex(pal::kStadiumFirst + 1);
  // Whole rows only; a remainder shorter than row_h is left as it was. Rows go from top to bottom,
  // so people in a lower row overlap the row behind.
  const int rows = (y1 - y0) / row_h;
  for (int r = 0; r < rows; ++r) {
    const int top = y0 + r * row_h;
    // Runs evenly from the top shade to the bottom one; sixteen rows from 0.55 to 1.0 give row 5 a
    // shade of 0.70. A single row takes the bottom shade, avoiding a division by zero.
    const double shade = shade_top + (shade_bottom - shade_top) * (rows > 1 ? double(r) / (rows - 1) : 1.0);
    // The step: concrete face and a dark seat row.
    canvas.FillRect(x0, top, x1, top + row_h, gfx::Scale(step_dark, shade));
    canvas.FillRect(x0, top + row_h - 2, x1, top + row_h, gfx::Scale(step_light, shade));
    const Colour seat = FromIndex(static_cast<uint8_t>(pal::kStadiumFirst + 8 + (r % 3 == 2 ? 2 : 0)));
    canvas.FillRect(x0, top + row_h * 0.55, x1, top + row_h - 2, gfx::Scale(seat, shade));
    // People: a body, a head, sometimes raised arms or a scarf.
    const double w = row_h * 0.62;
    // Rounds down to whole people, then spreads them over the full width. A span of 256 with rows
    // of 16 has 25 places 10.24 apart, so the spacing also carries on across the seam of a
    // repeating page.
    const int count = static_cast<int>((x1 - x0) / w);
    const double pitch = double(x1 - x0) / count;
    for (int k = 0; k < count; ++k) {
      if (rng.Below(100) < 9) continue;  // an empty seat
      const double cx = x0 + (k + 0.5) * pitch + (rng.Unit() - 0.5) * pitch * 0.3;
      const double jump = rng.Below(100) < 12 ? row_h * 0.15 : 0.0;
      const Colour shirt =
          gfx::Scale(FromIndex(static_cast<uint8_t>(pal::kCrowdFirst + rng.Below(pal::kCrowdCount))), shade);
      const Colour skin =
          gfx::Scale(FromIndex(static_cast<uint8_t>(pal::kSkinFirst + rng.Below(pal::kSkinCount))), shade);
      const Colour hair =
          gfx::Scale(FromIndex(static_cast<uint8_t>(pal::kHairFirst + rng.Below(pal::kHairCount))), shade);
      // A person who jumps is lifted by 15% of the row height, but the body's lower edge stays
      // tied to the row, so the body stretches and never leaves a gap above the seat.
      const double body_top = top + row_h * 0.38 - jump;
      const double bw = pitch * (0.34 + rng.Unit() * 0.1);
      // When wrapping, the copies lie one full width to the left, in place, and one to the right.
      // The canvas ignores pixels outside it, so a body or head cut by one edge continues at the
      // opposite edge.
      for (int copy = 0; copy < (wrap ? 3 : 1); ++copy) {
        const double ox = wrap ? (copy - 1) * double(x1 - x0) : 0.0;
        canvas.FillEllipse(cx + ox, body_top + row_h * 0.3, bw, row_h * 0.32, shirt);
        canvas.FillRect(cx + ox - bw, body_top + row_h * 0.3, cx + ox + bw, top + row_h - 1.5, shirt);
        const int mood = rng.Below(100);
        // One draw decides the pose: below 14 raises the arms, 14 to 23 holds up a scarf, and the
        // rest do neither.
        if (mood < 14) {  // arms up
          canvas.Stroke(
              {{cx + ox - bw * 0.8, body_top + row_h * 0.2}, {cx + ox - bw * 1.3, body_top - row_h * 0.25}},
              row_h * 0.07, skin);
          canvas.Stroke(
              {{cx + ox + bw * 0.8, body_top + row_h * 0.2}, {cx + ox + bw * 1.3, body_top - row_h * 0.25}},
              row_h * 0.07, skin);
        } else if (mood < 24) {  // a scarf held up
          const Colour scarf = FromIndex(static_cast<uint8_t>(pal::kKitFirst + rng.Below(pal::kKitCount)));
          canvas.FillRect(cx + ox - bw * 1.6, body_top - row_h * 0.12, cx + ox + bw * 1.6,
                          body_top - row_h * 0.02, gfx::Scale(scarf, shade));
        }
        // Head above the shoulders, a shadow under the chin keeps it apart
        // from a shirt of a similar tone.
        const double hr = row_h * 0.16;
        const double hy = body_top - hr * 0.55;
        // Shadow, face, then hair: each overlaps the one before, so the order gives the chin line
        // and the hairline.
        canvas.FillEllipse(cx + ox, hy + hr * 0.9, hr * 0.9, hr * 0.45, gfx::Scale(shirt, 0.55));
        canvas.FillEllipse(cx + ox, hy, hr, hr * 1.1, skin);
        canvas.FillEllipse(cx + ox, hy - hr * 0.6, hr * 0.98, hr * 0.55, hair);
      }
      // Keep the random sequence independent of the wrap copies.
      rng.Next();
    }
  }
}

// A band of the stadium for the title: roof, crowd and advertising boards.
void DrawTitleStadium(Canvas& c, int roof_y, int crowd_y, int boards_y, int pitch_y) {
  // Laid out for a canvas 640 wide. The roof fills the space down to the crowd, a lighter 4-pixel
  // lip closes it, and the posts stop at that lip.
  c.FillRect(0, roof_y, 640, crowd_y, FromIndex(pal::kStadiumFirst + 12));
  c.FillRect(0, crowd_y - 4, 640, crowd_y, FromIndex(pal::kStadiumFirst + 14));
  for (int x = 10; x < 640; x += 40)
    c.FillRect(x, roof_y + 2, x + 3, crowd_y - 4, FromIndex(pal::kStadiumFirst + 13));
  DrawCrowdRows(c, 0, 640, crowd_y, boards_y, 9, 777, 0.55, 1.0, false);
  // Palette entries for eight boards of 80 pixels, which fill the 640 exactly. They step over 183,
  // which is a rating bar's colour.
  const uint8_t boards[] = {176, 177, 185, 178, 179, 184, 186, 181};
  for (int k = 0; k < 8; ++k) {
    const Colour bc = FromIndex(boards[k]);
    c.FillRect(k * 80, boards_y, k * 80 + 80, pitch_y, bc);
    c.FillRect(k * 80, boards_y, k * 80 + 80, boards_y + 1, Mix(bc, {255, 255, 255}, 0.4));
    c.FillRect(k * 80 + 12, boards_y + 4, k * 80 + 68, pitch_y - 4, Mix(bc, {255, 255, 255}, 0.75), 0.8);
  }
}

// Mowing stripes in perspective below a far touchline.
void DrawTitlePitch(Canvas& c, int top, int bottom) {
  gfx::ArtRandom rng(4242);
  // The loop starts 150 rows below this line, so the divisions that follow never come near zero.
  const double horizon = top - 150.0;  // vanishing line above the stands
  for (int y = top; y < bottom; ++y) {
    const double depth = 1.0 / (y - horizon);  // proportional to distance
    const double along = 1.0 / depth;          // grows toward the viewer
    const bool light = static_cast<int>(std::floor(along / 22.0)) % 2 == 0;
    const Colour base = FromIndex(static_cast<uint8_t>(pal::kGrassFirst + (light ? 17 : 12)));
    // Despite the name this is a brightness ramp: the grass starts at 0.82 at the far touchline
    // and reaches full strength 120 rows further down.
    const double fog = std::clamp((y - top) / 120.0, 0.0, 1.0);
    for (int x = 0; x < 640; ++x) {
      const double n = gfx::TileNoise(91, x * 0.8, y * 1.6, 3, 1024) - 0.5;
      Colour g = gfx::Scale(base, 0.82 + 0.18 * fog + n * 0.12);
      // Written without a bounds check, so the canvas must be at least 640 wide and reach down to
      // bottom.
      c.At(x, y) = g;
    }
  }
  (void)rng;
  const Colour line{236, 240, 232};
  // Spreads offsets from the centre column as they near the viewer. At the far touchline the scale
  // is 1; with top 250 and bottom 480 it is 380 / 150, about 2.53, so the halfway line grows from
  // 2.4 to about 11 pixels wide.
  auto screen_x = [&](double world_x, double y) { return 320 + world_x * (y - horizon) / 150.0; };
  // Far touchline, halfway line and centre circle.
  c.FillRect(0, top, 640, top + 1.6, line, 0.9);
  c.FillPolygon({{screen_x(-1.2, top), double(top)},
                 {screen_x(1.2, top), double(top)},
                 {screen_x(2.2, bottom), double(bottom)},
                 {screen_x(-2.2, bottom), double(bottom)}},
                line, 0.9);
  const double cy = top + 92, ry = 40, rx = 190;
  c.FillShape(
      320 - rx - 4, cy - ry - 4, 320 + rx + 4, cy + ry + 4,
      [&](double x, double y) {
        // The ring is what lies inside the outer ellipse but outside a smaller one. The inner
        // radii shrink by 3.2 across and 1.6 down, so the line is thinner where it runs across the
        // view.
        const double ox = (x - 320) / rx, oy = (y - cy) / ry;
        const double ix = (x - 320) / (rx - 3.2), iy = (y - cy) / (ry - 1.6);
        return ox * ox + oy * oy <= 1.0 && ix * ix + iy * iy > 1.0;
      },
      line, 0.9);
  c.FillEllipse(320, cy, 4, 1.6, line);
}

}  // namespace

// --- pictures ---------------------------------------------------------------

Image8 MakeTitlePicture() {
  // Painted from back to front, since nothing here has depth: sky, towers, stand, pitch, players,
  // ball, name. The stand begins at row 150 and hides the foot of the sky and of the towers.
  Canvas c(640, 480);
  // Evening sky, deep blue overhead to a pale glow over the far roof.
  c.VerticalGradient(0, 170, FromIndex(212), FromIndex(75));
  gfx::ArtRandom stars(9);
  for (int k = 0; k < 70; ++k) {
    const int x = stars.Below(640), y = stars.Below(110);
    c.Blend(x, y, {230, 236, 255}, 0.35 + stars.Unit() * 0.5);
  }
  // Floodlight towers at the corners of the stand.
  for (int side = 0; side < 2; ++side) {
    const double x = side ? 590 : 50;
    c.FillRect(x - 3, 60, x + 3, 170, FromIndex(pal::kStadiumFirst + 12));
    c.FillRect(x - 24, 44, x + 24, 66, FromIndex(pal::kStadiumFirst + 13));
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 2; ++j) c.FillEllipse(x - 17 + i * 11.3, 50 + j * 10, 4.2, 3.6, {255, 250, 226});
  }
  DrawTitleStadium(c, 150, 172, 236, 250);
  DrawTitlePitch(c, 250, 480);
  // Players: a defender closing in, the striker shooting, a runner behind.
  DrawFigure(c, 470, 318, 60, 0, true, FromIndex(212), FromIndex(216));
  DrawFigure(c, 150, 300, 52, 0, false, FromIndex(212), FromIndex(216));
  DrawFigure(c, 560, 290, 44, 2, true, FromIndex(212), FromIndex(216));
  DrawFigure(c, 280, 448, 150, 1, false, FromIndex(212), FromIndex(216));
  // The ball and its shadow come after the striker because the ball overlaps the kicking foot.
  c.FillEllipse(352, 444, 22, 5, {10, 30, 10}, 0.5);
  DrawBall(c, 346, 416, 19);
  // The game's name over the sky.
  const double size = 58, weight = 1.25, spacing = 1.6, slant = 0.12;
  // Letter widths are in units of a tenth of the cap height, hence the size / 10. The 4 pixels
  // taken off below are about half the 7-pixel lean (0.12 * 58), which pushes the top of the word
  // to the right.
  const double width = gfx::DisplayWidth("GRASSVANE", weight, spacing) * size / 10.0;
  DrawNameplate(c, "GRASSVANE", 320 - width / 2 - 4, 38, size, weight, spacing, slant);
  // A darker strip at the foot for the "press space" line.
  for (int y = 446; y < 480; ++y) c.FillRect(0, y, 640, y + 1, {0, 0, 0}, 0.55 * (y - 446) / 34.0);
  // The empty candidate list allows every index from 1 to 255, and the dither of 3 breaks up the
  // sky's bands.
  return gfx::Quantise(c, {}, 3.0);
}

Image8 MakeLoadingPicture() {
  Canvas c(640, 480);
  // A dark pitch at night: deep green-blue vignette with faint stripes.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const double dx = (x - 320) / 400.0, dy = (y - 250) / 300.0;
      // Falls from 1 at (320, 250) to 0 on an ellipse of 400 by 300 and is held at 0 beyond it.
      // The corners lie outside, so they keep 0.2 of the grass colour.
      const double v = std::max(0.0, 1.0 - (dx * dx + dy * dy));
      const bool stripe = (x / 64) % 2 == 0;
      const Colour grass = FromIndex(static_cast<uint8_t>(pal::kGrassFirst + (stripe ? 9 : 6)));
      c.At(x, y) = gfx::Scale(grass, 0.2 + 0.8 * v);
    }
  // Centre circle and halfway line, faint.
  const Colour line{236, 240, 232};
  c.FillRect(318.5, 0, 321.5, 480, line, 0.18);
  c.FillShape(
      180, 110, 460, 390,
      [](double x, double y) {
        // A ring 3 pixels wide, between radius 127 and 130, inside a box that leaves a margin of
        // 10 on each side.
        const double d = std::sqrt((x - 320) * (x - 320) + (y - 250) * (y - 250));
        return d <= 130 && d > 127;
      },
      line, 0.18);
  DrawBall(c, 320, 170, 34);
  const double size = 44, weight = 1.25, spacing = 1.6, slant = 0.12;
  const double width = gfx::DisplayWidth("GRASSVANE", weight, spacing) * size / 10.0;
  DrawNameplate(c, "GRASSVANE", 320 - width / 2 - 3, 230, size, weight, spacing, slant);
  // The factor 1.4 is the cap height of 14 over 10 units, and must change together with the size
  // passed below.
  const double lw = gfx::DisplayWidth("LOADING", 1.0, 3.0) * 1.4;
  gfx::DrawDisplayText(c, "LOADING", 320 - lw / 2, 318, 14, 1.0, 3.0, 0.0, {200, 214, 236});
  return gfx::Quantise(c, {}, 7.0);
}

Image8 MakeLogoPicture() {
  Canvas c(192, 64, FromIndex(212));
  c.VerticalGradient(0, 64, FromIndex(213), FromIndex(212));
  DrawBall(c, 30, 32, 22);
  DrawNameplate(c, "GRASS", 60, 8, 20, 1.3, 1.5, 0.1);
  DrawNameplate(c, "VANE", 74, 35, 20, 1.3, 1.5, 0.1);
  return gfx::Quantise(c, {}, 2.0);
}

// Every palette entry once, 16 a row: the palette carrier.
Image8 MakePaletteCard() {
  Image8 image(16, 16);
  // Writes the indices directly, without matching colours, so that each entry appears exactly
  // once. Index 200 lands in column 8 of row 12.
  for (int i = 0; i < 256; ++i) image.At(i % 16, i / 16) = static_cast<uint8_t>(i);
  return image;
}

// --- texture pages ------------------------------------------------------------

Image8 MakeGrassPage() {
  // Two mowing bands of 128 rows (one 3,072-unit stripe each), fine blade
  // noise and faint mower lines; every noise lattice wraps at 256 texels
  // so the page tiles without seams.
  const auto greens = Range(pal::kGrassFirst, pal::kGrassCount);
  Canvas c(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const bool light = y < 128;
      // The cell size times the period is 256 here and for the next two layers, which is what
      // makes them repeat with the page. Changing one number means changing the other.
      const double broad = gfx::TileNoise(11, x, y, 32, 8) - 0.5;
      const double mid = gfx::TileNoise(12, x, y, 8, 32) - 0.5;
      const double fine = gfx::TileNoise(13, x, y, 1, 256) - 0.5;
      const double streak = gfx::TileNoise(14, x, y * 0.25, 1, 256) - 0.5;  // blades along the cut
      // Each noise layer swings by half its weight either way, 0.15 in total, so the light band
      // stays within about 0.45 to 0.75 and the dark one within 0.28 to 0.58.
      double level = (light ? 0.60 : 0.43) + broad * 0.08 + mid * 0.06 + fine * 0.1 + streak * 0.06;
      if (x % 32 == 0) level -= 0.015;
      level = std::clamp(level, 0.0, 0.999);
      // Turns the level into a place on the 32-step green ramp. A level of 0.60 gives 18.6, which
      // is then drawn as a blend of steps 18 and 19, six tenths toward the second.
      const double pos = level * (pal::kGrassCount - 1);
      c.At(x, y) = FromIndex(static_cast<uint8_t>(pal::kGrassFirst + static_cast<int>(pos)));
      c.At(x, y) = Mix(c.At(x, y),
                       FromIndex(static_cast<uint8_t>(
                           pal::kGrassFirst + std::min(pal::kGrassCount - 1, static_cast<int>(pos) + 1))),
                       pos - std::floor(pos));
    }
  return gfx::Quantise(c, greens, 2.0);
}

Image8 MakeCrowdPage() {
  Canvas c(256, 256);
  // Back rows (top of the page) sit under the roof's shadow.
  DrawCrowdRows(c, 0, 256, 0, 256, 16, 2024, 0.55, 1.0, true);
  // The candidates leave out index 0 and the fixed-role and lettering colours, so a shaded shirt
  // can only land on greys, stadium, crowd, skin, hair or kit entries. The run of 16 from the
  // first skin tone takes in the hair range right after it.
  return gfx::Quantise(
      c, Concat(Concat(Range(1, 10), Range(pal::kStadiumFirst, pal::kStadiumCount)),
                Concat(Concat(Range(pal::kCrowdFirst, pal::kCrowdCount), Range(pal::kSkinFirst, 16)),
                       Range(pal::kKitFirst, pal::kKitCount))));
}

Image8 MakeAdvertPage() {
  Canvas c(256, 256);
  // The colour fields are palette indices, and size is the largest cap height the brand may have,
  // not always the one used.
  struct Board {
    const char* brand;
    const char* tagline;
    uint8_t back, back2, ink, accent;
    double size;
  };
  const Board boards[4] = {
      {"ZAPRO", "sports drink", 176, 217, 255, 185, 30},
      {"HALVORN", "tyres & wheels", 177, 213, 185, 255, 26},
      {"ORBILINK", "mobile", 182, 178, 255, 184, 24},
      {"BREWHOLM", "lager", 181, 252, 218, 210, 24},
  };
  for (int k = 0; k < 4; ++k) {
    const Board& b = boards[k];
    const double top = 64.0 * k;
    // Background: a soft diagonal two-tone with a rim.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 256; ++x) {
        // The blend grows along a diagonal and reaches about 0.84 in the far corner. With the
        // inner mix of 0.35, the second colour never passes roughly 30%, so the lettering keeps an
        // even background.
        const double t = std::clamp((x + y * 0.6 - 40) / 300.0, 0.0, 1.0);
        c.At(x, static_cast<int>(top) + y) =
            Mix(FromIndex(b.back), Mix(FromIndex(b.back), FromIndex(b.back2), 0.35), t);
      }
    c.FillRect(0, top, 256, top + 3, FromIndex(b.accent));
    c.FillRect(0, top + 61, 256, top + 64, FromIndex(b.accent));
    // Emblem at the left, brand, tagline under it.
    const double ex = 26, ey = top + 30;
    if (k == 0) {
      c.FillPolygon({{ex - 6, ey - 16},
                     {ex + 10, ey - 16},
                     {ex + 1, ey - 2},
                     {ex + 9, ey - 2},
                     {ex - 8, ey + 18},
                     {ex - 2, ey + 3},
                     {ex - 10, ey + 3}},
                    FromIndex(b.accent));
    } else if (k == 1) {
      c.FillEllipse(ex, ey, 16, 16, FromIndex(b.ink));
      c.FillEllipse(ex, ey, 10, 10, FromIndex(b.back));
      c.FillEllipse(ex, ey, 4, 4, FromIndex(b.ink));
    } else if (k == 2) {
      for (int ring = 0; ring < 3; ++ring)
        c.FillShape(
            ex - 18, ey - 18, ex + 18, ey + 18,
            [&, ring](double x, double y) {
              // Rings of radius 5 to 7.5, 10 to 12.5 and 15 to 17.5. The test on x drops the left
              // part, leaving arcs that open away from the dot.
              const double d = std::sqrt((x - ex) * (x - ex) + (y - ey) * (y - ey));
              return d > 5 + ring * 5 && d <= 7.5 + ring * 5 && x > ex - 2;
            },
            FromIndex(b.ink));
      c.FillEllipse(ex - 4, ey, 3.5, 3.5, FromIndex(b.accent));
    } else {
      c.FillPolygon({{ex - 9, ey - 14}, {ex + 9, ey - 14}, {ex + 7, ey + 16}, {ex - 7, ey + 16}},
                    FromIndex(b.accent));
      c.FillRect(ex - 9, ey - 16, ex + 9, ey - 9, {250, 250, 240});
    }
    // Brands fit the 196 texels right of the emblem.
    const double size = std::min(b.size, 1960.0 / gfx::DisplayWidth(b.brand, 1.2, 1.2));
    const double w = gfx::DisplayWidth(b.brand, 1.2, 1.2) * size / 10.0;
    const double bx = 54 + (196 - w) / 2;
    const double by = top + 10 + (30 - size) / 2;
    gfx::DrawDisplayText(c, b.brand, bx + 1.2, by + 1.2, size, 1.2, 1.2, 0.1, {0, 0, 0}, 0.2);
    gfx::DrawDisplayText(c, b.brand, bx, by, size, 1.2, 1.2, 0.1, FromIndex(b.ink));
    // An estimate of 6 pixels a character, not the real glyph widths. It places the tagline so
    // that it ends near the right end of the brand.
    int tw = 0;
    for (const char* p = b.tagline; *p; ++p) tw += 6;
    DrawBitmapText(c, b.tagline, static_cast<int>(bx + w - tw + 4), static_cast<int>(top + 44),
                   FromIndex(b.ink));
  }
  return gfx::Quantise(c, {}, 0.0);
}

Image8 MakeTilePage() {
  Canvas c(256, 256);
  // Top left: goal net mesh, white cords on black (keyed), 8-texel squares.
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      // The distance from the middle of an 8-texel square is 3.5 on its first and last texel and
      // 2.5 or less between them. After subtracting 2.6, only those two texels are lit, at 0.9, so
      // neighbouring squares form cords two texels wide.
      const double fx = std::fabs((x % 8) - 3.5), fy = std::fabs((y % 8) - 3.5);
      const double cord = std::max(std::clamp(fx - 2.6, 0.0, 1.0), std::clamp(fy - 2.6, 0.0, 1.0));
      c.At(x, y) = gfx::Scale(FromIndex(67), cord);
    }
  // Top right: corner flag, red and yellow quarters with a soft fold.
  for (int y = 0; y < 128; ++y)
    for (int x = 128; x < 256; ++x) {
      // Equal answers mean red, which puts red in the top left and bottom right quarters of the
      // flag and yellow in the other two.
      const bool red = ((x - 128) < 64) == (y < 64);
      // A hem along the pole side; shading is left to the lighting.
      const double hem = x < 134 ? 0.8 : 1.0;
      c.At(x, y) = gfx::Scale(FromIndex(red ? pal::kKitRed : pal::kKitYellow), hem);
    }
  // Bottom left: painted goal post, white with rounded shading across.
  for (int y = 128; y < 256; ++y)
    for (int x = 0; x < 128; ++x) {
      // Half a sine wave across the 128 columns: brightness goes from 0.62 at the left edge to
      // full at column 64 and back down.
      const double across = gfx::SinDeg(x * 180.0 / 128.0);
      c.At(x, y) = gfx::Scale(FromIndex(68), 0.62 + 0.38 * across);
    }
  // Bottom right: concrete with fine grain (steps, tunnels, walls).
  for (int y = 128; y < 256; ++y)
    for (int x = 128; x < 256; ++x) {
      const double n = gfx::TileNoise(31, x, y, 4, 64) * 0.5 + gfx::TileNoise(32, x, y, 1, 256) * 0.5;
      c.At(x, y) = gfx::Scale(FromIndex(pal::kStadiumFirst + 4), 0.8 + 0.35 * n);
    }
  // Keying turns the black between the cords into index 0. It applies to the whole page, so the
  // other quarters must stay clear of near-black.
  return gfx::Quantise(c, {}, 0.0, true);
}

namespace {

// The font strips: three colours of the same shapes; returns nothing, the
// positions follow from the glyph widths (one blank column after each).
void PaintFontStrips(Image8& page) {
  const uint8_t colours[kFontStrips] = {pal::kWhite, pal::kMenuHighlightText, pal::kWarningText};
  for (int strip = 0; strip < kFontStrips; ++strip)
    for (int band = 0; band < 2; ++band) {
      // Band 0 holds the capitals and band 1 the lower case, ten rows below. In strip 1 they start
      // at rows 148 and 158, and the third strip ends at row 187, just above the small font.
      const auto& glyphs = band == 0 ? CapitalGlyphs() : LowerGlyphs();
      int x = 0;
      const int top = kFontStripTop + kFontStripHeight * strip + 10 * band;
      for (const auto& g : glyphs) {
        int width = 0;
        for (auto row : g.rows) width = std::max(width, static_cast<int>(row.size()));
        for (size_t r = 0; r < g.rows.size(); ++r)
          for (size_t k = 0; k < g.rows[r].size(); ++k)
            if (g.rows[r][k] == '#')
              page.At(x + static_cast<int>(k), top + g.top + static_cast<int>(r)) = colours[strip];
        // Moves on by the widest row plus the blank column. A band's glyphs and gaps together must
        // fit in 256 columns, and reordering the glyphs moves every one after the change.
        x += width + 1;
      }
    }
}

void PaintSmallFont(Image8& page) {
  // Dark ink: small text sits on the white heading bars.
  int g = 0;
  // Fixed cells of 4 columns, three for ink and one blank, so glyph 2 starts at column 8. The
  // glyph's top value isn't used: the first row always lands on row 188.
  for (const auto& glyph : SmallGlyphs()) {
    for (size_t r = 0; r < glyph.rows.size(); ++r)
      for (size_t k = 0; k < glyph.rows[r].size(); ++k)
        if (glyph.rows[r][k] == '#')
          page.At(4 * g + static_cast<int>(k), kSmallFontTop + static_cast<int>(r)) = 15;
    ++g;
  }
}

void Paste(Image8& page, const Image8& art, int x, int y) {
  // Copies every pixel, index 0 included, so the art replaces what was there. Nothing is clipped,
  // so the art must fit; the replay sign, at 224 and 32 across, ends exactly at the page edge.
  for (int j = 0; j < art.height; ++j)
    for (int i = 0; i < art.width; ++i) page.At(x + i, y + j) = art.At(i, j);
}

Image8 MakeMenuHeader() {
  Canvas c(kHeaderW, kHeaderH);
  DrawBall(c, 34, 35, 27, 8);
  DrawNameplate(c, "GRASS", 70, 8, 24, 1.3, 1.4, 0.1);
  DrawNameplate(c, "VANE", 86, 39, 24, 1.3, 1.4, 0.1);
  // A stripe of pitch under the name.
  for (int x = 70; x < 200; ++x)
    c.FillRect(x, 66, x + 1, 68, FromIndex(static_cast<uint8_t>(pal::kGrassFirst + ((x / 8) % 2 ? 14 : 20))));
  return gfx::Quantise(c, {}, 0.0, true);
}

Image8 MakeMenuStrip() {
  Canvas c(kMenuStripW, kMenuStripH);
  // A slice of pitch with rounded ends: stripes, a centre line and circle.
  auto inside = [](double x, double y) {
    // The shape is a bar with half-circle ends. The end circles are centred at x = 7 and x = 97,
    // 6.5 in radius, and between them only the distance from the middle row counts.
    const double r = 6.5, cy = 7.5;
    if (x < r + 0.5) return (x - r - 0.5) * (x - r - 0.5) + (y - cy) * (y - cy) <= r * r;
    if (x > kMenuStripW - r - 0.5)
      return (x - (kMenuStripW - r - 0.5)) * (x - (kMenuStripW - r - 0.5)) + (y - cy) * (y - cy) <= r * r;
    return std::fabs(y - cy) <= r;
  };
  for (int stripe = 0; stripe < 9; ++stripe) {
    // Nine stripes of about 11.56 pixels each. The test takes in x0 but leaves out x1, so no
    // sample belongs to two neighbouring stripes.
    const double x0 = stripe * kMenuStripW / 9.0, x1 = (stripe + 1) * kMenuStripW / 9.0;
    c.FillShape(
        x0, 0, x1, kMenuStripH, [&](double x, double y) { return x >= x0 && x < x1 && inside(x, y); },
        FromIndex(static_cast<uint8_t>(pal::kGrassFirst + (stripe % 2 ? 12 : 18))));
  }
  const Colour line{236, 240, 232};
  c.FillRect(51.5, 1, 52.5, 14, line);
  c.FillShape(
      40, 0, 64, 15,
      [](double x, double y) {
        const double d = std::sqrt((x - 52) * (x - 52) + (y - 7.5) * (y - 7.5));
        return d <= 5.2 && d > 4.2;
      },
      line);
  DrawBall(c, 72, 9, 3.2);
  return gfx::Quantise(c, {}, 0.0, true);
}

Image8 MakeReplaySign() {
  Canvas c(kReplaySignSize, kReplaySignSize);
  c.FillEllipse(16, 16, 15, 15, {250, 250, 250});
  // Two pixels smaller than the white disc under it, which leaves a white rim. The corners stay
  // black and are keyed out.
  c.FillEllipse(16, 16, 13, 13, FromIndex(pal::kRedCard));
  gfx::DrawDisplayText(c, "R", 10.0, 8.0, 16, 1.3, 0, 0.0, {255, 255, 255});
  return gfx::Quantise(c, {}, 0.0, true);
}

}  // namespace

Image8 MakeStuffPage() {
  // Starts as index 0 throughout, so whatever the painters leave alone is transparent. Their areas
  // don't overlap, which makes the order of the calls below free.
  Image8 page(256, 256, 0);
  PaintFontStrips(page);
  PaintSmallFont(page);
  Paste(page, MakeMenuHeader(), kHeaderX, kHeaderY);
  Paste(page, MakeMenuStrip(), kMenuStripX, kMenuStripY);
  Paste(page, MakeReplaySign(), kReplaySignX, kReplaySignY);
  // The kit painter's area stays black.
  for (int y = 0; y < kKitAreaH; ++y)
    for (int x = 0; x < kKitAreaW; ++x) page.At(x, y) = 0;
  return page;
}

Image8 MakeCirclePage() {
  // Drawn in stored-row order (row 0 = the bottom of the picture), where
  // the sprite code looks for each disc, then turned top-down.
  Image8 stored(256, 256, 0);
  // Only light greys and white are offered, and never index 0, so no pixel of a disc can turn
  // transparent.
  const auto lights = Concat(Range(pal::kLightFirst, pal::kLightCount), {pal::kWhite, 9, 10});
  for (int n = 1; n <= 32; ++n) {
    // One disc for each diameter from 32 down to 1, in 32-pixel cells, eight to a row. Diameter 32
    // sits at (0, 0), 20 at (128, 32) and 1 at (224, 96).
    const int s0 = 32 * ((32 - n) % 8), t0 = 32 * ((32 - n) / 8);
    // The disc touches the low corner of its cell instead of sitting in the middle, so a sprite of
    // size n reads n by n pixels from that corner.
    const double r = n / 2.0, cs = s0 + r, ct = t0 + r;
    for (int t = t0; t < t0 + n; ++t)
      for (int s = s0; s < s0 + n; ++s) {
        int hits = 0;
        for (int a = 0; a < 4; ++a)
          for (int b = 0; b < 4; ++b) {
            const double ds = s + (a + 0.5) / 4 - cs, dt = t + (b + 0.5) / 4 - ct;
            if (ds * ds + dt * dt <= r * r) ++hits;
          }
        // Keeps a pixel when at least half of its 16 samples are inside. Diameters 1 and 2 skip
        // the test and fill their whole square.
        if (n > 2 && hits < 8) continue;  // point-sampled: a hard, keyed edge
        // Soft light from the screen's top left (low s, low t).
        const double ds = (s + 0.5 - cs) / r, dt = (t + 0.5 - ct) / r;
        // The centre of a kept edge pixel can lie just outside the circle; without the cap the
        // square root would get a negative number.
        const double d2 = std::min(1.0, ds * ds + dt * dt);
        const double dz = std::sqrt(1.0 - d2);
        const double light = std::clamp(0.55 + 0.3 * (-ds - dt) * 0.7 + 0.35 * dz, 0.0, 1.0);
        // Greys run from 150 to 255. A point at the very centre has light 0.55 + 0.35 = 0.9, which
        // gives 244.5.
        const double v = 150 + 105 * light;
        stored.At(s, t) = gfx::Nearest({v, v, v}, lights);
      }
  }
  Image8 page(256, 256);
  // Turns the rows over, so the cell holding the largest disc ends up in picture rows 224 to 255.
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) page.At(x, y) = stored.At(x, 255 - y);
  return page;
}

std::vector<GfxFile> BuildGraphicsFiles() {
  const auto smaller = GfxCompression::kSmaller;
  // Every call draws all the pictures afresh. Each picture seeds its own noise, so adding or
  // moving an entry doesn't change the bytes of the others.
  return {
      {"gfx/loading.gfx", WriteGfx(MakeLoadingPicture(), smaller)},
      {"gfx/title.gfx", WriteGfx(MakeTitlePicture(), smaller)},
      {"gfx/text.gfx", WriteGfx(MakePaletteCard(), GfxCompression::kNone)},
      {"gfx/logo.gfx", WriteGfx(MakeLogoPicture(), smaller)},
      {"gfx/gr03d.gfx", WriteGfx(MakeGrassPage(), smaller)},
      {"gfx/crwd.gfx", WriteGfx(MakeCrowdPage(), smaller)},
      {"gfx/qvads.gfx", WriteGfx(MakeAdvertPage(), smaller)},
      {"gfx/tile.gfx", WriteGfx(MakeTilePage(), smaller)},
      {"gfx/stuff.gfx", WriteGfx(MakeStuffPage(), smaller)},
      {"gfx/circle.gfx", WriteGfx(MakeCirclePage(), smaller)},
  };
}

void MakeGraphics(const Options& options) {
  // The game files go first, so a failure to write the icon leaves them in place. The root folder
  // is created before the icon because the PNG is written straight into it.
  for (const auto& file : BuildGraphicsFiles()) WriteDataFile(options, file.name, file.bytes);
  const std::vector<uint32_t> icon = MakeIcon();
  std::filesystem::create_directories(options.root);
  if (!plat::WritePng((options.root / "grassvane.png").string(), icon.data(), kIconSize, kIconSize))
    throw std::runtime_error("cannot write " + (options.root / "grassvane.png").string());
}

std::vector<uint32_t> MakeIcon() {
  // The desktop's icon: a ball on a tile of striped pitch.
  Canvas c(kIconSize, kIconSize);
  // Eight stripes of 8, the line at 31 to 33 and the ball centred on 32 are laid out for a
  // 64-pixel square, so another icon size would need new numbers.
  for (int stripe = 0; stripe < 8; ++stripe)
    c.FillRect(stripe * 8, 0, stripe * 8 + 8, kIconSize,
               FromIndex(static_cast<uint8_t>(pal::kGrassFirst + (stripe % 2 ? 14 : 20))));
  c.FillRect(0, 31, kIconSize, 33, Colour{235, 242, 235});
  DrawBall(c, 32, 32, 24, 14);
  std::vector<uint32_t> xrgb(static_cast<size_t>(kIconSize) * kIconSize);
  // Clamps first, then adds a half so the cast rounds to nearest. The result can't pass 255, so no
  // channel spills into the next one when they are packed.
  const auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0) + 0.5); };
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      const Colour& p = c.At(x, y);
      // Red goes in bits 16 to 23, green in 8 to 15 and blue in the lowest byte; the top byte
      // stays zero. The icon keeps its full colours and isn't reduced to the palette.
      xrgb[static_cast<size_t>(y) * kIconSize + x] = byte(p.r) << 16 | byte(p.g) << 8 | byte(p.b);
    }
  return xrgb;
}

}  // namespace makedata
