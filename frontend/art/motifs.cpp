/*
 * Builds a coin, a trophy and a glossy control from layered fills on the caller's canvas, with
 * sizes scaled from the arguments. Nothing is kept between calls. Later fills cover earlier ones,
 * so the order of the fills is the order of depth.
 */
#include "frontend/art/motifs.h"

namespace art {

using namespace palette;

void coin(Canvas& canvas, Vec2 centre, float radius) {
    const float r = radius;
    dropShadow(canvas, Circle{centre, r}, {0, -r * 0.08f}, r * 0.15f, 0.3f);
    canvas.fill(Circle{centre, r}, hex(0xa45f00));
    canvas.fill(Circle{centre, r * 0.92f},
                Paint::vertical(centre.y + r, kGoldLight, centre.y - r, kGoldDark));
    canvas.fill(Circle{centre, r * 0.72f}, Paint::vertical(centre.y + r * 0.7f, hex(0xf0a000),
                                                           centre.y - r * 0.7f, hex(0xffd84a)));
    canvas.fill(star(centre, r * 0.46f, r * 0.2f, 5), hex(0xfff6c8));
    canvas.fill(Arc{centre, r * 0.82f, r * 0.08f, 100, 170}, hex(0xffffff, 0.7f));
}

void trophy(Canvas& canvas, Vec2 centre, float size, const Metal& metal) {
    // The cup is laid out in units of a hundredth of `size`: at size 50, u is 0.5 and at(-30, 22)
    // lies 15 left of the centre and 11 above it.
    const float u = size / 100;
    const auto at = [&](float x, float y) { return centre + Vec2{x * u, y * u}; };
    const Paint body = Paint::linear(at(-30, 0), metal.light, at(30, 0), metal.dark);
    const Color edge = darker(metal.dark, 0.45f);
    // Handles behind the cup.
    canvas.fill(Ring{at(-30, 22), 14 * u, 10 * u}, edge);
    canvas.fill(Ring{at(30, 22), 14 * u, 10 * u}, edge);
    // Same centres and radius as the dark rings but half as thick, so a dark edge stays visible.
    canvas.fill(Ring{at(-30, 22), 14 * u, 5 * u}, metal.dark);
    canvas.fill(Ring{at(30, 22), 14 * u, 5 * u}, metal.dark);
    const Polygon cup({at(-34, 46), at(34, 46), at(26, 8), at(10, -10), at(-10, -10), at(-26, 8)});
    outlined(canvas, cup, body, edge, 4 * u);
    const Box stem{at(0, -22), {7 * u, 13 * u}, 2 * u};
    outlined(canvas, stem, body, edge, 4 * u);
    const Box foot{at(0, -40), {26 * u, 8 * u}, 4 * u};
    outlined(canvas, foot, body, edge, 4 * u);
    canvas.fill(Line{at(-20, 40), at(-14, 12), 5 * u}, hex(0xffffff, 0.6f));
    canvas.fill(star(at(4, 26), 11 * u, 5 * u, 5), lighter(metal.light, 0.5f));
}

void glossyPill(Canvas& canvas, Vec2 centre, Vec2 half, float corner, Color top, Color bottom,
                Color lip) {
    // Follows the shorter side: a half of {100, 40} gives 5.6. The lip and its rim reach about
    // 1.35 times this below `half`, so callers must leave room there.
    const float depth = std::min(half.x, half.y) * 0.14f;
    const Box face{centre, half, corner};
    const Box base{centre + Vec2{0, -depth}, half, corner};
    dropShadow(canvas, base, {0, -depth}, depth * 2.5f, 0.4f);
    canvas.fill(grow(unite(face, base), depth * 0.35f), darker(lip, 0.35f));
    canvas.fill(base, lip);
    canvas.fill(face, Paint::vertical(centre.y + half.y, top, centre.y - half.y, bottom));
    // The shine: a softer band over the upper half, and a bright rim along the top edge.
    const float inset = std::min(half.x, half.y) * 0.22f;
    // Covers 0.03 to 0.87 of the half height. The max keeps the corner from going negative when it
    // is smaller than the inset.
    const Box shine{centre + Vec2{0, half.y * 0.45f},
                    {half.x - inset, half.y * 0.42f},
                    std::max(0.0f, corner - inset)};
    canvas.fill(shine, Paint::vertical(centre.y + half.y, hex(0xffffff, 0.55f), centre.y,
                                       hex(0xffffff, 0.08f)));
    // The face minus itself moved down leaves a thin strip along the top edge.
    canvas.fill(cut(face, shifted(face, {0, -depth * 0.5f})), hex(0xffffff, 0.45f));
}

} // namespace art
