// Icons: flat pictures with a dark rim, drawn from circles, capsules, rounded boxes and
// polygons on a 128-pixel square. Each icon is drawn twice by the same function, first
// grown and dark (the rim), then in its colours.

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/makers.h"

namespace jz::assetgen {

namespace {

// The drawings use literal pixel positions on this square, so a new size here moves the canvas
// edge but does not rescale the shapes.
constexpr int ICON = 128;
// Added once to a radius and twice to a width, so an 11 px head becomes 15.5 px in the rim pass
// and the dark edge shows 4.5 px wide around it.
constexpr float RIM = 4.5f;
const Rgba RIM_COL(0.07f, 0.08f, 0.1f, 0.92f);

const Rgba WHITE(0.97f, 0.97f, 0.95f, 1);
const Rgba GOLD(0.98f, 0.76f, 0.2f, 1);
const Rgba GOLD_DARK(0.8f, 0.52f, 0.1f, 1);
const Rgba WOOD(0.66f, 0.45f, 0.24f, 1);
const Rgba WOOD_DARK(0.45f, 0.29f, 0.14f, 1);
const Rgba STONE(0.66f, 0.66f, 0.68f, 1);
const Rgba STONE_DARK(0.45f, 0.45f, 0.48f, 1);
const Rgba STEEL(0.82f, 0.86f, 0.9f, 1);
const Rgba RED(0.86f, 0.2f, 0.18f, 1);
const Rgba GREEN(0.3f, 0.74f, 0.3f, 1);

using glm::vec2;

// A painter that either draws the rim (shapes grown, one dark colour) or the colours.
struct Pen {
  // Held by reference, so the Painter has to outlive the Pen; make_icon keeps both within one
  // call.
  Painter& p;
  bool rim;
  // The rim pass drops the requested colour, alpha included, so a drawing can name its colours
  // without asking which pass it is in.
  Rgba col(Rgba c) const { return rim ? RIM_COL : c; }
  float g() const { return rim ? RIM : 0; }
  void circle(vec2 c, float r, Rgba k) const { p.circle(c, r + g(), col(k)); }
  // A width has two sides, so it takes the rim twice: 5 becomes 14, and the inner and outer edges
  // each move by 4.5.
  void ring(vec2 c, float r, float w, Rgba k) const { p.ring(c, r, w + 2 * g(), col(k)); }
  void line(vec2 a, vec2 b, float r, Rgba k) const { p.capsule(a, b, r + g(), col(k)); }
  void path(const std::vector<vec2>& pts, float r, Rgba k) const { p.polyline(pts, r + g(), col(k)); }
  void box(vec2 lo, vec2 hi, float rad, Rgba k) const {
    // The corner radius grows with the box to keep the rim equally thick round the corners. A box
    // from (16, 22) to (112, 88) with radius 22 is drawn from (11.5, 17.5) to (116.5, 92.5) with
    // radius 26.5.
    p.rounded_rect(lo - g(), hi + g(), rad + g(), col(k));
  }
  // A polygon has no radius to grow, so its rim is a stroke of radius RIM along the outline, with
  // the filled shape on top. The list must not be empty, because front() is read in the rim pass.
  void poly(const std::vector<vec2>& pts, Rgba k) const {
    if (rim) {
      std::vector<vec2> closed = pts;
      // Repeating the first point gives the stroke its last edge; without it one side of the shape
      // would have no rim.
      closed.push_back(pts.front());
      p.polyline(closed, RIM, RIM_COL);
    }
    p.polygon(pts, col(k));
  }
};

using Drawing = std::function<void(const Pen&)>;

// A point at angle a (radians, 0 along +x, growing clockwise on screen) and radius r from c.
vec2 polar(vec2 c, float a, float r) { return c + r * vec2(std::cos(a), std::sin(a)); }

// Builds the arrow from its direction, so one function serves up, left and right. With angle 0 the
// tip is (108, 64), the tail (24, 64) and the head's base corners (70, 98) and (70, 30).
void arrow(const Pen& p, float angle) {
  vec2 c(64, 64);
  // The negative radius puts the tail on the far side of the centre from the tip.
  vec2 tip = polar(c, angle, 44), back = polar(c, angle, -40);
  // A unit vector a quarter turn from the arrow's direction; scaled by 34 it gives the half width
  // of the head.
  vec2 side = polar(vec2(0), angle + 1.5708f, 1);
  vec2 head = polar(c, angle, 6);
  p.line(back, head, 11, WHITE);
  p.poly({tip, head + side * 34.0f, head - side * 34.0f}, WHITE);
}

// One head size shared by the crouching, running and lying figures, so they look like the same
// person.
void figure_head(const Pen& p, vec2 c) { p.circle(c, 11, WHITE); }

// A blade or head along the diagonal from bottom-left to top-right, as weapon icons lie.
void shaft(const Pen& p, vec2 a, vec2 b, Rgba wood) { p.line(a, b, 6, wood); }

void spear(const Pen& p, Rgba head) {
  shaft(p, {20, 108}, {86, 42}, WOOD);
  // The base runs from (96, 52) to (76, 32), and its midpoint (86, 42) is where the shaft ends.
  // Move the shaft's end and the head has to move with it.
  p.poly({{112, 16}, {96, 52}, {76, 32}}, head);
  // Lies along the shaft and is centred on the joint at (86, 42), so it has to be drawn after both
  // parts.
  p.line({80, 48}, {92, 36}, 4, WOOD_DARK);
}

void axe(const Pen& p, Rgba head) {
  shaft(p, {30, 112}, {82, 24}, WOOD);
  p.poly({{70, 22}, {104, 8}, {118, 44}, {86, 50}}, head);
  // The cutting edge follows the head's material by exact colour comparison. STONE gets the dark
  // grey edge; any other colour, even a slightly different grey, gets the brown one.
  p.line({104, 12}, {116, 42}, 3, head == STONE ? STONE_DARK : WOOD_DARK);
}

void sword(const Pen& p, Rgba blade) {
  p.poly({{112, 14}, {100, 40}, {48, 92}, {36, 80}, {88, 28}}, blade);
  // The guard's centre (42, 86) is also the middle of the blade's lower end, so drawing it after
  // the blade hides the seam. The grip and the knob follow for the same reason.
  p.line({28, 72}, {56, 100}, 6, WOOD_DARK);
  p.line({16, 112}, {40, 88}, 6, WOOD);
  p.circle({14, 114}, 6, WOOD_DARK);
}

const std::map<std::string, Drawing, std::less<>>& drawings() {
  // Built on the first call and only read afterwards. C++ makes the initialisation of a local
  // static thread-safe, which matters because the worker threads in main.cpp can ask for their
  // first icon at the same moment. std::less<> lets find take a string_view without building a
  // string.
  static const std::map<std::string, Drawing, std::less<>> d = {
      {"ic_menu",
       [](const Pen& p) {
         for (float y : {36.0f, 64.0f, 92.0f}) p.line({28, y}, {100, y}, 8, WHITE);
       }},
      {"ic_list",
       [](const Pen& p) {
         for (float y : {36.0f, 64.0f, 92.0f}) {
           p.circle({30, y}, 8, GOLD);
           p.line({50, y}, {104, y}, 7, WHITE);
         }
       }},
      {"ic_chat",
       [](const Pen& p) {
         p.box({16, 22}, {112, 88}, 22, WHITE);
         // The tail starts at y 80 to 84, above the bubble's lower edge at 88, so the two white
         // shapes join with no rim between them.
         p.poly({{34, 80}, {60, 84}, {28, 112}}, WHITE);
         // Details lying wholly inside a shape are left out of the rim pass, since the shape's own
         // colour would cover their rim anyway. The other drawings use the same test.
         if (!p.rim)
           for (float x : {42.0f, 64.0f, 86.0f}) p.circle({x, 55}, 7, Rgba(0.25f, 0.32f, 0.42f, 1));
       }},
      {"ic_plus",
       [](const Pen& p) {
         p.circle({64, 64}, 50, GREEN);
         if (!p.rim) {
           p.line({64, 36}, {64, 92}, 9, WHITE);
           p.line({36, 64}, {92, 64}, 9, WHITE);
         }
       }},
      {"ic_gear",
       [](const Pen& p) {
         vec2 c(64, 64);
         for (int i = 0; i < 8; ++i) {
           // 0.7854 is an eighth of a turn, so the eight teeth go once round the centre.
           float a = i * 0.7854f;
           // A tooth begins at radius 30, under the 36 px body drawn next, and its round end
           // reaches 50 + 10 = 60 px from the centre.
           p.line(polar(c, a, 30), polar(c, a, 50), 10, WHITE);
         }
         p.circle(c, 36, WHITE);
         // The hole is a dark disc painted on the body, not a transparent opening.
         if (!p.rim) p.circle(c, 15, Rgba(0.25f, 0.3f, 0.36f, 1));
       }},
      {"ic_exit",
       [](const Pen& p) {
         p.box({22, 16}, {72, 112}, 8, Rgba(0.75f, 0.55f, 0.35f, 1));
         if (!p.rim) p.circle({60, 66}, 5, GOLD);
         // Starts inside the door and crosses its right edge at x 72, so it is drawn after the
         // door to read as leaving it.
         p.line({62, 64}, {100, 64}, 8, WHITE);
         p.poly({{116, 64}, {94, 44}, {94, 84}}, WHITE);
       }},
      {"ic_fist",
       [](const Pen& p) {
         Rgba skin(0.96f, 0.78f, 0.6f, 1);
         p.box({30, 52}, {98, 112}, 18, skin);
         // Four fingers 17 px wide fill the palm's width exactly: 30 to 47, 47 to 64, 64 to 81 and
         // 81 to 98. They reach down to y 66, below the palm's top at 52, so the skin joins
         // without a gap.
         for (int i = 0; i < 4; ++i) p.box({30.0f + i * 17, 26}, {47.0f + i * 17, 66}, 8, skin);
         p.line({34, 76}, {64, 70}, 9, skin);
       }},
      {"ic_up", [](const Pen& p) { arrow(p, -1.5708f); }},
      {"ic_left", [](const Pen& p) { arrow(p, 3.14159f); }},
      {"ic_right", [](const Pen& p) { arrow(p, 0.0f); }},
      {"ic_crouch",
       [](const Pen& p) {
         figure_head(p, {56, 24});
         p.path({{56, 40}, {52, 74}}, 8, WHITE);
         // Begins at the point where the torso's path ends, so the round ends overlap and the hip
         // has no gap. The limbs of the running figure are joined in the same way.
         p.path({{52, 74}, {84, 76}, {86, 108}}, 7, WHITE);
         p.path({{54, 48}, {76, 62}, {92, 56}}, 6, WHITE);
         p.line({24, 80}, {64, 80}, 5, WOOD);
         p.line({28, 80}, {28, 110}, 5, WOOD);
       }},
      {"ic_run",
       [](const Pen& p) {
         figure_head(p, {76, 20});
         p.path({{72, 36}, {60, 70}}, 8, WHITE);
         p.path({{60, 70}, {80, 86}, {74, 112}}, 7, WHITE);
         p.path({{60, 70}, {44, 90}, {22, 92}}, 7, WHITE);
         p.path({{70, 44}, {92, 58}, {106, 46}}, 6, WHITE);
         p.path({{68, 44}, {48, 48}, {38, 64}}, 6, WHITE);
       }},
      {"ic_lie",
       [](const Pen& p) {
         p.box({14, 84}, {114, 96}, 5, Rgba(0.55f, 0.72f, 0.95f, 1));
         figure_head(p, {26, 66});
         p.path({{40, 70}, {76, 72}, {110, 72}}, 8, WHITE);
         // Three dashes climb to the right, 14 px across and 10 px up at a time, from (70, 44) to
         // (98, 24). They are drawn in the colour pass alone and so have no rim.
         if (!p.rim)
           for (int i = 0; i < 3; ++i)
             p.line({70.0f + i * 14, 44.0f - i * 10}, {80.0f + i * 14, 44.0f - i * 10}, 2.5f, WHITE);
       }},
      {"ic_shop",
       [](const Pen& p) {
         p.box({22, 58}, {106, 112}, 6, Rgba(0.86f, 0.7f, 0.5f, 1));
         p.poly({{14, 56}, {24, 22}, {104, 22}, {114, 56}}, WHITE);
         if (!p.rim) {
           // Red and white awning stripes, widening from the top edge to the bottom.
           for (int i = 0; i < 8; i += 2) {
             // Stripe edges as fractions of the awning's width, which is 80 px at the top and 100
             // px at the bottom. For i = 2 they are 0.25 and 0.375, giving x 44 to 54 above and 39
             // to 51.5 below. Stepping i by two leaves the white between the red stripes.
             float t0 = i / 8.0f, t1 = (i + 1) / 8.0f;
             p.poly({{24 + 80 * t0, 22}, {24 + 80 * t1, 22}, {14 + 100 * t1, 56}, {14 + 100 * t0, 56}}, RED);
           }
           p.box({48, 76}, {80, 112}, 4, WOOD_DARK);
         }
       }},
      {"ic_coin",
       [](const Pen& p) {
         p.circle({64, 64}, 50, GOLD);
         if (!p.rim) {
           p.ring({64, 64}, 38, 5, GOLD_DARK);
           p.path({{80, 46}, {54, 44}, {48, 56}, {78, 70}, {74, 84}, {46, 82}}, 6, GOLD_DARK);
           p.line({64, 34}, {64, 94}, 4, GOLD_DARK);
         }
       }},
      {"ic_gem",
       [](const Pen& p) {
         Rgba gem(0.35f, 0.85f, 0.95f, 1);
         p.poly({{34, 30}, {94, 30}, {116, 54}, {64, 112}, {12, 54}}, gem);
         if (!p.rim) {
           // The light and dark facets meet along the edge from (48, 54) to (80, 54); the base
           // colour stays visible to the left and right of them.
           p.poly({{34, 30}, {94, 30}, {80, 54}, {48, 54}}, Rgba(0.7f, 0.96f, 1.0f, 1));
           p.poly({{48, 54}, {80, 54}, {64, 112}}, Rgba(0.2f, 0.65f, 0.85f, 1));
         }
       }},
      {"ic_bolt",
       [](const Pen& p) {
         p.poly({{78, 8}, {28, 72}, {60, 72}, {48, 120}, {100, 52}, {68, 52}}, Rgba(1.0f, 0.85f, 0.2f, 1));
       }},
      {"ic_spear", [](const Pen& p) { spear(p, STEEL); }},
      {"ic_sword", [](const Pen& p) { sword(p, STEEL); }},
      {"ic_pickaxe",
       [](const Pen& p) {
         shaft(p, {24, 112}, {78, 34}, WOOD);
         p.path({{22, 34}, {52, 18}, {84, 20}, {112, 40}}, 8, STEEL);
         // Covers the place where the shaft's upper end meets the curved head, so it comes last.
         p.circle({78, 28}, 9, STONE_DARK);
       }},
      {"ic_hand",
       [](const Pen& p) {
         Rgba skin(0.96f, 0.78f, 0.6f, 1);
         p.box({34, 56}, {94, 114}, 20, skin);
         const float tips[4][2] = {{40, 22}, {56, 14}, {72, 16}, {88, 26}};
         // The finger keeps one x from the palm to its tip. Its lower end at y 70 lies below the
         // palm's top at 56, which hides the joint.
         for (auto& t : tips) p.line({t[0], 70}, {t[0], t[1]}, 8, skin);
         p.line({36, 84}, {16, 60}, 8, skin);
       }},
      {"i_knife",
       [](const Pen& p) {
         p.poly({{116, 12}, {104, 40}, {64, 80}, {52, 68}, {92, 26}}, STEEL);
         // Drawn over the blade's lower end, so the handle appears to hold it.
         p.line({26, 102}, {58, 72}, 9, WOOD_DARK);
         p.line({46, 62}, {66, 82}, 5, STONE_DARK);
       }},
      {"i_spear_w", [](const Pen& p) { spear(p, Rgba(0.78f, 0.6f, 0.38f, 1)); }},
      {"i_spear_s", [](const Pen& p) { spear(p, STONE); }},
      {"i_mace",
       [](const Pen& p) {
         shaft(p, {20, 110}, {70, 58}, WOOD);
         vec2 c(84, 44);
         for (int i = 0; i < 8; ++i) {
           float a = i * 0.7854f;
           // The base corners sit at radius 22, inside the 26 px head drawn afterwards, so 14 px
           // of the spike's 40 px reach stays in view.
           p.poly({polar(c, a - 0.3f, 22), polar(c, a, 40), polar(c, a + 0.3f, 22)}, STONE_DARK);
         }
         p.circle(c, 26, STONE);
       }},
      {"i_bow",
       [](const Pen& p) {
         std::vector<vec2> arc;
         for (int i = 0; i <= 16; ++i) {
           // Seventeen points from -1.15 to 1.15 radians on an ellipse 62 px wide and 52 px high
           // from its centre. The middle one, i = 8, has angle 0 and lands at (98, 64), the belly
           // of the bow.
           float a = -1.15f + 2.3f * i / 16;
           arc.push_back(vec2(36, 64) + vec2(std::cos(a) * 62, std::sin(a) * 52));
         }
         p.path(arc, 6, WOOD);
         // The string joins the arc's two ends, so it follows when the angles or the ellipse
         // change.
         p.line(arc.front(), arc.back(), 1.8f, WHITE);
         p.line({30, 64}, {108, 64}, 3, WOOD_DARK);
         p.poly({{118, 64}, {104, 56}, {104, 72}}, STEEL);
       }},
      {"i_axe_w", [](const Pen& p) { axe(p, Rgba(0.78f, 0.6f, 0.38f, 1)); }},
      {"i_axe_s", [](const Pen& p) { axe(p, STONE); }},
      {"i_sword_w", [](const Pen& p) { sword(p, Rgba(0.78f, 0.6f, 0.38f, 1)); }},
      {"i_sword_s", [](const Pen& p) { sword(p, STONE); }},
      {"close",
       [](const Pen& p) {
         p.circle({64, 64}, 50, RED);
         if (!p.rim) {
           p.line({44, 44}, {84, 84}, 9, WHITE);
           p.line({84, 44}, {44, 84}, 9, WHITE);
         }
       }},
      {"wood",
       [](const Pen& p) {
         for (int i = 0; i < 2; ++i) {
           float y = 48.0f + i * 34;
           float x = 14.0f + i * 10;
           // The corner radius equals half the height, which makes the log's ends half circles.
           // The first log covers y 32 to 64 and the second 66 to 98, shifted 10 px right.
           p.box({x, y - 16}, {x + 90, y + 16}, 16, WOOD);
           // Shares the centre and radius of the log's right end, so the pale cut face fits it
           // exactly.
           p.circle({x + 90 - 16, y}, 16, Rgba(0.86f, 0.68f, 0.44f, 1));
           if (!p.rim) p.ring({x + 90 - 16, y}, 8, 2.5f, WOOD_DARK);
         }
       }},
      {"car1",
       [](const Pen& p) {
         p.poly({{8, 86}, {12, 62}, {36, 58}, {50, 36}, {90, 36}, {106, 58}, {120, 64}, {120, 86}}, RED);
         if (!p.rim) {
           p.poly({{54, 42}, {70, 42}, {70, 58}, {44, 58}}, Rgba(0.7f, 0.88f, 1.0f, 1));
           p.poly({{76, 42}, {88, 42}, {98, 58}, {76, 58}}, Rgba(0.7f, 0.88f, 1.0f, 1));
         }
         // The wheels are drawn after the body and reach y 102, below its lower edge at 86. Their
         // tyres belong to both passes because they stick out of the body and need a rim.
         for (float x : {34.0f, 96.0f}) {
           p.circle({x, 88}, 14, Rgba(0.15f, 0.15f, 0.17f, 1));
           if (!p.rim) p.circle({x, 88}, 6, STEEL);
         }
       }},
  };
  return d;
}

}  // namespace

bool make_icon(std::string_view name, const std::string& path) {
  auto it = drawings().find(name);
  // An unknown name ends here before a canvas exists, so no file is written for it.
  if (it == drawings().end()) {
    eng::log("ASSETGEN no drawing for icon ", name);
    return false;
  }
  Canvas c(ICON, ICON);
  Painter painter(c);
  // The whole rim pass comes before the whole colour pass. Done shape by shape, the rim of a later
  // shape would cut dark lines across the colours of an earlier one.
  it->second(Pen{painter, true});
  it->second(Pen{painter, false});
  return c.save_png(path);
}

}  // namespace jz::assetgen
