/*
 * Draws the love and party packs. Each pack's function switches on the emoji's number and calls a
 * drawing function here, a face from face_kit or a shared motif, sometimes several in a row to
 * compose one picture. Hearts, sparkles and balloons take a place and a size so they can serve
 * both as the main subject and as small accents, while the rest are drawn at fixed coordinates.
 * Nothing is kept between calls, so the order of the fills alone decides what lies in front.
 */
#include "frontend/art/emoji_packs.h"

#include "frontend/art/face_kit.h"
#include "frontend/art/motifs.h"
#include "frontend/art/piece_art.h"

#include <array>

namespace art {

namespace {

using namespace palette;
using face::Extras;
using face::Eyes;
using face::Face;
using face::Mouth;

// Offsets, outline and softness are fractions of `size`, so a heart keeps its look at different
// scales. At size 86 the outline is about 2.6 wide and the shadow drops 3.4; at size 16 they are
// about 0.5 and 0.6.
void glossyHeart(Canvas& canvas, Vec2 at, float size, Color colour) {
    const Polygon shape = heart(at, size);
    dropShadow(canvas, shape, {0, -size * 0.04f}, size * 0.06f, 0.3f);
    outlined(canvas, shape,
             Paint::radial(at + Vec2{-size * 0.15f, size * 0.15f}, size * 0.7f,
                           lighter(colour, 0.35f), darker(colour, 0.1f)),
             darker(colour, 0.5f), size * 0.03f);
    canvas.fill(Ellipse{at + Vec2{-size * 0.24f, size * 0.18f}, {size * 0.1f, size * 0.07f}},
                hex(0xffffff, 0.7f), size * 0.03f);
}

void sparkle(Canvas& canvas, Vec2 at, float size, Color colour = hex(0xfff7b0)) {
    // The inner radius is 0.28 of the outer one, which makes the four points thin. A size of 11
    // gives an inner radius of about 3.
    canvas.fill(star(at, size, size * 0.28f, 4, 0), colour);
}

void brokenHeart(Canvas& canvas) {
    const Color red = hex(0xe8183c);
    const Polygon shape = heart({0, 0}, 80);
    // The shadow comes from the whole heart, before it is split, so it stays in one piece under
    // both halves.
    dropShadow(canvas, shape, {0, -3}, 5, 0.3f);
    // The two halves on either side of a zigzag crack, pulled a little apart.
    const std::vector<Vec2> crack = {{0, 45}, {8, 22}, {-4, 6}, {7, -10}, {0, -45}};
    for (const float side : {-1.0f, 1.0f}) {
        // Each side needs its own copy of the crack, because corners are added to it and the
        // result is moved into the polygon.
        std::vector<Vec2> region = crack;
        // The crack runs from top to bottom, so the bottom corner has to come first and the top
        // one second. Swapped, the region's outline would cross itself and the half would be cut
        // wrongly.
        region.push_back({side * 60, -45});
        region.push_back({side * 60, 45});
        // Each half is cut out first and moved afterwards. The left one goes 4 left and 2 up, the
        // right one 4 right and 2 down, which opens a gap 8 wide with the edges slightly out of
        // step.
        const auto piece =
            shifted(intersect(shape, Polygon(std::move(region))), {side * 4, -side * 2});
        outlined(canvas, piece, Paint::radial({-12, 12}, 56, lighter(red, 0.35f), red),
                 darker(red, 0.5f), 2.4f);
    }
}

void heartWithArrow(Canvas& canvas) {
    // The shaft is two pieces with the heart drawn between them. The heart hides the inner end of
    // this one, while the front piece lies on top, so the arrow seems to pass through.
    canvas.fill(Line{{-42, -28}, {-10, -6}, 4}, hex(0x8a5a32));
    glossyHeart(canvas, {0, 2}, 70, hex(0xff2d55));
    canvas.fill(Line{{10, 8}, {36, 26}, 4}, hex(0x8a5a32));
    canvas.fill(Polygon({{46, 33}, {30, 30}, {40, 18}}), hex(0xc0c6d0));
    // The second feather is the first moved 7 right and 4.9 up. The factor 0.7 is close to the
    // shaft's slope, 22 / 32, so both feathers sit along the shaft.
    for (const float offset : {0.0f, 7.0f})
        canvas.fill(Polygon({{-42 + offset, -28 + offset * 0.7f},
                             {-50 + offset, -22 + offset * 0.7f},
                             {-46 + offset, -34 + offset * 0.7f}}),
                    hex(0xffd84a));
}

void loveLetter(Canvas& canvas) {
    const Box paper{{0, -4}, {42, 28}, 5};
    dropShadow(canvas, paper, {0, -3}, 5, 0.3f);
    outlined(canvas, paper, Paint::vertical(24, kWhite, -32, hex(0xe7e2f0)), hex(0x7d7391), 2.5f);
    canvas.fill(Line{{-40, 22}, {0, -6}, 3}, hex(0x9a90ad));
    canvas.fill(Line{{40, 22}, {0, -6}, 3}, hex(0x9a90ad));
    // The lower folds stop where they meet the flap: at x = -12 the flap's edge is at 22 - 28 * 28
    // / 40 = 2.4, close to the fold's end at y = 2.
    canvas.fill(Line{{-40, -30}, {-12, 2}, 2.5f}, hex(0xb9b0c9));
    canvas.fill(Line{{40, -30}, {12, 2}, 2.5f}, hex(0xb9b0c9));
    // The seal is centred where the two flap lines meet and covers their joint.
    glossyHeart(canvas, {0, -6}, 30, hex(0xe8183c));
}

void rose(Canvas& canvas) {
    const Color green = hex(0x2f9e44);
    canvas.fill(Line{{0, -8}, {-4, -46}, 5}, green);
    canvas.fill(Ellipse{{-14, -30}, {11, 5}}, green);
    canvas.fill(Ellipse{{10, -36}, {10, 4.5f}}, green);
    const Color petal = hex(0xe0183c);
    // Five petals stand 72 degrees apart, starting at the top, and each overlaps the one before.
    // Their gradients share the flower's centre, not the petal's own, so the shading runs across
    // the whole bloom.
    for (int i = 0; i < 5; ++i)
        outlined(canvas, Circle{Vec2{0, 14} + polar(90.0f + 72.0f * static_cast<float>(i), 14), 15},
                 Paint::radial({0, 14}, 34, lighter(petal, 0.2f), darker(petal, 0.15f)),
                 darker(petal, 0.5f), 1.5f);
    // The dark core hides the petal outlines that cross in the middle. The two arcs on it leave
    // their gaps in different quarters, which suggests a curl.
    canvas.fill(Circle{{0, 16}, 13}, darker(petal, 0.25f));
    canvas.fill(Arc{{0, 16}, 8, 3, 0, 270}, darker(petal, 0.5f));
    canvas.fill(Arc{{0, 16}, 3.5f, 2.5f, 90, 360}, darker(petal, 0.5f));
}

void ring(Canvas& canvas) {
    const Ring band{{0, -14}, 28, 9};
    // The grown ring lies under the gold and shows 1.5 units beyond it on both the outer and the
    // inner edge, so one fill outlines both.
    canvas.fill(grow(band, 1.5f), hex(0x8a5200));
    canvas.fill(band, Paint::vertical(20, kGoldLight, -44, kGoldDark));
    // The gem's tip at y = 8 reaches just below the band's inner edge at 9.5, so the stone covers
    // the band where it is set.
    const Polygon gem({{-16, 26}, {-8, 36}, {8, 36}, {16, 26}, {0, 8}});
    dropShadow(canvas, gem, {0, -2}, 4, 0.3f);
    outlined(canvas, gem, Paint::linear({-16, 36}, hex(0xe9fbff), {16, 8}, hex(0x6cc6f0)),
             hex(0x2f6d8c), 2);
    canvas.fill(Line{{-8, 30}, {0, 10}, 1.5f}, hex(0xffffff, 0.8f));
    canvas.fill(Line{{8, 30}, {0, 10}, 1.5f}, hex(0x2f6d8c, 0.6f));
    sparkle(canvas, {26, 38}, 9, kWhite);
}

void partyFace(Canvas& canvas) {
    // The face goes first, since hat, blower and confetti all lie over it.
    face::draw(canvas, {face::yellow(), Eyes::Happy, Mouth::Smile, Extras{.blush = true}});
    const Polygon hat({{-34, 22}, {-6, 40}, {-34, 46}});
    outlined(canvas, hat, Paint::linear({-34, 22}, hex(0x6a5cff), {-6, 40}, hex(0xff4fa0)),
             hex(0x3a1f6b), 2);
    // The stripe is longer than the hat is wide and is clipped to it.
    canvas.fill(intersect(hat, Line{{-40, 34}, {-10, 30}, 4}), hex(0xffe14a));
    canvas.fill(Circle{{-35, 46}, 4.5f}, hex(0xffe14a));
    canvas.fill(Line{{4, -22}, {34, -30}, 5}, hex(0xff4fa0));
    canvas.fill(Polygon({{30, -24}, {46, -24}, {44, -40}, {30, -36}}), hex(0xffd43b));
    for (int i = 0; i < 6; ++i) {
        // Confetti is spread from 20 to 160 degrees, a fan over the top of the head that leaves
        // the mouth and the blower clear.
        const Vec2 at = polar(20.0f + 28.0f * static_cast<float>(i), 46) + Vec2{0, 2};
        canvas.fill(Box{at, {2.5f, 4}, 1}, kSlotColours[static_cast<std::size_t>(i % 4)]);
    }
}

void balloon(Canvas& canvas, Vec2 at, float size, Color colour) {
    canvas.fill(
        Line{at + Vec2{0, -size * 1.2f}, at + Vec2{size * 0.1f, -size * 2.6f}, size * 0.06f},
        hex(0x6c6f7a));
    const Ellipse body{at, {size * 0.85f, size}};
    outlined(canvas, body,
             Paint::radial(at + Vec2{-size * 0.3f, size * 0.35f}, size * 1.4f,
                           lighter(colour, 0.45f), darker(colour, 0.1f)),
             darker(colour, 0.5f), size * 0.06f);
    // The knot starts at 0.95 of the size, just inside the body, so no gap opens between them. Its
    // base at 1.2 is where the string begins.
    canvas.fill(Polygon({at + Vec2{0, -size * 0.95f}, at + Vec2{-size * 0.15f, -size * 1.2f},
                         at + Vec2{size * 0.15f, -size * 1.2f}}),
                darker(colour, 0.2f));
    canvas.fill(Ellipse{at + Vec2{-size * 0.35f, size * 0.4f}, {size * 0.14f, size * 0.24f}},
                hex(0xffffff, 0.65f), size * 0.06f);
}

void gift(Canvas& canvas) {
    const Color box = hex(0x7b5cff);
    const Color ribbon = hex(0xffd43b);
    const Box body{{0, -14}, {32, 26}, 4};
    const Box lid{{0, 16}, {37, 8}, 4};
    dropShadow(canvas, body, {0, -3}, 5, 0.3f);
    // The loops come before the lid so that it overlaps their lower edge, and the ribbon's knot at
    // the end covers the place where they meet.
    for (const float side : {-1.0f, 1.0f})
        outlined(canvas, Ellipse{{side * 12, 31}, {12, 8}}, ribbon, hex(0x9c6a00), 2);
    outlined(canvas, body, Paint::vertical(12, lighter(box, 0.2f), -40, darker(box, 0.2f)),
             darker(box, 0.5f), 2.5f);
    outlined(canvas, lid, Paint::vertical(24, lighter(box, 0.35f), 8, box), darker(box, 0.5f),
             2.5f);
    // The ribbon is two strips of one width, for box and lid, filled after both outlines so that
    // it runs across the edge between them.
    canvas.fill(Box{{0, -14}, {6, 26}, 0}, ribbon);
    canvas.fill(Box{{0, 16}, {6, 8}, 0}, ribbon);
    canvas.fill(Circle{{0, 26}, 5}, hex(0xf5b800));
}

void cake(Canvas& canvas) {
    const Box tier{{0, -20}, {38, 20}, 6};
    const Box top{{0, 8}, {28, 12}, 5};
    dropShadow(canvas, tier, {0, -3}, 5, 0.3f);
    // The plate goes under the lower tier, which covers the rear half of its ellipse.
    canvas.fill(Ellipse{{0, -40}, {46, 7}}, hex(0xdfe4ec));
    outlined(canvas, tier, Paint::vertical(0, hex(0xffb6d0), -40, hex(0xf07aa5)), hex(0x9c3a62),
             2.5f);
    outlined(canvas, top, Paint::vertical(20, hex(0xfff1dc), -4, hex(0xf4d3a8)), hex(0x9c6a3a),
             2.5f);
    // Icing running over the lower tier's edge.
    for (int i = 0; i < 5; ++i)
        canvas.fill(Circle{{-30.0f + 15.0f * static_cast<float>(i), -2}, 7}, hex(0xffffff));
    // This band, from y = -3 to 3, ties the five circles into one strip whose drips hang down to
    // -9. It also helps hide the seam between the tiers.
    canvas.fill(Box{{0, 0}, {37, 3}, 2}, kWhite);
    for (const float x : {-14.0f, 0.0f, 14.0f}) {
        // The candles start at y = 20, exactly the top of the upper tier. Moving that tier means
        // moving candles and flames with it.
        canvas.fill(Box{{x, 28}, {3, 8}, 1}, hex(0x6cc6f0));
        canvas.fill(Ellipse{{x, 41}, {3.5f, 5.5f}}, hex(0xffb020), 1.5f);
        canvas.fill(Ellipse{{x, 40}, {1.5f, 3}}, hex(0xfff7b0));
    }
    for (int i = 0; i < 4; ++i)
        canvas.fill(Circle{{-24.0f + 16.0f * static_cast<float>(i), -24}, 3},
                    kSlotColours[static_cast<std::size_t>(i)]);
}

void medal(Canvas& canvas) {
    // The ribbon's tails cross and end behind the disc, so they must be drawn before it and before
    // its shadow.
    canvas.fill(Polygon({{-22, 46}, {-6, 46}, {8, 4}, {-6, 0}}), hex(0x2f6bff));
    canvas.fill(Polygon({{22, 46}, {6, 46}, {-8, 4}, {6, 0}}), hex(0xff3b3b));
    dropShadow(canvas, Circle{{0, -14}, 28}, {0, -3}, 5, 0.35f);
    // A dark disc of radius 30 under a gold one of 28 leaves a rim 2 wide.
    canvas.fill(Circle{{0, -14}, 30}, hex(0x8a5200));
    canvas.fill(Circle{{0, -14}, 28}, Paint::vertical(14, kGoldLight, -42, kGoldDark));
    // The gradient is reversed against the outer disc, dark at the top and light at the bottom, so
    // the middle looks sunken.
    canvas.fill(Circle{{0, -14}, 20}, Paint::vertical(6, kGoldDark, -34, kGoldLight));
    outlined(canvas, star({0, -14}, 14, 6, 5), hex(0xfff6c8), hex(0xa86400), 1.5f);
}

void shiningStar(Canvas& canvas) {
    // The wide softness of 24 turns this disc into a glow, which has to lie behind the star.
    canvas.fill(Circle{{0, 0}, 40}, hex(0xfff1a0, 0.5f), 24);
    const Polygon shape = star({0, -2}, 42, 19, 5);
    outlined(canvas, grow(shape, 3), Paint::radial({-6, 8}, 44, hex(0xfff7b0), hex(0xffa800)),
             hex(0xb35a00), 2.5f);
    canvas.fill(Ellipse{{-8, 10}, {8, 5}}, hex(0xffffff, 0.55f), 3);
    sparkle(canvas, {36, 36}, 9, kWhite);
    sparkle(canvas, {-38, -34}, 7, kWhite);
}

void fireworks(Canvas& canvas) {
    canvas.fill(Circle{{0, 0}, 46}, hex(0x1d1550));
    const std::array<Color, 3> colours = {hex(0xff4fa0), hex(0xffd43b), hex(0x5cc8ff)};
    for (int i = 0; i < 12; ++i) {
        // Twelve rays stand 30 degrees apart in three repeating colours, so opposite rays, six
        // steps apart, match. The dots end 40.5 from the centre, inside the dark disc's 46.
        const float angle = 30.0f * static_cast<float>(i);
        const Color colour = colours[static_cast<std::size_t>(i % 3)];
        canvas.fill(Line{polar(angle, 10), polar(angle, 32), 4}, colour);
        canvas.fill(Circle{polar(angle, 37), 3.5f}, lighter(colour, 0.4f));
    }
    canvas.fill(Circle{{0, 0}, 7}, hex(0xfff7b0));
    sparkle(canvas, {28, -30}, 6, kWhite);
    sparkle(canvas, {-30, 28}, 5, kWhite);
}

void popper(Canvas& canvas) {
    const Polygon cone({{-40, -42}, {-10, 6}, {4, -8}});
    outlined(canvas, cone, Paint::linear({-40, -42}, hex(0xffd43b), {4, -8}, hex(0xff8a1f)),
             hex(0x9c4a00), 2.5f);
    // The stripes run parallel to the cone's mouth, both at a slope of -1, and are clipped to the
    // cone.
    canvas.fill(intersect(cone, Line{{-30, -14}, {-12, -32}, 5}), hex(0xff4fa0));
    canvas.fill(intersect(cone, Line{{-22, -4}, {-4, -22}, 5}), hex(0x5cc8ff));
    const std::array<Vec2, 9> bits = {
        {{6, 30}, {20, 18}, {30, 36}, {-6, 40}, {36, 6}, {14, 44}, {40, 24}, {24, -6}, {-14, 26}}};
    for (std::size_t i = 0; i < bits.size(); ++i) {
        // Even bits are rectangles and odd ones circles. As the colours repeat every four,
        // rectangles take colours 0 and 2, circles 1 and 3.
        const Color colour = kSlotColours[i % 4];
        if (i % 2 == 0)
            canvas.fill(Box{bits[i], {3, 5}, 1}, colour);
        else
            canvas.fill(Circle{bits[i], 3.5f}, lighter(colour, 0.2f));
    }
    sparkle(canvas, {0, 14}, 8);
}

void luckyDice(Canvas& canvas) {
    // A square with its corners 28 from the centre has sides 19.8 away, and growing it by 10 puts
    // them at about 30. Its first corner is at 60 degrees, not 45, which tilts the die by 15
    // degrees.
    const auto body = grow(regularPolygon({0, 0}, 28, 4, 60), 10);
    dropShadow(canvas, body, {0, -3}, 5, 0.35f);
    outlined(canvas, body, Paint::radial({-12, 16}, 70, kWhite, hex(0xdfe3ea)), hex(0x6b7383),
             2.5f);
    for (const Vec2 pip : pipLayout(6))
        canvas.fill(Circle{rotated(pip * 16, 15), 5.5f}, hex(0xe0183c));
    sparkle(canvas, {34, 36}, 9, hex(0xffd43b));
}

void moneyBag(Canvas& canvas) {
    const Color sack = hex(0xc98a4b);
    const auto bag = unite(Circle{{0, -14}, 32}, Polygon({{-12, 18}, {12, 18}, {18, 0}, {-18, 0}}));
    dropShadow(canvas, bag, {0, -3}, 5, 0.3f);
    // The gathered cloth above the neck is drawn before the bag, and the tie, from y = 14 to 22,
    // then covers the joint between them at 18 to 20.
    outlined(canvas,
             Polygon({{-16, 20}, {-22, 38}, {-6, 30}, {0, 40}, {6, 30}, {22, 38}, {16, 20}}), sack,
             darker(sack, 0.5f), 2.5f);
    outlined(canvas, bag, Paint::radial({-10, -2}, 46, lighter(sack, 0.3f), darker(sack, 0.1f)),
             darker(sack, 0.5f), 2.5f);
    canvas.fill(Box{{0, 18}, {16, 4}, 2}, hex(0x7a4a1f));
    coin(canvas, {0, -16}, 15);
    coin(canvas, {30, -36}, 10);
}

} // namespace

// Numbers 0 to 10 have their own case and 11 falls to the default, as does an unexpected number.
// Accents follow the main subject in a case so that they land on top of it.
void paintLoveEmoji(Canvas& canvas, int which) {
    switch (which) {
    case 0:
        glossyHeart(canvas, {0, 0}, 86, hex(0xe8183c));
        break;
    case 1:
        glossyHeart(canvas, {0, -2}, 74, hex(0xff5fa2));
        sparkle(canvas, {34, 32}, 11);
        sparkle(canvas, {-36, 30}, 8);
        sparkle(canvas, {30, -30}, 7);
        break;
    case 2:
        brokenHeart(canvas);
        break;
    case 3:
        // The pink heart goes first so that the red one overlaps it from the front.
        glossyHeart(canvas, {12, 10}, 54, hex(0xff5fa2));
        glossyHeart(canvas, {-14, -14}, 50, hex(0xe8183c));
        break;
    case 4:
        heartWithArrow(canvas);
        break;
    case 5:
        face::draw(canvas, {face::yellow(), Eyes::Hearts, Mouth::Grin, {}});
        break;
    case 6:
        face::draw(canvas, {face::yellow(), Eyes::Wink, Mouth::Kiss, Extras{.blush = true}});
        glossyHeart(canvas, {30, -24}, 22, hex(0xe8183c));
        break;
    case 7:
        face::draw(canvas, {face::yellow(), Eyes::Closed, Mouth::Smile, Extras{.blush = true}});
        break;
    case 8:
        face::draw(canvas, {face::yellow(), Eyes::Happy, Mouth::Smile, Extras{.blush = true}});
        glossyHeart(canvas, {-36, 32}, 20, hex(0xe8183c));
        glossyHeart(canvas, {38, 22}, 18, hex(0xff5fa2));
        glossyHeart(canvas, {-30, -36}, 16, hex(0xe8183c));
        break;
    case 9:
        loveLetter(canvas);
        break;
    case 10:
        rose(canvas);
        break;
    default:
        ring(canvas);
        break;
    }
}

// Works like paintLoveEmoji, with the default as number 11.
void paintPartyEmoji(Canvas& canvas, int which) {
    switch (which) {
    case 0:
        partyFace(canvas);
        break;
    case 1:
        balloon(canvas, {0, 14}, 32, hex(0xff3b3b));
        break;
    case 2:
        balloon(canvas, {-20, 18}, 20, hex(0x2f6bff));
        balloon(canvas, {20, 22}, 20, hex(0x2fbf4a));
        // The middle balloon comes last and so hangs in front of the two beside it.
        balloon(canvas, {0, 30}, 20, hex(0xffb020));
        break;
    case 3:
        gift(canvas);
        break;
    case 4:
        cake(canvas);
        break;
    case 5:
        trophy(canvas, {0, 0}, 90, kGoldMetal);
        break;
    case 6:
        medal(canvas);
        break;
    case 7:
        shiningStar(canvas);
        break;
    case 8:
        fireworks(canvas);
        break;
    case 9:
        popper(canvas);
        break;
    case 10:
        luckyDice(canvas);
        break;
    default:
        moneyBag(canvas);
        break;
    }
}

} // namespace art
