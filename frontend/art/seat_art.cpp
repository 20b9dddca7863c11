/*
 * Paints the seat pictures as layers of filled shapes, in units whose origin is the middle of the
 * picture and whose y axis points up. Later fills cover earlier ones, so the order of calls is
 * part of each drawing, and an edge is often just a darker, slightly larger shape filled first.
 * paintAvatar picks a row of a constant table and hands it to portrait, which draws one part of
 * the hair before the head and the other after it. paintBadge picks its metal and star positions
 * by place in the same way. Nothing is kept between calls.
 */
#include "frontend/art/seat_art.h"

#include "frontend/art/motifs.h"

#include <array>

namespace art {

namespace {

using namespace palette;

// What sets one portrait apart from the others.
struct Character {
    Color backdrop;
    Color skin;
    Color hair;
    Color shirt;
    Color eyes;
    // Selects a case in both hairBehind and hairOnTop, so a new style needs one in each; a style
    // missing from either draws nothing at that layer.
    enum class Hair { Short, Long, Curly, Buns } hairStyle;
};

// Rows are filled by position, and paintAvatar uses the row number as `which`, so reordering them
// changes the portrait that an existing number shows.
const std::array<Character, 4> kCharacters = {{
    {hex(0x53b8ff), hex(0xf6cfa8), hex(0x6b3b1f), hex(0x2563eb), hex(0x2b1a10),
     Character::Hair::Short},
    {hex(0xff8fb8), hex(0xd9a066), hex(0x231815), hex(0xff4f8b), hex(0x1e130c),
     Character::Hair::Long},
    {hex(0x8be06a), hex(0x8a5433), hex(0x17110e), hex(0x15a34a), hex(0x120b07),
     Character::Hair::Curly},
    {hex(0xb58cff), hex(0xfbe0c8), hex(0xe8632b), hex(0x7c3aed), hex(0x3a2412),
     Character::Hair::Buns},
}};

// The portrait's round picture, and a shape trimmed to it.
constexpr Circle kDisc{{0, 0}, 47};
// An intersection takes the larger of two distances, so a point is inside only if the disc holds
// it too. Shapes running past the rim would otherwise show outside the round picture.
template <typename S> Intersection<Circle, S> clipped(S shape) {
    return intersect(kDisc, std::move(shape));
}

// Has to run before the head is filled: the head then hides the middle of this hair and leaves
// what sticks out around it.
void hairBehind(Canvas& canvas, const Character& who) {
    switch (who.hairStyle) {
    case Character::Hair::Long:
        // Fits without clipping: its lower corner arcs are centred 20 units from the middle, at
        // (12, -16) and (-12, -16), and 20 + 16 = 36 is within the disc's 47.
        canvas.fill(Box{{0, -2}, {28, 30}, 16}, who.hair);
        break;
    case Character::Hair::Curly:
        // Nine curls, 25 degrees apart, run from -20 to 180 degrees around (0, 10): i = 0 lands
        // near (23.5, 1.4) and i = 8 at (-25, 10).
        for (int i = 0; i < 9; ++i)
            canvas.fill(clipped(Circle{
                            Vec2{0, 10} + polar(-20.0f + 25.0f * static_cast<float>(i), 25), 11}),
                        who.hair);
        break;
    case Character::Hair::Buns:
        // A bun's centre is about 40.8 from the middle, so with radius 11 it would reach 51.8;
        // clipping trims it at 47.
        canvas.fill(clipped(Circle{{-24, 33}, 11}), who.hair);
        canvas.fill(clipped(Circle{{24, 33}, 11}), who.hair);
        break;
    case Character::Hair::Short:
        break;
    }
}

void hairOnTop(Canvas& canvas, const Character& who) {
    // A little larger than the top of the head. The polygons below cut it along their lower edge,
    // the hairline; their other sides lie outside the circle and leave no mark.
    const Circle crown{{0, 12}, 25};
    switch (who.hairStyle) {
    case Character::Hair::Short:
        canvas.fill(
            intersect(crown,
                      Polygon({{-30, 18}, {-10, 24}, {14, 20}, {30, 14}, {30, 45}, {-30, 45}})),
            who.hair);
        canvas.fill(Ellipse{{-8, 31}, {8, 2.5f}}, withAlpha(lighter(who.hair, 0.3f), 0.6f), 1.5f);
        break;
    case Character::Hair::Long:
        canvas.fill(
            intersect(crown,
                      Polygon({{-30, 8}, {-14, 22}, {6, 26}, {30, 10}, {30, 45}, {-30, 45}})),
            who.hair);
        break;
    case Character::Hair::Curly:
        for (int i = 0; i < 5; ++i)
            canvas.fill(Circle{{-18.0f + 9.0f * static_cast<float>(i), 30}, 9}, who.hair);
        break;
    case Character::Hair::Buns:
        canvas.fill(intersect(crown, Polygon({{-30, 16}, {0, 26}, {30, 16}, {30, 45}, {-30, 45}})),
                    who.hair);
        canvas.fill(Ellipse{{8, 31}, {8, 2.5f}}, withAlpha(lighter(who.hair, 0.3f), 0.6f), 1.5f);
        break;
    }
}

void portrait(Canvas& canvas, const Character& who) {
    canvas.fill(kDisc, Paint::radial({-10, 18}, 60, lighter(who.backdrop, 0.35f), who.backdrop));
    hairBehind(canvas, who);
    // Shoulders and neck.
    canvas.fill(clipped(Ellipse{{0, -52}, {38, 28}}),
                Paint::vertical(-24, lighter(who.shirt, 0.2f), -60, darker(who.shirt, 0.2f)));
    canvas.fill(clipped(Polygon({{-9, -30}, {9, -30}, {0, -40}})), who.skin);
    canvas.fill(Box{{0, -20}, {8, 10}, 3}, darker(who.skin, 0.12f));
    // Head, ears and face.
    canvas.fill(Circle{{-23, 6}, 6}, darker(who.skin, 0.06f));
    canvas.fill(Circle{{23, 6}, 6}, darker(who.skin, 0.06f));
    canvas.fill(Ellipse{{0, 8}, {22, 25}},
                Paint::radial({-6, 16}, 32, lighter(who.skin, 0.2f), darker(who.skin, 0.05f)));
    hairOnTop(canvas, who);
    // Each feature is mirrored by `side`, except the glint in the eye: it sits 1 unit to the right
    // in both, as if lit from one direction.
    for (const float side : {-1.0f, 1.0f}) {
        canvas.fill(Ellipse{{9 * side, 8}, {3.2f, 4.2f}}, who.eyes);
        canvas.fill(Circle{{9 * side + 1, 9.5f}, 1.2f}, kWhite);
        canvas.fill(Line{{5 * side, 15.5f}, {13 * side, 16}, 2}, darker(who.hair, 0.1f));
        canvas.fill(Ellipse{{14 * side, -1}, {4.5f, 2.5f}}, hex(0xff6f7d, 0.35f), 1.5f);
    }
    // Angles 215 to 325 centre on 270, straight down, so the arc curves upwards at its ends into a
    // smile.
    canvas.fill(Arc{{0, 1}, 8, 2.6f, 215, 325}, hex(0x8a2d2d));
    canvas.fill(Ring{{0, 0}, 46, 2.5f}, hex(0xffffff, 0.55f));
}

// Indexed by place - 1.
constexpr std::array<Metal, 4> kPlaceMetals = {kGoldMetal, kSilverMetal, kBronzeMetal,
                                               Metal{hex(0xa9bad3), hex(0x4f6380)}};

} // namespace

// The index is used as it comes, without the clamp that pipLayout applies, so the caller must stay
// within the table.
void paintAvatar(Canvas& canvas, int which) {
    portrait(canvas, kCharacters[static_cast<std::size_t>(which)]);
}

// The visible gold is the band from 41 to 47.5, left between stacked discs. The middle is filled
// rather than open, so a portrait has to be drawn over the frame, not under it.
void paintAvatarFrame(Canvas& canvas) {
    dropShadow(canvas, Circle{{0, 0}, 48}, {0, -2}, 4, 0.45f);
    canvas.fill(Circle{{0, 0}, 49}, hex(0x7a4300));
    canvas.fill(Circle{{0, 0}, 47.5f}, Paint::vertical(48, kGoldLight, -48, kGoldDark));
    canvas.fill(Arc{{0, 0}, 45, 2, 35, 145}, hex(0xffffff, 0.75f), 1);
    canvas.fill(Circle{{0, 0}, 41}, hex(0x6b3a00));
    canvas.fill(Circle{{0, 0}, 40}, Paint::radial({0, 10}, 48, hex(0x3e54b0), hex(0x18235a)));
}

void paintTimerRing(Canvas& canvas) {
    // Covers radius 41 to 50. The green ring on top covers 42.25 to 48.75, which leaves a dark
    // edge of 1.25 on both sides.
    canvas.fill(Ring{{0, 0}, 45.5f, 9}, hex(0x0b4f1d, 0.85f));
    canvas.fill(Ring{{0, 0}, 45.5f, 6.5f}, hex(0x2ee65a));
    canvas.fill(Ring{{0, 0}, 47, 2}, hex(0xbfffcc));
}

void paintCrown(Canvas& canvas) {
    const Polygon body({{-38, -16}, {-46, 22}, {-22, 4}, {0, 30}, {22, 4}, {46, 22}, {38, -16}});
    const Box band{{0, -22}, {40, 9}, 4};
    const Paint gold = Paint::vertical(30, kGoldLight, -30, kGoldDark);
    dropShadow(canvas, unite(body, band), {0, -3}, 4, 0.35f);
    // Body and band overlap between y = -16 and -13. Growing their union gives one outline around
    // both, with no dark line where they meet.
    canvas.fill(grow(unite(body, band), 3), hex(0x8a5200));
    canvas.fill(body, gold);
    canvas.fill(band, Paint::vertical(-13, hex(0xffd54a), -31, hex(0xd98400)));
    for (const Vec2 tip : {Vec2{-46, 24}, Vec2{0, 32}, Vec2{46, 24}}) {
        canvas.fill(Circle{tip, 7.5f}, hex(0x8a5200));
        canvas.fill(Circle{tip, 5.5f}, Paint::radial(tip + Vec2{-2, 2}, 7, kGoldLight, kGold));
    }
    canvas.fill(Ellipse{{0, -22}, {6, 5}}, hex(0xe0183c));
    canvas.fill(Circle{{-22, -22}, 4}, hex(0x1f7cff));
    canvas.fill(Circle{{22, -22}, 4}, hex(0x1f7cff));
    canvas.fill(Line{{-30, -4}, {-35, 14}, 3}, hex(0xffffff, 0.6f));
}

void paintBadge(Canvas& canvas, int place) {
    const Metal& metal = kPlaceMetals[static_cast<std::size_t>(place - 1)];
    dropShadow(canvas, Circle{{0, 0}, 44}, {0, -3}, 4, 0.4f);
    canvas.fill(Circle{{0, 0}, 46}, darker(metal.dark, 0.45f));
    canvas.fill(Circle{{0, 0}, 43}, Paint::vertical(43, metal.light, -43, metal.dark));
    // The gradient runs opposite to the rim's, dark at the top, which makes the centre look sunk
    // into the medal.
    canvas.fill(Circle{{0, 0}, 34}, Paint::vertical(34, metal.dark, -34, metal.light));
    canvas.fill(Arc{{0, 0}, 39, 3, 40, 140}, hex(0xffffff, 0.6f), 1);
    // The place as that many stars: clear at a glance without a number.
    constexpr std::array<std::array<Vec2, 4>, 4> kSpots = {{
        {{{0, 0}}},
        {{{-14, 0}, {14, 0}}},
        {{{0, 13}, {-14, -10}, {14, -10}}},
        {{{-13, 13}, {13, 13}, {-13, -13}, {13, -13}}},
    }};
    const float size = place == 1 ? 24.0f : place == 2 ? 15.0f : 12.0f;
    // Rows shorter than four are padded with (0, 0), so the loop must stop at `place`. For place 2
    // it reads row 1 and draws stars at (-14, 0) and (14, 0).
    for (int i = 0; i < place; ++i) {
        const Vec2 at = kSpots[static_cast<std::size_t>(place - 1)][static_cast<std::size_t>(i)];
        outlined(canvas, star(at, size, size * 0.45f, 5), kWhite, darker(metal.dark, 0.35f), 2);
    }
}

void paintPlayerLeft(Canvas& canvas) {
    canvas.fill(Circle{{0, 0}, 46}, hex(0x000000, 0.55f));
    // Both outlines are filled before either bar; in a single loop the second outline would cut
    // across the first bar.
    for (const float side : {-1.0f, 1.0f}) {
        const Line bar{{-22, -22 * side}, {22, 22 * side}, 14};
        canvas.fill(grow(bar, 3), hex(0x20232b, 0.9f));
    }
    for (const float side : {-1.0f, 1.0f})
        canvas.fill(Line{{-22, -22 * side}, {22, 22 * side}, 14},
                    Paint::vertical(24, hex(0xe8ebf0), -24, hex(0xa4abb6)));
}

void paintHomeLock(Canvas& canvas) {
    // The round ends reach down to y = 3 while the body's top is at 5, so the body, drawn later,
    // hides them.
    const Arc shackle{{0, 8}, 20, 10, 0, 180};
    canvas.fill(grow(shackle, 3), hex(0x3a3f4a));
    canvas.fill(shackle, Paint::linear({-25, 0}, hex(0xf2f4f7), {25, 0}, hex(0x8d96a3)));
    const Box body{{0, -20}, {32, 25}, 8};
    dropShadow(canvas, body, {0, -3}, 4, 0.35f);
    outlined(canvas, body, Paint::vertical(5, kGoldLight, -45, kGoldDark), hex(0x7a4300), 3);
    canvas.fill(Line{{-24, -2}, {24, -2}, 3}, hex(0xffffff, 0.55f));
    canvas.fill(Circle{{0, -14}, 6.5f}, hex(0x3b2200));
    canvas.fill(Polygon({{-4, -16}, {4, -16}, {6, -32}, {-6, -32}}), hex(0x3b2200));
}

// Follows the canvas size while the tail and corners keep theirs. With hh = 50 the cloud spans y
// from -28 to 44 and the point from -46 to -24, so they overlap by 4 and unite without a gap.
void paintChatBubble(Canvas& canvas) {
    const float hw = canvas.halfWidth();
    const float hh = canvas.halfHeight();
    const float tail = 16;
    const Box cloud{{0, tail / 2}, {hw - 6, hh - tail / 2 - 6}, 26};
    const Polygon point({{-16, -hh + tail + 10}, {16, -hh + tail + 10}, {0, -hh + 4}});
    const auto shape = unite(cloud, point);
    dropShadow(canvas, shape, {0, -3}, 5, 0.3f);
    outlined(canvas, shape, Paint::vertical(hh, kWhite, -hh, hex(0xe9eef5)), hex(0xaab3c2), 2);
}

} // namespace art
