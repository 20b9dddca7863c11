/*
 * Draws two packs of emoji: one wholly from a table of face descriptions handed to face::draw, the
 * other from such faces mixed with four characters built here out of plain shapes. Those
 * characters follow a fixed order, because later fills cover earlier ones: parts that sit behind,
 * then the shadow, the outlined body and the features. The origin is the centre of the picture, x
 * runs right, y runs up, and angles are degrees counterclockwise from the right.
 */
#include "frontend/art/emoji_packs.h"

#include "frontend/art/face_kit.h"
#include "frontend/art/motifs.h"

#include <array>

namespace art {

namespace {

using namespace palette;
using face::Extras;
using face::Eyes;
using face::Face;
using face::Mouth;

// A face's position here is its emoji number, so inserting one renumbers those after it.
// face::yellow() is an ordinary function, so the table may be filled at program start and must not
// be painted from another file's static initialiser.
const std::array<Face, 12> kClassic = {{
    {face::yellow(), Eyes::Dots, Mouth::Smile, Extras{.blush = true}},
    {face::yellow(), Eyes::Happy, Mouth::Grin, {}},
    {face::yellow(), Eyes::Happy, Mouth::Laugh, Extras{.tears = true}},
    {face::yellow(), Eyes::Wink, Mouth::Tongue, {}},
    {face::yellow(), Eyes::Wide, Mouth::Oh, {}},
    {face::yellow(), Eyes::Sad, Mouth::Frown, {}},
    {face::yellow(), Eyes::Closed, Mouth::Frown, Extras{.streams = true}},
    {face::yellow(), Eyes::Dots, Mouth::Flat, {}},
    {face::yellow(), Eyes::Sleepy, Mouth::Oh, {}},
    {face::yellow(), Eyes::Dots, Mouth::Tongue, {}},
    {face::yellow(), Eyes::Stars, Mouth::Grin, {}},
    {face::yellow(), Eyes::Happy, Mouth::Wavy, Extras{.sweat = true}},
}};

void ghost(Canvas& canvas) {
    std::vector<Vec2> outline;
    // Thirteen points, 15 degrees apart, run over the dome from (-34, 8) on the left to (34, 8) on
    // the right.
    for (int i = 0; i <= 12; ++i)
        outline.push_back(polar(180.0f - 15.0f * static_cast<float>(i), 34) + Vec2{0, 8});
    // The wavy hem.
    for (int i = 0; i <= 8; ++i) {
        // The hem runs back from x = 34 to x = -34, picking up where the dome ended. Run the other
        // way, the outline would cross itself.
        const float x = 34.0f - 8.5f * static_cast<float>(i);
        outline.push_back({x, i % 2 == 0 ? -42.0f : -32.0f});
    }
    const Polygon body(std::move(outline));
    dropShadow(canvas, body, {0, -3}, 5, 0.3f);
    outlined(canvas, body, Paint::radial({-10, 20}, 60, kWhite, hex(0xc9d4e6)), hex(0x5f6b80),
             2.5f);
    canvas.fill(Ellipse{{-12, 12}, {6, 9}}, hex(0x232838));
    canvas.fill(Ellipse{{12, 12}, {6, 9}}, hex(0x232838));
    canvas.fill(Ellipse{{0, -8}, {7, 9}}, hex(0x232838));
    canvas.fill(Polygon({{-34, 0}, {-46, 14}, {-32, 12}}), hex(0xeef2f8));
}

void skull(Canvas& canvas) {
    // Cranium and jaw are joined into one shape so that the outline goes around both and not
    // across the face.
    const auto cranium = unite(Circle{{0, 10}, 34}, Box{{0, -22}, {20, 14}, 6});
    dropShadow(canvas, cranium, {0, -3}, 5, 0.3f);
    outlined(canvas, cranium, Paint::radial({-10, 24}, 60, kWhite, hex(0xcfcabb)), hex(0x4a4538),
             2.5f);
    // The colour is a placeholder argument: Hollow eyes don't use the skin.
    face::eyes(canvas, Eyes::Hollow, kWhite);
    canvas.fill(Polygon({{0, 0}, {-5, -9}, {5, -9}}), hex(0x1b1b22));
    for (int i = 0; i < 4; ++i) {
        // The gaps between the teeth fall at x = -12, -4, 4 and 12, and end at y = -33, inside the
        // jaw's lower edge at -36.
        const float x = -12.0f + 8.0f * static_cast<float>(i);
        canvas.fill(Line{{x, -20}, {x, -33}, 2}, hex(0x4a4538));
    }
}

void alien(Canvas& canvas) {
    const Color skin = hex(0x7ee26a);
    const auto headShape = unite(Ellipse{{0, 8}, {36, 38}}, Ellipse{{0, -18}, {20, 24}});
    // The antennae come before the head so that it covers their lower ends.
    canvas.fill(Line{{-14, 40}, {-24, 48}, 3}, darker(skin, 0.4f));
    canvas.fill(Line{{14, 40}, {24, 48}, 3}, darker(skin, 0.4f));
    canvas.fill(Circle{{-24, 48}, 5}, hex(0xffe14a));
    canvas.fill(Circle{{24, 48}, 5}, hex(0xffe14a));
    dropShadow(canvas, headShape, {0, -3}, 5, 0.3f);
    outlined(canvas, headShape, Paint::radial({-10, 24}, 60, lighter(skin, 0.4f), skin),
             darker(skin, 0.5f), 2.5f);
    // Multiplying x by side mirrors one eye's coordinates to make the other.
    for (const float side : {-1.0f, 1.0f}) {
        const Polygon eye({{side * 4, 2}, {side * 26, 12}, {side * 24, 0}, {side * 12, -8}});
        canvas.fill(grow(eye, 2), hex(0x0c1a0c));
        canvas.fill(eye, hex(0x0c1a0c));
        canvas.fill(Circle{{side * 17, 6}, 2}, hex(0xffffff, 0.8f));
    }
    canvas.fill(Arc{{0, -12}, 7, 3, 220, 320}, darker(skin, 0.55f));
}

void robot(Canvas& canvas) {
    const Box headBox{{0, -2}, {36, 32}, 10};
    canvas.fill(Line{{0, 30}, {0, 44}, 4}, hex(0x5b6270));
    canvas.fill(Circle{{0, 45}, 6}, hex(0xff4a4a));
    // The ears reach in to x = 34 and the head out to 36, so the head, drawn later, hides the
    // overlap.
    canvas.fill(Box{{-39, -2}, {5, 12}, 3}, hex(0x5b6270));
    canvas.fill(Box{{39, -2}, {5, 12}, 3}, hex(0x5b6270));
    dropShadow(canvas, headBox, {0, -3}, 5, 0.3f);
    outlined(canvas, headBox, Paint::vertical(30, hex(0xdfe5ee), -34, hex(0x8e99a9)), hex(0x3c424d),
             2.5f);
    canvas.fill(Box{{0, 8}, {28, 12}, 6}, hex(0x1a2233));
    for (const float side : {-1.0f, 1.0f}) {
        canvas.fill(Circle{{side * 13, 8}, 7}, hex(0x3de0ff, 0.5f), 4);
        canvas.fill(Circle{{side * 13, 8}, 5}, hex(0x7af0ff));
    }
    const Box grille{{0, -18}, {18, 6}, 3};
    canvas.fill(grille, hex(0x3c424d));
    for (int i = 1; i < 4; ++i) {
        // Bars land at x = -9, 0 and 9. Counting from 0 or up to 4 would put bars on the grille's
        // edges at -18 and 18.
        const float x = -18.0f + 9.0f * static_cast<float>(i);
        canvas.fill(Line{{x, -13}, {x, -23}, 2}, hex(0xb8c2d0));
    }
}

} // namespace

// `which` indexes the table unchecked, so it must be 0 to 11, as the remainder in paintEmoji gives
// for a valid index.
void paintClassicEmoji(Canvas& canvas, int which) {
    face::draw(canvas, kClassic[static_cast<std::size_t>(which)]);
}

void paintAttitudeEmoji(Canvas& canvas, int which) {
    const Color red = hex(0xff6a3d);
    const Color rage = hex(0xe8322b);
    const Color devil = hex(0x9b4de0);
    switch (which) {
    case 0:
        face::draw(canvas, {red, Eyes::Angry, Mouth::Frown, {}});
        break;
    case 1:
        face::draw(canvas, {rage, Eyes::Angry, Mouth::Teeth, Extras{.steam = true}});
        break;
    case 2:
        face::draw(canvas, {face::yellow(), Eyes::Shades, Mouth::Smirk, {}});
        break;
    case 3:
        face::draw(canvas, {devil, Eyes::Angry, Mouth::Fangs, Extras{.horns = true}});
        break;
    case 4:
        ghost(canvas);
        break;
    case 5:
        skull(canvas);
        break;
    case 6:
        alien(canvas);
        break;
    case 7:
        robot(canvas);
        break;
    case 8:
        face::draw(canvas, {face::yellow(), Eyes::Glasses, Mouth::Grin, {}});
        break;
    case 9:
        face::draw(canvas, {face::yellow(), Eyes::HalfLid, Mouth::Smirk, {}});
        break;
    case 10:
        face::draw(canvas, {face::yellow(), Eyes::Dots, Mouth::Zipped, {}});
        break;
    // Number 11 lands here, as does a number without a case of its own.
    default:
        face::draw(canvas, {face::yellow(), Eyes::Rolling, Mouth::Flat, {}});
        break;
    }
}

} // namespace art
