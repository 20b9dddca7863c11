/*
 * Builds a face from independent parts: a skin colour, a kind of eyes, a kind of mouth and
 * optional extras. draw() stacks them from back to front, and that order matters because some
 * parts are meant to be covered and others to cover. head() and eyes() can also be called alone to
 * put the same features on other bodies. Coordinates are centred on the face with y up, and the
 * parts are placed by fixed numbers that fit one another, so moving one part usually means
 * checking its neighbours.
 */
#include "frontend/art/face_kit.h"

#include "frontend/art/motifs.h"

namespace art::face {

namespace {

using namespace palette;

constexpr Color kFeature = hex(0x3b2314);
constexpr Color kMouthInside = hex(0x6e1e22);
constexpr Color kTongue = hex(0xff6f8a);
constexpr Color kTear = hex(0x5cc8ff);
// The eyes sit at (-15, 10) and (15, 10). The tear streams follow kEyeX, but the brows, the
// falling tears and the far ends of the sunglasses' arms have coordinates of their own and must be
// moved by hand.
constexpr float kEyeX = 15;
constexpr float kEyeY = 10;
constexpr float kStroke = 4.5f;

void dotEye(Canvas& canvas, Vec2 at) {
    canvas.fill(Ellipse{at, {5.5f, 8}}, kFeature);
    canvas.fill(Circle{at + Vec2{-1.5f, 3}, 2}, kWhite);
}

// `look` moves the pupil away from the eye's centre and is not clipped. The white is 9.5 high from
// its centre and the pupil's radius is 4.5, so an upward look of 5 already reaches the rim.
void wideEye(Canvas& canvas, Vec2 at, Vec2 look) {
    canvas.fill(Ellipse{at, {9, 11}}, kFeature);
    canvas.fill(Ellipse{at, {7.5f, 9.5f}}, kWhite);
    canvas.fill(Circle{at + look, 4.5f}, kFeature);
    canvas.fill(Circle{at + look + Vec2{-1.5f, 1.5f}, 1.5f}, kWhite);
}

// A mouth opened below a line: `open` is its shape, the teeth a band along the top, the
// tongue a round at the bottom.
template <typename S> void openMouth(Canvas& canvas, const S& open, float top, bool tongue) {
    canvas.fill(grow(open, 1.5f), kFeature);
    canvas.fill(open, kMouthInside);
    // `top` must be the y of the opening's upper edge, as teeth and tongue are placed from it. For
    // Grin it is -10: the band covers -17 to -8, and clipping leaves teeth from -17 to -10.
    canvas.fill(intersect(open, Box{{0, top - 2.5f}, {40, 4.5f}, 0}), kWhite);
    if (tongue)
        canvas.fill(intersect(open, Circle{{0, top - 26}, 13}), kTongue);
}

// A drop falling from `at`.
void drop(Canvas& canvas, Vec2 at, float size, Color colour) {
    // The round part is centred on `at` and the tip stands 2.3 sizes above it. The triangle's
    // lower corners, 0.92 across and 0.4 up, lie almost exactly on the circle, so the sides join
    // without a notch.
    canvas.fill(unite(Circle{at, size},
                      Polygon({at + Vec2{-size * 0.92f, size * 0.4f}, at + Vec2{0, size * 2.3f},
                               at + Vec2{size * 0.92f, size * 0.4f}})),
                Paint::vertical(at.y + size * 2, lighter(colour, 0.5f), at.y - size, colour));
}

void blush(Canvas& canvas) {
    for (const float side : {-1.0f, 1.0f})
        canvas.fill(Ellipse{{side * 26, -6}, {8, 4.5f}}, hex(0xff5f7e, 0.5f), 3);
}

// The extras drawn over the eyes and mouth.
void overlays(Canvas& canvas, const Extras& extra) {
    if (extra.tears)
        for (const float side : {-1.0f, 1.0f})
            drop(canvas, {side * 30, -2}, 5, kTear);
    // The streams start at y = 5, right under the lids of Closed eyes, and run down to -29 over
    // the mouth's height.
    if (extra.streams)
        for (const float side : {-1.0f, 1.0f})
            canvas.fill(Box{{side * kEyeX, -12}, {4.5f, 17}, 4.5f},
                        Paint::vertical(6, hex(0x9ee2ff, 0.95f), -30, hex(0x3aa9f0, 0.95f)));
    if (extra.sweat)
        drop(canvas, {30, 22}, 6, kTear);
    if (extra.steam)
        for (const float side : {-1.0f, 1.0f}) {
            // Three overlapping puffs form a cloud at each side. Multiplying the offsets by `side`
            // mirrors them, so the larger upper puff leans outwards on both sides.
            const Vec2 at{side * 36, 36};
            canvas.fill(Circle{at, 7}, hex(0xffffff, 0.9f));
            canvas.fill(Circle{at + Vec2{side * 6, 5}, 5}, hex(0xffffff, 0.9f));
            canvas.fill(Circle{at + Vec2{side * -5, 6}, 4.5f}, hex(0xffffff, 0.9f));
        }
}

} // namespace

Color yellow() {
    return hex(0xffd23f);
}

void head(Canvas& canvas, Color skin, float radius) {
    // Shaded towards a warmer tone rather than plain darker, which would turn yellow olive.
    const Color shade{skin.r * 0.98f, skin.g * 0.88f, skin.b * 0.75f, 1};
    // The rim uses the same idea with stronger factors: green and blue lose more than red, so the
    // edge turns brownish.
    const Color rim{skin.r * 0.72f, skin.g * 0.48f, skin.b * 0.4f, 1};
    canvas.fill(Circle{{0, -2}, radius}, hex(0x000000, 0.25f), 4);
    canvas.fill(Circle{{0, 0}, radius}, rim);
    // This disc is 2 smaller than the rim disc beneath, which leaves the rim visible as the
    // outline. The gradient's centre is up and to the left, matching the highlight.
    canvas.fill(Circle{{0, 0}, radius - 2},
                Paint::radial({-12, 18}, radius * 1.5f, lighter(skin, 0.45f), shade));
    canvas.fill(Ellipse{{-14, radius * 0.58f}, {radius * 0.3f, radius * 0.16f}},
                hex(0xffffff, 0.45f), 4);
}

// `skin` matters only to HalfLid, which paints its eyelids with it. There is no default case, so a
// new kind of eyes draws nothing until it gets its own.
void eyes(Canvas& canvas, Eyes kind, Color skin) {
    const Vec2 left{-kEyeX, kEyeY};
    const Vec2 right{kEyeX, kEyeY};
    switch (kind) {
    case Eyes::Dots:
        dotEye(canvas, left);
        dotEye(canvas, right);
        break;
    case Eyes::Happy:
        // The arc's centre is 3 below the eye's so that the arch, whose top is 7 higher, stays
        // near the eye's usual height. Closed does the reverse, with the lower part of a circle
        // centred 4 above.
        for (const Vec2 at : {left, right})
            canvas.fill(Arc{at + Vec2{0, -3}, 7, kStroke, 20, 160}, kFeature);
        break;
    case Eyes::Closed:
        for (const Vec2 at : {left, right})
            canvas.fill(Arc{at + Vec2{0, 4}, 7, kStroke, 200, 340}, kFeature);
        break;
    case Eyes::Wink:
        dotEye(canvas, left);
        canvas.fill(Arc{right + Vec2{0, -3}, 7, kStroke, 20, 160}, kFeature);
        break;
    case Eyes::Hearts:
        for (const Vec2 at : {left, right})
            outlined(canvas, heart(at, 20),
                     Paint::radial(at + Vec2{-3, 3}, 12, hex(0xff5a6e), hex(0xe0102f)),
                     hex(0x8a0a1e), 1.5f);
        break;
    case Eyes::Stars:
        for (const Vec2 at : {left, right})
            outlined(canvas, star(at, 11, 5, 5),
                     Paint::radial(at, 11, hex(0xfff59a), hex(0xff9d00)), hex(0xb34700), 1.5f);
        break;
    case Eyes::Crosses:
        for (const Vec2 at : {left, right}) {
            canvas.fill(Line{at + Vec2{-6, -6}, at + Vec2{6, 6}, kStroke}, kFeature);
            canvas.fill(Line{at + Vec2{-6, 6}, at + Vec2{6, -6}, kStroke}, kFeature);
        }
        break;
    case Eyes::Wide:
        wideEye(canvas, left, {0, -1});
        wideEye(canvas, right, {0, -1});
        break;
    case Eyes::Shades: {
        const Box lens{left, {13, 8.5f}, 7};
        const Box other{right, {13, 8.5f}, 7};
        // The bridge runs from centre to centre and is drawn first. The lenses cover all but the
        // gap of 4 between their inner edges at x = -2 and 2.
        canvas.fill(Line{left, right, 4}, hex(0x111111));
        for (const Box& glass : {lens, other}) {
            canvas.fill(glass, Paint::vertical(kEyeY + 9, hex(0x3a3d46), kEyeY - 9, hex(0x050507)));
            canvas.fill(Line{glass.centre + Vec2{-8, 4}, glass.centre + Vec2{-2, -3}, 2.5f},
                        hex(0xffffff, 0.55f));
        }
        canvas.fill(Line{left + Vec2{-13, 3}, {-42, 16}, 3.5f}, hex(0x111111));
        canvas.fill(Line{right + Vec2{13, 3}, {42, 16}, 3.5f}, hex(0x111111));
        break;
    }
    case Eyes::Glasses:
        for (const Vec2 at : {left, right}) {
            canvas.fill(Circle{at, 11}, hex(0xffffff, 0.5f));
            canvas.fill(Circle{at + Vec2{0, -1}, 3.5f}, kFeature);
            canvas.fill(Ring{at, 11, 3.5f}, hex(0x2a2a35));
        }
        // The bridge's ends fall on the rims of the two lenses, so it needs no trimming.
        canvas.fill(Arc{{0, kEyeY - 1}, 5, 3, 20, 160}, hex(0x2a2a35));
        break;
    case Eyes::Angry:
        // The eyes move down 2 to make room for the brows. These slope down towards the nose here
        // and up towards it for Sad, and that slope is what tells the two apart.
        dotEye(canvas, left + Vec2{0, -2});
        dotEye(canvas, right + Vec2{0, -2});
        canvas.fill(Line{{-25, 24}, {-7, 16}, kStroke + 0.5f}, kFeature);
        canvas.fill(Line{{25, 24}, {7, 16}, kStroke + 0.5f}, kFeature);
        break;
    case Eyes::Sad:
        dotEye(canvas, left + Vec2{0, -2});
        dotEye(canvas, right + Vec2{0, -2});
        canvas.fill(Line{{-24, 18}, {-8, 24}, kStroke}, kFeature);
        canvas.fill(Line{{24, 18}, {8, 24}, kStroke}, kFeature);
        break;
    case Eyes::Rolling:
        wideEye(canvas, left, {2, 5});
        wideEye(canvas, right, {2, 5});
        break;
    case Eyes::HalfLid:
        for (const Vec2 at : {left, right}) {
            const Ellipse ball{at, {8, 7}};
            canvas.fill(grow(ball, 1.5f), kFeature);
            canvas.fill(ball, kWhite);
            canvas.fill(Circle{at + Vec2{3, -3}, 3.5f}, kFeature);
            // The lid is the upper half of the eye painted over in skin colour. It is grown by
            // 1.6, a little more than the rim's 1.5, so that no dark edge is left above it.
            canvas.fill(intersect(grow(ball, 1.6f), Box{at + Vec2{0, 5}, {10, 5}, 0}), skin);
            canvas.fill(Line{at + Vec2{-9, 0}, at + Vec2{9, 0}, 3}, kFeature);
        }
        break;
    case Eyes::Sleepy:
        for (const Vec2 at : {left, right})
            canvas.fill(Line{at + Vec2{-7, -2}, at + Vec2{7, -2}, kStroke}, kFeature);
        break;
    case Eyes::Hollow:
        for (const Vec2 at : {left, right})
            canvas.fill(Ellipse{at + Vec2{0, -2}, {10, 11}}, hex(0x1b1b22));
        break;
    }
}

void mouth(Canvas& canvas, Mouth kind) {
    switch (kind) {
    case Mouth::Smile:
        // Angles from 215 to 325 take the bottom of the circle, which curves up at the ends. Frown
        // takes the top of a lower circle instead, from 40 to 140.
        canvas.fill(Arc{{0, -4}, 20, kStroke, 215, 325}, kFeature);
        break;
    case Mouth::Grin:
        // The box cuts the circle flat at y = -10, the value then passed as `top`. Laugh does the
        // same with a larger circle at -6; box and `top` must change together.
        openMouth(canvas, intersect(Circle{{0, -8}, 22}, Box{{0, -22}, {30, 12}, 0}), -10, true);
        break;
    case Mouth::Laugh:
        openMouth(canvas, intersect(Circle{{0, -4}, 27}, Box{{0, -22}, {30, 16}, 0}), -6, true);
        break;
    case Mouth::Frown:
        canvas.fill(Arc{{0, -36}, 16, kStroke, 40, 140}, kFeature);
        break;
    case Mouth::Flat:
        canvas.fill(Line{{-13, -21}, {13, -21}, kStroke}, kFeature);
        break;
    case Mouth::Oh:
        canvas.fill(Ellipse{{0, -22}, {8.5f, 10.5f}}, kFeature);
        canvas.fill(Ellipse{{0, -22}, {6, 8}}, kMouthInside);
        break;
    case Mouth::Tongue:
        canvas.fill(Ellipse{{6, -27}, {8, 10}}, hex(0xc9304f));
        canvas.fill(Ellipse{{6, -27}, {6.5f, 8.5f}}, kTongue);
        canvas.fill(Line{{6, -21}, {6, -30}, 2}, hex(0xc9304f));
        // The same arc as Smile, drawn after the tongue so that the lip line stays visible across
        // it.
        canvas.fill(Arc{{0, -4}, 20, kStroke, 215, 325}, kFeature);
        break;
    case Mouth::Kiss:
        // Two right-hand half circles of radius 5 meet at y = -21 and form pursed lips like a 3.
        canvas.fill(Arc{{-1, -16}, 5, kStroke, -90, 90}, kFeature);
        canvas.fill(Arc{{-1, -26}, 5, kStroke, -90, 90}, kFeature);
        break;
    case Mouth::Wavy:
        for (int i = 0; i < 4; ++i) {
            const float x = -15.0f + 10.0f * static_cast<float>(i);
            const float y = i % 2 == 0 ? -18.0f : -24.0f;
            // Each piece ends at the height where the next begins: the first goes from (-15, -18)
            // to (-5, -24) and the second starts there, so the zigzag is unbroken.
            canvas.fill(Line{{x, y}, {x + 10, i % 2 == 0 ? -24.0f : -18.0f}, kStroke}, kFeature);
        }
        break;
    case Mouth::Smirk:
        canvas.fill(Arc{{-4, 4}, 24, kStroke, 270, 320}, kFeature);
        // The flat part ends at (-4, -20), exactly where the arc starts at the bottom of its
        // circle, so the two read as one line.
        canvas.fill(Line{{-16, -19}, {-4, -20}, kStroke}, kFeature);
        break;
    case Mouth::Zipped:
        canvas.fill(Line{{-18, -20}, {18, -20}, kStroke}, kFeature);
        for (int i = 0; i < 6; ++i) {
            // Six teeth run from x = -14 to 14, evenly about the middle, and the pull tab begins
            // where the line ends at x = 18.
            const float x = -14.0f + 5.6f * static_cast<float>(i);
            canvas.fill(Line{{x, -16}, {x, -24}, 2.2f}, kFeature);
        }
        canvas.fill(Box{{22, -22}, {4, 6}, 2}, hex(0x9aa3ae));
        break;
    case Mouth::Teeth: {
        const Box bite{{0, -21}, {19, 9}, 5};
        canvas.fill(grow(bite, 2), kFeature);
        canvas.fill(bite, kWhite);
        canvas.fill(Line{{-19, -21}, {19, -21}, 1.8f}, kFeature);
        for (int i = 1; i < 5; ++i) {
            // The bite is 38 wide, so steps of 7.6 make five columns. The four dividers fall at x
            // = -11.4, -3.8, 3.8 and 11.4.
            const float x = -19.0f + 7.6f * static_cast<float>(i);
            canvas.fill(Line{{x, -12}, {x, -30}, 1.8f}, kFeature);
        }
        break;
    }
    case Mouth::Fangs: {
        // The opening has the shape of Grin, but openMouth is not used because it would add the
        // band of teeth. The fangs hang from the same upper edge at y = -10.
        const auto open = intersect(Circle{{0, -8}, 22}, Box{{0, -22}, {30, 12}, 0});
        canvas.fill(grow(open, 1.5f), kFeature);
        canvas.fill(open, kMouthInside);
        for (const float side : {-1.0f, 1.0f})
            canvas.fill(Polygon({{side * 12, -10}, {side * 4, -10}, {side * 8, -20}}), kWhite);
        break;
    }
    }
}

void draw(Canvas& canvas, const Face& face) {
    // The horns go before the head so that it covers their bases and they seem to grow from behind
    // it.
    if (face.extras.horns)
        for (const float side : {-1.0f, 1.0f})
            outlined(canvas, Polygon({{side * 16, 36}, {side * 40, 50}, {side * 34, 22}}),
                     Paint::vertical(50, lighter(face.skin, 0.3f), 20, face.skin),
                     darker(face.skin, 0.45f), 2);
    head(canvas, face.skin);
    // The blush lies on the skin but under eyes and mouth, while the other extras come last
    // because tears, sweat and steam belong in front of the features.
    if (face.extras.blush)
        blush(canvas);
    eyes(canvas, face.eyes, face.skin);
    mouth(canvas, face.mouth);
    overlays(canvas, face.extras);
}

} // namespace art::face
