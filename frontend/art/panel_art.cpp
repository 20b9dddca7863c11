/*
 * Paints windows, controls and counters as stacks of filled shapes, from shadow and rim up to face
 * and highlights. The origin is the middle of the canvas and y points up. Apart from the searching
 * picture, which uses fixed numbers, the painters measure from the canvas's half width and height
 * and take off fixed margins, so borders stay equally thick when the canvas grows. The two prizes
 * and the coin counter share one pill shape, and the fields where text reads share one sunken
 * strip.
 */
#include "frontend/art/panel_art.h"

#include "frontend/art/motifs.h"

namespace art {

namespace {

using namespace palette;

constexpr Color kNavy = hex(0x0f1b44);
constexpr Color kPanelTop = hex(0x3759cc);
constexpr Color kPanelBottom = hex(0x1c2d86);

// A dark see-through strip with a light border: where a value or typed text reads.
void inset(Canvas& canvas, Vec2 centre, Vec2 half, float corner, Color border) {
    const Box strip{centre, half, corner};
    // The border is a whole larger box, not a ring, so a little of its colour shows through the
    // strip, which is 0.88 opaque. It reaches 2.5 units past `half`, and callers keep at least
    // that much free.
    canvas.fill(grow(strip, 2.5f), border);
    canvas.fill(strip, withAlpha(kNavy, 0.88f));
    // Cutting away a copy moved 5 down leaves a band along the top edge. Filled dark and soft it
    // makes the strip look sunken; the same cut in white gives the raised highlights elsewhere.
    canvas.fill(cut(strip, shifted(strip, {0, -5})), hex(0x000000, 0.35f), 2);
}

// A pill to show an amount on, with a picture at its left end.
Box amountPill(const Canvas& canvas) {
    const float hw = canvas.halfWidth();
    const float hh = canvas.halfHeight();
    // The 4 units at each end leave room for the rims, which grow the pill by up to 3. The height
    // stays below the canvas so that the round picture stands out over it: at 70 high, hh is 35,
    // the pill's half height 25.2 and the prize badge's radius 32.2.
    return Box{{0, 0}, {hw - 4, hh * 0.72f}, hh};
}

void prize(Canvas& canvas, const Metal& metal) {
    const Box pill = amountPill(canvas);
    const float hh = canvas.halfHeight();
    dropShadow(canvas, pill, {0, -3}, 5, 0.35f);
    canvas.fill(grow(pill, 3), Paint::vertical(hh, metal.light, -hh, metal.dark));
    canvas.fill(pill, Paint::vertical(hh, hex(0x23307a, 0.95f), -hh, hex(0x0d1440, 0.95f)));
    // One half height in from the left edge, so the badge, 0.92 of that in radius, stays on the
    // canvas at any width.
    const Vec2 badge{-canvas.halfWidth() + hh, 0};
    canvas.fill(Circle{badge, hh * 0.92f}, Paint::vertical(hh, metal.light, -hh, metal.dark));
    canvas.fill(Circle{badge, hh * 0.78f}, hex(0x16205c));
    // At 1.15 hh the trophy reaches about 0.6 hh from the badge's centre, inside the dark disc of
    // 0.78 hh.
    trophy(canvas, badge, hh * 1.15f, metal);
}

} // namespace

void paintWindow(Canvas& canvas) {
    const float hw = canvas.halfWidth();
    const float hh = canvas.halfHeight();
    const Box frame{{0, 0}, {hw - 8, hh - 8}, 44};
    // The panel lies 18 units inside the frame. Its brown edge takes 3 of them, which leaves 15 of
    // gold.
    const Box panel{{0, 0}, {hw - 26, hh - 26}, 30};
    dropShadow(canvas, frame, {0, -6}, 12, 0.45f);
    canvas.fill(grow(frame, 3), hex(0x6b3a00));
    canvas.fill(frame, Paint::vertical(hh, hex(0xffe27a), -hh, hex(0xe88a12)));
    canvas.fill(cut(frame, shifted(frame, {0, -4})), hex(0xffffff, 0.55f));
    canvas.fill(grow(panel, 3), hex(0x8a4a00));
    canvas.fill(panel, Paint::vertical(hh, kPanelTop, -hh, kPanelBottom));
    // A soft light high on the panel, and a fine inner rim.
    canvas.fill(intersect(panel, Ellipse{{0, hh - 40}, {hw - 20, hh * 0.45f}}),
                hex(0xffffff, 0.10f), 60);
    canvas.fill(cut(grow(panel, -6), grow(panel, -8)), hex(0xffffff, 0.18f));
    for (const Vec2 corner : {Vec2{-1, 1}, Vec2{1, 1}, Vec2{-1, -1}, Vec2{1, -1}}) {
        // The rivets sit on the gold just outside the panel's rounded corners. Each centre is
        // about 40 units from the centre of the panel's corner curve, whose radius is 30, and the
        // rivet's far side still falls within the frame's 44 corner. Changing a margin or corner
        // above means moving these too.
        const Vec2 at{corner.x * (hw - 28), corner.y * (hh - 28)};
        canvas.fill(Circle{at, 9}, hex(0x7a4300));
        canvas.fill(Circle{at, 7}, Paint::radial(at + Vec2{-2, 2}, 9, kGoldLight, kGoldDark));
    }
}

void paintRowHighlight(Canvas& canvas) {
    const float hw = canvas.halfWidth();
    const float hh = canvas.halfHeight();
    const Box bar{{0, 0}, {hw - 6, hh - 8}, 22};
    canvas.fill(bar, hex(0xffd34d, 0.45f), 10);
    canvas.fill(bar, Paint::vertical(hh, hex(0xffe27a, 0.55f), -hh, hex(0xff9d1a, 0.35f)));
    // The rim is cut from inside the bar, so it adds nothing to the bar's size.
    canvas.fill(cut(bar, grow(bar, -3)), hex(0xffe680, 0.95f));
}

void paintPrizeFirst(Canvas& canvas) {
    prize(canvas, kGoldMetal);
}

void paintPrizeSecond(Canvas& canvas) {
    prize(canvas, kSilverMetal);
}

void paintPrizeBox(Canvas& canvas) {
    const float hw = canvas.halfWidth();
    const float hh = canvas.halfHeight();
    const Box box{{0, 0}, {hw - 6, hh - 8}, 18};
    dropShadow(canvas, box, {0, -3}, 6, 0.4f);
    canvas.fill(grow(box, 3), Paint::vertical(hh, kGoldLight, -hh, kGoldDark));
    canvas.fill(box, Paint::vertical(hh, hex(0x2a3a96), -hh, hex(0x111a52)));
    // A little pile of coins at the left end.
    const float r = hh * 0.3f;
    // Places the left coin's edge just over 12 units from the canvas edge. At 200 by 90, r is 13.5
    // and x is -61, so the pile runs from about -87 to -35 and the rest is free for text.
    const float x = -hw + 12 + r * 2;
    coin(canvas, {x - r * 0.95f, -r * 0.6f}, r);
    coin(canvas, {x + r * 0.95f, -r * 0.6f}, r);
    coin(canvas, {x, r * 0.55f}, r);
}

void paintButton(Canvas& canvas) {
    const float hw = canvas.halfWidth();
    const float hh = canvas.halfHeight();
    // Raised by 5 because the lip and shadow hang below the face. At 100 high the face's half
    // height is 36 and the lip about 5 deep, so the painted control runs from about -38 to 43.
    glossyPill(canvas, {0, 5}, {hw - 6, hh - 14}, hh * 0.62f, hex(0x8de05c), hex(0x2a9d2a),
               hex(0x1c7420));
}

void paintInputField(Canvas& canvas) {
    const float hw = canvas.halfWidth();
    const float hh = canvas.halfHeight();
    // The min keeps the corner within the strip's half height; at 72 high that is 32, so 16 is
    // used.
    inset(canvas, {0, 0}, {hw - 4, hh - 4}, std::min(16.0f, hh - 4), hex(0x8fb0ff));
}

void paintToggle(Canvas& canvas) {
    const float hw = canvas.halfWidth();
    const float hh = canvas.halfHeight();
    glossyPill(canvas, {0, 4}, {hw - 6, hh - 12}, hh * 0.55f, hex(0x8d7dff), hex(0x4b37d6),
               hex(0x2f1f9c));
}

// The chosen one of a row of toggles: a gold rim round a deep amber face, dark enough for the
// white names (over 6:1 against white everywhere on the face).
void paintToggleSelected(Canvas& canvas) {
    const float hw = canvas.halfWidth();
    const float hh = canvas.halfHeight();
    const Box rim{{0, 0}, {hw - 3, hh - 3}, hh * 0.55f};
    canvas.fill(rim, hex(0xffd34d, 0.5f), 6);
    canvas.fill(rim, Paint::vertical(hh, hex(0xffe680), -hh, hex(0xffa41a)));
    // Shrinking the rim's box by 6 leaves that much gold showing all round.
    canvas.fill(grow(rim, -6), Paint::vertical(hh, hex(0x9a4a00), -hh, hex(0x6b2f00)));
}

void paintSearching(Canvas& canvas) {
    canvas.fill(Circle{{0, 0}, 47}, hex(0x0b1030, 0.45f));
    canvas.fill(Ring{{0, 0}, 47, 2}, hex(0xffffff, 0.35f));
    // A spinner's dots fading behind the leading one, round a magnifying glass.
    constexpr int kDots = 12;
    // Twelve dots 30 degrees apart close the circle. Opacity falls from 1 to 0.175 and the radius
    // from 5.5 to 3.3, so a change to kDots needs new steps as well: from the fifteenth dot on,
    // the fade would be negative.
    for (int i = 0; i < kDots; ++i) {
        const float fade = 1.0f - 0.075f * static_cast<float>(i);
        const Vec2 at = polar(90.0f + 30.0f * static_cast<float>(i), 36);
        canvas.fill(Circle{at, 5.5f - 0.2f * static_cast<float>(i)}, hex(0xffffff, fade));
    }
    canvas.fill(Ring{{-4, 4}, 12, 5}, kWhite);
    // The handle starts about 12.7 units from the lens's centre, on its ring of radius 12, so the
    // two join without a gap.
    canvas.fill(Line{{5, -5}, {15, -15}, 7}, kWhite);
}

void paintCodePanel(Canvas& canvas) {
    const float hw = canvas.halfWidth();
    const float hh = canvas.halfHeight();
    const Box panel{{0, 0}, {hw - 8, hh - 8}, 30};
    dropShadow(canvas, panel, {0, -4}, 8, 0.4f);
    canvas.fill(grow(panel, 3), Paint::vertical(hh, kGoldLight, -hh, kGoldDark));
    canvas.fill(panel, Paint::vertical(hh, hex(0x4a35b8), -hh, hex(0x221463)));
    canvas.fill(cut(grow(panel, -5), grow(panel, -7)), hex(0xffffff, 0.15f));
    // The strip the code reads on, a little above the middle.
    inset(canvas, {0, hh * 0.17f}, {hw - 70, hh * 0.15f}, 14, hex(0xc8b8ff));
}

void paintCoinCounter(Canvas& canvas) {
    const float hh = canvas.halfHeight();
    const Box pill = amountPill(canvas);
    canvas.fill(grow(pill, 2.5f), hex(0xffffff, 0.45f));
    canvas.fill(pill, hex(0x0b1236, 0.78f));
    // Drawn last to cover the pill's left end, and taller than the pill: 0.9 against 0.72 of the
    // half height.
    coin(canvas, {-canvas.halfWidth() + hh, 0}, hh * 0.9f);
}

void paintGameTitle(Canvas& canvas) {
    const float hw = canvas.halfWidth();
    const float hh = canvas.halfHeight();
    // The band takes half the height. At 160 high it spans -40 to 40, with the gems and stars
    // above and the tails hanging to -54.
    const float bandHalf = hh * 0.5f;
    const float reach = hw - 4;
    const Color ribbon = hex(0xe8262b);
    // The ribbon's folded ends behind the band, then the band.
    for (const float side : {-1.0f, 1.0f}) {
        // The inner edge lies 30 units under the band's end, so no gap shows between them. The
        // third point is the notch, 30 units deep and halfway up the tail.
        const Polygon tail({{side * (hw - 90), -bandHalf * 0.35f - bandHalf},
                            {side * reach, -bandHalf * 0.35f - bandHalf},
                            {side * (reach - 30), -bandHalf * 0.35f},
                            {side * reach, bandHalf * 0.65f},
                            {side * (hw - 90), bandHalf * 0.65f}});
        outlined(canvas, tail, darker(ribbon, 0.25f), hex(0x5c0a0a), 3);
        // The dark triangle joins the tail's lower corner to the band's bottom edge, which reads
        // as the fold between them.
        canvas.fill(Polygon({{side * (hw - 90), -bandHalf * 0.35f - bandHalf},
                             {side * (hw - 60), -bandHalf},
                             {side * (hw - 90), -bandHalf}}),
                    hex(0x5c0a0a));
    }
    const Box band{{0, 0}, {hw - 60, bandHalf}, 10};
    dropShadow(canvas, band, {0, -5}, 8, 0.4f);
    canvas.fill(grow(band, 5), Paint::vertical(bandHalf, kGoldLight, -bandHalf, kGoldDark));
    canvas.fill(grow(band, 1), hex(0x7a1010));
    canvas.fill(band, Paint::vertical(bandHalf, hex(0xff6a4a), -bandHalf, hex(0xb5141a)));
    canvas.fill(Box{{0, bandHalf * 0.5f}, {hw - 72, bandHalf * 0.38f}, 8},
                Paint::vertical(bandHalf, hex(0xffffff, 0.4f), 0, hex(0xffffff, 0.05f)));
    // Four seat-coloured gems across the top, and stars at the ends.
    for (int i = 0; i < 4; ++i) {
        // Centres at -66, -22, 22 and 66 are even about the middle, with 16 units between the
        // 28-wide gems.
        const Vec2 at{-66.0f + 44.0f * static_cast<float>(i), bandHalf + 12};
        const Color colour = kSlotColours[static_cast<std::size_t>(i)];
        canvas.fill(Circle{at, 14}, hex(0x5c2a00));
        canvas.fill(Circle{at, 11.5f},
                    Paint::radial(at + Vec2{-3, 4}, 14, lighter(colour, 0.5f), colour));
    }
    for (const float side : {-1.0f, 1.0f})
        outlined(canvas, star({side * (hw - 130), bandHalf + 10}, 16, 7, 5), kGoldLight,
                 hex(0x8a5200), 2.5f);
}

} // namespace art
