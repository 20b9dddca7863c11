/*
 * Draws twelve animal faces, picked by number, from simple shapes on a canvas with its origin in
 * the middle and y upwards. Each face is painted back to front, so the order of the calls decides
 * what hides what: ears that stand behind the head come before it, muzzles and features after it.
 * Shared helpers draw the head, eyes, ears, mouth and whiskers, and take sizes and offsets so that
 * each animal can place them to suit its head.
 */
#include "frontend/art/emoji_packs.h"

#include "frontend/art/motifs.h"

namespace art {

namespace {

using namespace palette;

constexpr Color kEye = hex(0x1f1410);
constexpr Color kPink = hex(0xff9fb2);

// A furry round head: soft shadow, darker rim, light from the upper left.
template <typename S> void furHead(Canvas& canvas, const S& shape, Color fur) {
    dropShadow(canvas, shape, {0, -3}, 5, 0.3f);
    // The light is fixed at {-12, 18} on the canvas and does not follow the shape, so a head made
    // of several pieces, like the frog's, is lit as one.
    outlined(canvas, shape, Paint::radial({-12, 18}, 70, lighter(fur, 0.3f), darker(fur, 0.1f)),
             darker(fur, 0.45f), 2.5f);
}

void eyesAt(Canvas& canvas, float spacing, float y, float size) {
    for (const float side : {-1.0f, 1.0f}) {
        canvas.fill(Ellipse{{side * spacing, y}, {size * 0.75f, size}}, kEye);
        // The highlight's shift is not multiplied by `side`, so both eyes catch the light at their
        // upper left instead of mirroring each other.
        canvas.fill(Circle{{side * spacing - size * 0.25f, y + size * 0.4f}, size * 0.3f}, kWhite);
    }
}

// The "w" mouth under a nose.
void catMouth(Canvas& canvas, float y) {
    // The arcs are centred 5 to either side with radius 5, so their inner ends stop about 0.3
    // short of the middle line, and the thickness of the strokes joins them.
    canvas.fill(Arc{{-5, y}, 5, 2.8f, 200, 340}, kEye);
    canvas.fill(Arc{{5, y}, 5, 2.8f, 200, 340}, kEye);
}

// Three whiskers a side, fanning out: 2 units apart at the inner ends and 6 at the outer ones.
void whiskers(Canvas& canvas, float y) {
    for (const float side : {-1.0f, 1.0f})
        for (int i = -1; i <= 1; ++i)
            canvas.fill(Line{{side * 16, y + 2.0f * static_cast<float>(i)},
                             {side * 40, y + 6.0f * static_cast<float>(i)},
                             1.8f},
                        hex(0x2b2b2b, 0.8f));
}

// Call this before furHead(), which then covers the inner lower part of the ears. `spread` moves
// both ears outwards without changing their shape.
void pointedEars(Canvas& canvas, Color fur, Color inner, float spread) {
    for (const float side : {-1.0f, 1.0f}) {
        const Polygon ear(
            {{side * (spread - 22), 30}, {side * (spread + 4), 47}, {side * spread, 14}});
        outlined(canvas, ear, fur, darker(fur, 0.45f), 2.5f);
        canvas.fill(
            Polygon(
                {{side * (spread - 15), 29}, {side * (spread + 1), 40}, {side * (spread - 2), 20}}),
            inner);
    }
}

void roundEars(Canvas& canvas, float spread, float y, float radius, Color fur, Color inner) {
    for (const float side : {-1.0f, 1.0f}) {
        outlined(canvas, Circle{{side * spread, y}, radius}, fur, darker(fur, 0.45f), 2.5f);
        canvas.fill(Circle{{side * spread, y}, radius * 0.55f}, inner);
    }
}

void cat(Canvas& canvas) {
    const Color fur = hex(0xffa53d);
    // The ears go first so that the head overlaps them; the stripes, eyes and nose need the
    // finished head beneath them.
    pointedEars(canvas, fur, kPink, 30);
    furHead(canvas, Ellipse{{0, -2}, {40, 36}}, fur);
    for (const float side : {-1.0f, 1.0f})
        canvas.fill(Line{{side * 6, 30}, {side * 9, 20}, 3}, darker(fur, 0.25f));
    eyesAt(canvas, 15, 6, 6);
    canvas.fill(Polygon({{-5, -4}, {5, -4}, {0, -10}}), hex(0xff6f8a));
    catMouth(canvas, -11);
    whiskers(canvas, -8);
}

void dog(Canvas& canvas) {
    const Color fur = hex(0xe3b07a);
    const Color ears = hex(0x8a5a32);
    furHead(canvas, Ellipse{{0, 0}, {34, 38}}, fur);
    // Unlike most of the other ears, these are drawn after the head, so they hang down over its
    // sides.
    for (const float side : {-1.0f, 1.0f})
        outlined(canvas, Ellipse{{side * 36, 4}, {11, 24}}, ears, darker(ears, 0.4f), 2.5f);
    // The patch surrounds the left eye at {-14, 8} and must come before eyesAt(), or it would hide
    // that eye.
    canvas.fill(Ellipse{{-14, 10}, {10, 11}}, hex(0xa7733f));
    eyesAt(canvas, 14, 8, 5.5f);
    canvas.fill(Ellipse{{0, -16}, {18, 13}}, hex(0xf8e3c8));
    // Painted over the muzzle, the tongue reaches down to -41, 3 units below the head's edge at
    // -38.
    canvas.fill(Ellipse{{3, -33}, {6, 8}}, hex(0xff6f8a));
    canvas.fill(Ellipse{{0, -9}, {7.5f, 5.5f}}, kEye);
    canvas.fill(Circle{{-2, -7.5f}, 1.8f}, hex(0xffffff, 0.8f));
    catMouth(canvas, -19);
}

void bear(Canvas& canvas) {
    const Color fur = hex(0x9a6238);
    roundEars(canvas, 28, 30, 12, fur, hex(0xd9a77a));
    furHead(canvas, Circle{{0, -2}, 38}, fur);
    eyesAt(canvas, 14, 8, 5.5f);
    // The pale muzzle is the ground for the nose and mouth, so it precedes both.
    canvas.fill(Ellipse{{0, -14}, {17, 13}}, hex(0xe2bb92));
    canvas.fill(Ellipse{{0, -8}, {7, 5}}, kEye);
    canvas.fill(Arc{{0, -14}, 7, 3, 220, 320}, kEye);
}

void pig(Canvas& canvas) {
    const Color skin = hex(0xffa9bf);
    pointedEars(canvas, skin, hex(0xff7d9e), 26);
    furHead(canvas, Circle{{0, -2}, 38}, skin);
    eyesAt(canvas, 16, 10, 5);
    const Ellipse snout{{0, -12}, {16, 11}};
    outlined(canvas, snout, hex(0xff8fab), hex(0xd95c7e), 2);
    canvas.fill(Ellipse{{-5.5f, -12}, {3, 4.5f}}, hex(0x8a2c45));
    canvas.fill(Ellipse{{5.5f, -12}, {3, 4.5f}}, hex(0x8a2c45));
    canvas.fill(Ellipse{{-26, -6}, {6, 4}}, hex(0xff6f8a, 0.5f), 2);
    canvas.fill(Ellipse{{26, -6}, {6, 4}}, hex(0xff6f8a, 0.5f), 2);
}

void frog(Canvas& canvas) {
    const Color skin = hex(0x5cc94a);
    // The bumps for the eyes come before the wide head, which hides their lower parts and makes
    // them grow out of it. The whites and pupils wait until the head is done.
    for (const float side : {-1.0f, 1.0f})
        furHead(canvas, Circle{{side * 20, 24}, 15}, skin);
    furHead(canvas, Ellipse{{0, -6}, {43, 31}}, skin);
    for (const float side : {-1.0f, 1.0f}) {
        canvas.fill(Circle{{side * 20, 25}, 10}, kWhite);
        canvas.fill(Circle{{side * 20, 24}, 5.5f}, kEye);
        // These highlights are mirrored, sitting towards the middle in both eyes, unlike those of
        // eyesAt().
        canvas.fill(Circle{{side * 18.5f, 26}, 1.8f}, kWhite);
    }
    // The mouth is the bottom of a large circle: centred at 4 with radius 28, it dips to -24.
    canvas.fill(Arc{{0, 4}, 28, 3.5f, 215, 325}, hex(0x1e5a17));
    canvas.fill(Circle{{-4, 0}, 1.8f}, hex(0x1e5a17));
    canvas.fill(Circle{{4, 0}, 1.8f}, hex(0x1e5a17));
    canvas.fill(Ellipse{{-30, -12}, {7, 4}}, hex(0xff6f8a, 0.45f), 2);
    canvas.fill(Ellipse{{30, -12}, {7, 4}}, hex(0xff6f8a, 0.45f), 2);
}

void mouse(Canvas& canvas) {
    const Color fur = hex(0xb9bfca);
    roundEars(canvas, 30, 28, 19, fur, kPink);
    furHead(canvas, Ellipse{{0, -6}, {32, 32}}, fur);
    eyesAt(canvas, 12, 2, 5);
    canvas.fill(Circle{{0, -12}, 5}, hex(0xff6f8a));
    canvas.fill(Box{{0, -22}, {5, 5}, 1.5f}, kWhite);
    // The line runs the full height of the box, from -17 to -27, and splits it into two front
    // teeth.
    canvas.fill(Line{{0, -17}, {0, -27}, 1.2f}, hex(0x9aa0aa));
    whiskers(canvas, -12);
}

void panda(Canvas& canvas) {
    const Color black = hex(0x26262e);
    roundEars(canvas, 28, 30, 12, black, hex(0x45454f));
    furHead(canvas, Circle{{0, -2}, 38}, hex(0xf7f8fa));
    for (const float side : {-1.0f, 1.0f}) {
        canvas.fill(Ellipse{{side * 15, 4}, {10, 13}}, black);
        // eyesAt() would draw dark eyes that vanish in the black patches, so the panda gets white
        // eyes with pupils of its own.
        canvas.fill(Circle{{side * 14, 7}, 4.5f}, kWhite);
        canvas.fill(Circle{{side * 14, 6.5f}, 2.5f}, kEye);
    }
    canvas.fill(Ellipse{{0, -12}, {6.5f, 4.5f}}, black);
    canvas.fill(Arc{{0, -18}, 6, 2.8f, 220, 320}, black);
}

void fox(Canvas& canvas) {
    const Color fur = hex(0xff7a1f);
    pointedEars(canvas, fur, hex(0x3b1d0c), 28);
    const Polygon shape(
        {{-42, 18}, {-30, 30}, {30, 30}, {42, 18}, {30, -14}, {0, -38}, {-30, -14}});
    // Growing the outline by 2 rounds the corners of the polygon. The white cheeks below stay
    // within the ungrown shape, which leaves a band of fur around them.
    furHead(canvas, grow(shape, 2), fur);
    canvas.fill(Polygon({{-40, 14}, {0, -6}, {0, -38}, {-28, -14}}), hex(0xfff3e6));
    canvas.fill(Polygon({{40, 14}, {0, -6}, {0, -38}, {28, -14}}), hex(0xfff3e6));
    eyesAt(canvas, 14, 10, 5);
    canvas.fill(Ellipse{{0, -32}, {6, 4.5f}}, kEye);
}

void rabbit(Canvas& canvas) {
    const Color fur = hex(0xf1eef4);
    // These ears are too long for the shared helpers. Their lower ends, at 14, are hidden by the
    // head, whose edge there is at about 17.
    for (const float side : {-1.0f, 1.0f}) {
        outlined(canvas, Ellipse{{side * 15, 34}, {9, 20}}, fur, hex(0x8d8899), 2.5f);
        canvas.fill(Ellipse{{side * 15, 34}, {4.5f, 14}}, kPink);
    }
    furHead(canvas, Ellipse{{0, -10}, {34, 30}}, fur);
    // The eyes sit lower than on the other animals because the head itself is centred at -10 to
    // make room for the ears.
    eyesAt(canvas, 13, -4, 5);
    canvas.fill(Polygon({{-4, -13}, {4, -13}, {0, -18}}), hex(0xff6f8a));
    canvas.fill(Box{{0, -25}, {5, 5}, 1.5f}, kWhite);
    canvas.fill(Line{{0, -20}, {0, -30}, 1.2f}, hex(0x9aa0aa));
    canvas.fill(Ellipse{{-22, -18}, {6, 4}}, hex(0xff6f8a, 0.45f), 2);
    canvas.fill(Ellipse{{22, -18}, {6, 4}}, hex(0xff6f8a, 0.45f), 2);
}

void lion(Canvas& canvas) {
    const Color mane = hex(0xc2561c);
    const Color fur = hex(0xffc257);
    // Fourteen tufts stand about 15.6 units apart with a radius of 12, so they overlap into a
    // closed ring. Its inner edge is at most about 25 from the middle, and the head covers the
    // hole.
    for (int i = 0; i < 14; ++i)
        canvas.fill(Circle{polar(360.0f / 14.0f * static_cast<float>(i), 35), 12},
                    Paint::radial({0, 0}, 48, lighter(mane, 0.2f), darker(mane, 0.15f)));
    roundEars(canvas, 22, 24, 8, fur, hex(0xe08a3a));
    furHead(canvas, Circle{{0, -2}, 29}, fur);
    eyesAt(canvas, 11, 4, 4.5f);
    canvas.fill(Ellipse{{0, -12}, {13, 9}}, hex(0xfff0cf));
    canvas.fill(Polygon({{-5, -6}, {5, -6}, {0, -12}}), hex(0x5a2a12));
    catMouth(canvas, -15);
}

void monkey(Canvas& canvas) {
    const Color fur = hex(0x8b5a3c);
    const Color face = hex(0xf2c9a0);
    // The ears are centred on the head's edge, 36 units out, so the head hides their inner halves.
    roundEars(canvas, 36, 0, 11, fur, face);
    furHead(canvas, Circle{{0, 0}, 36}, fur);
    // Two overlapping discs round the eyes and a wide muzzle are joined into one face shape. The
    // discs share their centres, {-11, 8} and {11, 8}, with the eyes, so move them together.
    canvas.fill(
        unite(unite(Circle{{-11, 8}, 13}, Circle{{11, 8}, 13}), Ellipse{{0, -12}, {24, 17}}), face);
    eyesAt(canvas, 11, 8, 4.5f);
    canvas.fill(Circle{{-3, -5}, 1.8f}, kEye);
    canvas.fill(Circle{{3, -5}, 1.8f}, kEye);
    canvas.fill(Arc{{0, -10}, 10, 3, 215, 325}, kEye);
}

void chick(Canvas& canvas) {
    const Color down = hex(0xffd93b);
    // Two feathers whose lower ends disappear behind the head.
    canvas.fill(Ellipse{{-6, 44}, {4, 9}}, darker(down, 0.1f));
    canvas.fill(Ellipse{{4, 45}, {3.5f, 8}}, darker(down, 0.1f));
    furHead(canvas, Circle{{0, 2}, 38}, down);
    eyesAt(canvas, 13, 10, 5);
    outlined(canvas, Polygon({{-9, -2}, {9, -2}, {0, -14}}), hex(0xff8a1f), hex(0xb34f00), 1.5f);
    canvas.fill(Line{{-8, -2}, {8, -2}, 1.5f}, hex(0xb34f00));
    canvas.fill(Ellipse{{-24, -6}, {6, 4}}, hex(0xff6f8a, 0.5f), 2);
    canvas.fill(Ellipse{{24, -6}, {6, 4}}, hex(0xff6f8a, 0.5f), 2);
    // A piece of the eggshell it came from.
    const Polygon shell({{-34, -26},
                         {-24, -18},
                         {-14, -28},
                         {-4, -18},
                         {6, -28},
                         {16, -18},
                         {26, -28},
                         {34, -20},
                         {30, -40},
                         {0, -48},
                         {-30, -40}});
    // Drawn last, the shell hides the bottom of the body, which ends at -36, and reaches on down
    // to -48. Its gradient spans the same heights as the shell, from the tips of the zigzag at -18
    // to the bottom.
    outlined(canvas, shell, Paint::vertical(-18, kWhite, -48, hex(0xd9d6cc)), hex(0x8d887a), 2);
}

} // namespace

// `which` is used directly as an index and must be from 0 to 11. The order of the table is the
// numbering callers rely on: 0 paints the cat and 11 the chick, so add new animals at the end.
void paintAnimalEmoji(Canvas& canvas, int which) {
    constexpr void (*kAnimals[])(Canvas&) = {cat,   dog, bear,   pig,  frog,   mouse,
                                             panda, fox, rabbit, lion, monkey, chick};
    kAnimals[which](canvas);
}

} // namespace art
