/*
 * Draws the food pack, one function per emoji, picked from a table by number. The drawings are
 * layered from back to front, so the order of the fills decides what hides what. Most main shapes
 * go through item(), which gives them the same shadow and outline, while details are filled
 * directly on top. Patterns that would run past their shape are clipped with intersect().
 */
#include "frontend/art/emoji_packs.h"

#include "frontend/art/motifs.h"

#include <array>

namespace art {

namespace {

using namespace palette;

constexpr Color kLeaf = hex(0x2f9e44);

template <typename S> void item(Canvas& canvas, const S& shape, const Paint& paint, Color colour) {
    dropShadow(canvas, shape, {0, -3}, 5, 0.3f);
    outlined(canvas, shape, paint, darker(colour, 0.5f), 2.5f);
}

void shine(Canvas& canvas, Vec2 at, Vec2 radii) {
    canvas.fill(Ellipse{at, radii}, hex(0xffffff, 0.55f), 2);
}

void pizza(Canvas& canvas) {
    const Color cheese = hex(0xffc93c);
    const Polygon slice({{-36, 30}, {36, 30}, {0, -44}});
    item(canvas, slice, Paint::vertical(30, lighter(cheese, 0.2f), -44, cheese), cheese);
    // The crust spans y = 26 to 42 and comes after the slice, so it covers the slice's straight
    // top edge at y = 30.
    const Box crust{{0, 34}, {40, 8}, 7};
    outlined(canvas, crust, Paint::vertical(42, hex(0xe09a4c), 26, hex(0xb8692a)), hex(0x6e3a12),
             2.5f);
    for (const Vec2 at : {Vec2{-12, 14}, Vec2{14, 16}, Vec2{0, -8}, Vec2{-2, 22}})
        canvas.fill(Circle{at, 6}, hex(0xd6342c));
    canvas.fill(Circle{{8, -20}, 3}, hex(0x2f9e44));
}

void burger(Canvas& canvas) {
    const Color bun = hex(0xf2a541);
    // The box keeps y = 6 and above, which leaves the upper half of the ellipse: a dome with a
    // flat base.
    const auto top = intersect(Ellipse{{0, 6}, {40, 34}}, Box{{0, 24}, {42, 18}, 0});
    item(canvas, top, Paint::vertical(40, lighter(bun, 0.25f), 6, bun), bun);
    for (const Vec2 at : {Vec2{-14, 26}, Vec2{2, 32}, Vec2{16, 24}, Vec2{-4, 18}})
        canvas.fill(Ellipse{at, {2.5f, 1.5f}}, hex(0xfff3d6));
    canvas.fill(Box{{0, 2}, {42, 5}, 4}, kLeaf);
    canvas.fill(Box{{0, -5}, {39, 4}, 2}, hex(0xffd43b));
    canvas.fill(Box{{0, -13}, {40, 7}, 6}, hex(0x6b3a1f));
    // The lower bun comes last and reaches up to y = -18, over the bottom of the patty at -20, so
    // no gap shows between them.
    item(canvas, Box{{0, -27}, {39, 9}, 8}, Paint::vertical(-18, bun, -36, darker(bun, 0.15f)),
         bun);
}

void iceCream(Canvas& canvas) {
    const Color cone = hex(0xe0a35a);
    const Polygon wafer({{-22, 2}, {22, 2}, {0, -46}});
    item(canvas, wafer, Paint::vertical(2, lighter(cone, 0.2f), -46, cone), cone);
    // The lines start well outside the cone: at y = -20 it is only about 12 wide on either side,
    // yet they begin at x = -20 and 20. The intersection trims them to the wafer.
    canvas.fill(intersect(wafer, Line{{-20, -20}, {10, 2}, 2}), darker(cone, 0.3f));
    canvas.fill(intersect(wafer, Line{{20, -20}, {-10, 2}, 2}), darker(cone, 0.3f));
    const Color scoop = hex(0xff9ec4);
    const auto cream = unite(Circle{{0, 20}, 22}, Box{{0, 4}, {26, 6}, 6});
    // The scoop uses outlined() directly and so casts no second shadow on the cone. Its lower edge
    // at y = -2 covers the cone's top at y = 2.
    outlined(canvas, cream, Paint::radial({-6, 28}, 30, lighter(scoop, 0.4f), scoop),
             darker(scoop, 0.45f), 2.5f);
    canvas.fill(Circle{{6, 44}, 6}, hex(0xe0183c));
    shine(canvas, {-9, 28}, {5, 3});
}

void donut(Canvas& canvas) {
    const Color dough = hex(0xe3a25c);
    // The hole is cut out of the shape, so the background shows through it and both shadow and
    // outline follow its edge.
    const auto ring = cut(Circle{{0, 0}, 42}, Circle{{0, 0}, 13});
    item(canvas, ring, dough, dough);
    // The icing's hole has radius 16 against the dough's 13, which leaves a strip of bare dough
    // around the hole.
    const auto icing = cut(Circle{{0, 2}, 36}, Circle{{0, 1}, 16});
    canvas.fill(icing, Paint::radial({-10, 16}, 50, hex(0xff9ec4), hex(0xe25a92)));
    constexpr std::array<Color, 4> kSprinkles = {hex(0xffffff), hex(0x5cc8ff), hex(0xffd43b),
                                                 hex(0x7b5cff)};
    for (int i = 0; i < 12; ++i) {
        const float angle = 30.0f * static_cast<float>(i) + 10;
        // Sprinkles alternate between distances 24 and 30 from the centre. With 6 units of length
        // at a slant of 70 degrees, the outer ones end about 33 out, inside the icing's radius of
        // 36.
        const Vec2 at = polar(angle, i % 2 == 0 ? 24.0f : 30.0f) + Vec2{0, 2};
        canvas.fill(Line{at, at + polar(angle + 70, 6), 2.5f},
                    kSprinkles[static_cast<std::size_t>(i % 4)]);
    }
}

void apple(Canvas& canvas) {
    const Color red = hex(0xe8262b);
    // The two circles cross at x = 0, y = 23, while their tops reach 26, which makes the dip where
    // the stem stands. The stem is drawn first so that the fruit covers its foot.
    const auto fruit = unite(Circle{{-13, -4}, 30}, Circle{{13, -4}, 30});
    canvas.fill(Line{{0, 24}, {4, 42}, 4}, hex(0x6b3a1f));
    item(canvas, fruit, Paint::radial({-14, 10}, 56, lighter(red, 0.35f), darker(red, 0.1f)), red);
    outlined(canvas, Ellipse{{16, 36}, {12, 6}}, kLeaf, darker(kLeaf, 0.4f), 1.5f);
    shine(canvas, {-20, 10}, {6, 9});
}

void watermelon(Canvas& canvas) {
    // Rind, pale layer and flesh are lower parts of circles with one centre and radii 48, 43 and
    // 40. Their boxes also step the flat top down, from 22 to 20 to 18, so the layers show along
    // that edge too.
    const auto rind = intersect(Circle{{0, 22}, 48}, Box{{0, -4}, {50, 26}, 0});
    item(canvas, rind, hex(0x2f9e44), hex(0x2f9e44));
    const auto flesh = intersect(Circle{{0, 22}, 40}, Box{{0, -4}, {50, 22}, 0});
    canvas.fill(intersect(Circle{{0, 22}, 43}, Box{{0, -4}, {50, 24}, 0}), hex(0xd8f5c8));
    canvas.fill(flesh, Paint::vertical(18, hex(0xff5c6a), -18, hex(0xe8263b)));
    for (const Vec2 at : {Vec2{-18, 8}, Vec2{0, 0}, Vec2{18, 8}, Vec2{-8, -8}, Vec2{8, -8}})
        canvas.fill(Ellipse{at, {2.2f, 3.5f}}, hex(0x2a1a14));
}

void cherries(Canvas& canvas) {
    const Color red = hex(0xd6122c);
    // Both stalks meet at (4, 36), and their lower ends lie inside the cherries, which are drawn
    // later and hide them.
    canvas.fill(Line{{-16, -14}, {4, 36}, 3}, hex(0x4f7a22));
    canvas.fill(Line{{18, -20}, {4, 36}, 3}, hex(0x4f7a22));
    outlined(canvas, Ellipse{{16, 38}, {12, 5}}, kLeaf, darker(kLeaf, 0.4f), 1.5f);
    for (const Vec2 at : {Vec2{-18, -22}, Vec2{18, -28}}) {
        item(canvas, Circle{at, 18}, Paint::radial(at + Vec2{-6, 6}, 26, lighter(red, 0.4f), red),
             red);
        shine(canvas, at + Vec2{-7, 6}, {4, 5});
    }
}

void banana(Canvas& canvas) {
    const Color yellow = hex(0xffd93b);
    // Cutting a shifted circle out of another leaves a crescent whose tips would reach about (-6,
    // 65) and (53, 6). The box in the next step trims both, as they would leave the 100-unit
    // square.
    const auto fruit = cut(Circle{{10, 22}, 46}, Circle{{22, 34}, 42});
    item(canvas, intersect(fruit, Box{{0, -4}, {46, 40}, 0}),
         Paint::vertical(0, lighter(yellow, 0.2f), -30, yellow), yellow);
    canvas.fill(Box{{-34, 8}, {4, 7}, 2}, hex(0x6b4a1f));
    canvas.fill(Circle{{40, -14}, 3.5f}, hex(0x6b4a1f));
}

void lollipop(Canvas& canvas) {
    // The stick starts at y = -8, inside the candy's lower edge at -16, and is drawn first so the
    // candy covers its top.
    canvas.fill(Line{{0, -8}, {0, -46}, 5}, hex(0xf1f3f6));
    canvas.fill(Line{{0, -8}, {0, -46}, 2}, hex(0xc9ced8));
    const Circle candy{{0, 14}, 30};
    item(canvas, candy, hex(0xff5fa2), hex(0xff5fa2));
    // The arcs have radii 8, 16 and 24, and each starts 60 degrees after the one before, which
    // gives the swirl. The last runs from 120 to 370: the end angle is not wrapped, so it stays
    // above the start.
    for (int i = 0; i < 3; ++i)
        canvas.fill(Arc{{0, 14},
                        8.0f + 8.0f * static_cast<float>(i),
                        4.5f,
                        static_cast<float>(i) * 60.0f,
                        static_cast<float>(i) * 60.0f + 250.0f},
                    kWhite);
    shine(canvas, {-12, 28}, {5, 3.5f});
}

void cupcake(Canvas& canvas) {
    const Color wrapper = hex(0x5cc8ff);
    const Polygon cup({{-28, 0}, {28, 0}, {20, -42}, {-20, -42}});
    item(canvas, cup, Paint::vertical(0, lighter(wrapper, 0.2f), -42, darker(wrapper, 0.15f)),
         wrapper);
    // The pleats lean inwards with the cup: the outermost goes from x = 20 at the top to 16 at the
    // bottom. Clipping keeps their thick ends inside the cup.
    for (int i = -2; i <= 2; ++i)
        canvas.fill(intersect(cup, Line{{10.0f * static_cast<float>(i), 0},
                                        {8.0f * static_cast<float>(i), -42},
                                        2}),
                    darker(wrapper, 0.3f));
    // The three tiers are one shape, so a single outline surrounds them with no lines between. The
    // lowest reaches y = -6 and covers the cup's rim at 0.
    const auto swirl = unite(unite(Ellipse{{0, 6}, {33, 12}}, Ellipse{{0, 20}, {25, 11}}),
                             Ellipse{{0, 32}, {14, 9}});
    outlined(canvas, swirl, Paint::vertical(42, kWhite, 0, hex(0xffc4dc)), hex(0xb56b8a), 2.5f);
    canvas.fill(Circle{{2, 44}, 6}, hex(0xe0183c));
    shine(canvas, {0, 46}, {2, 1.5f});
}

void strawberry(Canvas& canvas) {
    const Color red = hex(0xe8263b);
    const auto berry = unite(Ellipse{{0, 8}, {32, 24}}, Polygon({{-30, 4}, {30, 4}, {0, -44}}));
    item(canvas, berry, Paint::radial({-10, 10}, 56, lighter(red, 0.3f), darker(red, 0.1f)), red);
    for (int row = 0; row < 4; ++row)
        for (int i = -2; i <= 2; ++i) {
            // Odd rows shift by half a step, 4.5, so that seeds sit between those of the row
            // above.
            const Vec2 at{9.0f * static_cast<float>(i) + (row % 2 == 0 ? 0.0f : 4.5f),
                          16.0f - 12.0f * static_cast<float>(row)};
            // The limit shrinks by 5 a row as the berry narrows: 26, 21, 16, 11. Of five
            // candidates a row, that keeps 5, 4, 3 and 2 seeds; in the second row, for instance,
            // 22.5 is dropped.
            if (std::abs(at.x) < 26 - 5.0f * static_cast<float>(row))
                canvas.fill(Ellipse{at, {1.6f, 2.6f}}, hex(0xffe88a));
        }
    canvas.fill(star({0, 30}, 20, 8, 5, 270), kLeaf);
    canvas.fill(Line{{0, 32}, {2, 44}, 4}, darker(kLeaf, 0.2f));
}

void coffee(Canvas& canvas) {
    // The handle is a full ring drawn before the mug, which hides its inner part and leaves a loop
    // on the right.
    canvas.fill(Ring{{30, -4}, 12, 6}, hex(0x9aa3ae));
    const Box mug{{0, -6}, {28, 30}, 8};
    item(canvas, mug, Paint::vertical(24, kWhite, -36, hex(0xd6dbe3)), hex(0x6b7383));
    canvas.fill(Ellipse{{0, 22}, {26, 6}}, hex(0x6b3a1f));
    canvas.fill(Ellipse{{-4, 21}, {10, 2.5f}}, hex(0xc98a4b));
    outlined(canvas, heart({0, -8}, 24), hex(0xe8183c), hex(0x8a0a1e), 1.5f);
    for (const float x : {-10.0f, 6.0f})
        canvas.fill(Arc{{x, 38}, 6, 3, 200, 340}, hex(0xffffff, 0.75f));
}

} // namespace

void paintFoodEmoji(Canvas& canvas, int which) {
    // The position in this table is the emoji's number, so 6 is the cherries. There is no fallback
    // entry: `which` must be 0 to 11.
    constexpr void (*kFood[])(Canvas&) = {pizza,    burger,     iceCream,   donut,
                                          apple,    watermelon, cherries,   banana,
                                          lollipop, cupcake,    strawberry, coffee};
    kFood[which](canvas);
}

} // namespace art
