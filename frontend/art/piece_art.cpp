#include "frontend/art/piece_art.h"

#include "frontend/art/motifs.h"

#include <array>
#include <vector>

namespace art {

namespace {

using namespace palette;

// Greys of the pawn: the tint turns them into shades of the seat colour, and the outline stays
// dark on any cell.
constexpr Color kOutline = grey(0.12f);
constexpr Color kBright = grey(1.0f);
constexpr Color kMid = grey(0.86f);
constexpr Color kDeep = grey(0.62f);

// A classic Ludo piece seen from the front and a little above: a round foot, a bell-shaped
// body, a collar and a ball on top. `at` and `scale` place it on a 100-unit square.
void pawnFigure(Canvas& canvas, Vec2 at, float scale) {
    const auto p = [&](float x, float y) { return at + Vec2{x * scale, y * scale}; };
    const float s = scale;
    const Ellipse foot{p(0, -31), {30 * s, 12 * s}};
    const Ellipse footTop{p(0, -28), {25 * s, 8.5f * s}};
    std::vector<Vec2> bell;
    constexpr int kSteps = 8;
    for (int i = 0; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        bell.push_back(p(-(8 + 14 * (1 - t) * (1 - t)), -28 + 37 * t));
    }
    for (int i = kSteps; i >= 0; --i) {
        const float t = static_cast<float>(i) / kSteps;
        bell.push_back(p(8 + 14 * (1 - t) * (1 - t), -28 + 37 * t));
    }
    const Polygon body(std::move(bell));
    const Ellipse collar{p(0, 10), {15 * s, 5.5f * s}};
    const Circle head{p(0, 27), 18 * s};

    canvas.fill(Ellipse{p(0, -38), {31 * s, 9 * s}}, hex(0x000000, 0.35f), 5 * s);
    canvas.fill(grow(unite(unite(foot, body), unite(collar, head)), 4.5f * s), kOutline);
    canvas.fill(foot, Paint::vertical(p(0, -20).y, kMid, p(0, -43).y, kDeep));
    canvas.fill(footTop, Paint::vertical(p(0, -20).y, kBright, p(0, -37).y, kMid));
    canvas.fill(body, Paint::linear(p(-20, 0), kBright, p(22, 0), kDeep));
    canvas.fill(Line{p(-9, -18), p(-5, 2), 4 * s}, hex(0xffffff, 0.7f), 1.5f * s);
    canvas.fill(collar, Paint::vertical(p(0, 15).y, kBright, p(0, 4).y, kDeep));
    canvas.fill(head, Paint::radial(p(-6, 33), 26 * s, kBright, kDeep));
    canvas.fill(Ellipse{p(-6, 34), {6 * s, 4 * s}}, hex(0xffffff, 0.85f), 2 * s);
}

const std::array<std::vector<Vec2>, 6> kPips = {{
    {{0, 0}},
    {{1, 1}, {-1, -1}},
    {{1, 1}, {0, 0}, {-1, -1}},
    {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}},
    {{-1, 1}, {1, 1}, {0, 0}, {-1, -1}, {1, -1}},
    {{-1, 1}, {-1, 0}, {-1, -1}, {1, 1}, {1, 0}, {1, -1}},
}};

constexpr Box kDiceBody{{0, 0}, {47, 47}, 22};

} // namespace

void paintPawn(Canvas& canvas) {
    pawnFigure(canvas, {0, 0}, 1);
}

void paintPawnDouble(Canvas& canvas) {
    // Two pieces on one cell, the second just behind the first.
    pawnFigure(canvas, {12, 9}, 0.8f);
    pawnFigure(canvas, {-10, -8}, 0.8f);
}

// Drawn behind a pawn that may move: a wide, opaque gold ring edged in near-black, so that it
// stands out on every cell colour and on the pawn's own.
void paintPawnHighlight(Canvas& canvas) {
    canvas.fill(Circle{{0, 0}, 47}, hex(0xffe066, 0.35f), 3);
    canvas.fill(Ring{{0, 0}, 38, 22}, grey(0.08f));
    canvas.fill(Ring{{0, 0}, 38, 15}, Paint::vertical(45, hex(0xfff6b0), -45, hex(0xffb800)));
    canvas.fill(Ring{{0, 0}, 43, 2.5f}, hex(0xffffff, 0.9f));
}

void paintDiceFace(Canvas& canvas, int pips) {
    dropShadow(canvas, Box{{0, 0}, {44, 44}, 20}, {0, -3}, 4, 0.3f);
    canvas.fill(kDiceBody, hex(0x7d8594));
    canvas.fill(Box{{0, -1}, {45.5f, 45.5f}, 20.5f}, hex(0xc9ced8));
    canvas.fill(Box{{0, 1.5f}, {44, 43.5f}, 19},
                Paint::radial({-16, 22}, 80, kWhite, hex(0xe6e9ef)));
    const float spacing = 24;
    const float radius = pips == 1 ? 12.5f : 9;
    for (const Vec2 pip : pipLayout(pips)) {
        const Vec2 at = Vec2{0, 1.5f} + pip * spacing;
        canvas.fill(Circle{at + Vec2{0, 1}, radius}, hex(0xffffff, 0.9f), 1);
        canvas.fill(Circle{at, radius}, Paint::radial(at + Vec2{radius * 0.3f, -radius * 0.35f},
                                                      radius * 1.3f, hex(0x3b3b48), hex(0x111118)));
    }
}

void paintDiceBackground(Canvas& canvas) {
    const Box pad{{0, 1}, {46, 46}, 24};
    dropShadow(canvas, pad, {0, -3}, 5, 0.4f);
    outlined(canvas, pad, Paint::vertical(47, grey(0.98f), -45, grey(0.62f)), grey(0.3f), 2);
    canvas.fill(Box{{0, 0}, {39, 39}, 19}, Paint::vertical(39, grey(0.66f), -39, grey(0.9f)));
    canvas.fill(Line{{-22, 44}, {22, 44}, 2.5f}, hex(0xffffff, 0.8f), 1);
}

void paintDiceArrow(Canvas& canvas) {
    // Above the dice it points at: the lower part of the picture stays clear.
    const Polygon arrow({{0, 52}, {-24, 80}, {-10, 80}, {-10, 106}, {10, 106}, {10, 80}, {24, 80}});
    dropShadow(canvas, arrow, {0, -3}, 4, 0.35f);
    outlined(canvas, arrow, Paint::vertical(106, hex(0xfff59a), 52, hex(0xff9d00)), hex(0x7a3a00),
             3);
    canvas.fill(Line{{-4, 100}, {-4, 84}, 4}, hex(0xffffff, 0.65f), 1);
}

void paintDiceShade(Canvas& canvas) {
    canvas.fill(kDiceBody, hex(0x000000, 0.45f));
}

const std::vector<Vec2>& pipLayout(int pips) {
    return kPips[static_cast<std::size_t>(std::clamp(pips, 1, 6) - 1)];
}

} // namespace art
