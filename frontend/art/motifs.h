#pragma once

#include "frontend/art/canvas.h"
#include "frontend/art/palette.h"

// Drawing steps several pictures share.
namespace art {

// `shape` with a band of `outline` `width` wide round it.
template <typename S>
void outlined(Canvas& canvas, const S& shape, const Paint& paint, Color outline, float width) {
    canvas.fill(grow(shape, width), outline);
    canvas.fill(shape, paint);
}

// A soft dark copy of `shape` moved by `offset`, drawn before the shape itself.
template <typename S>
void dropShadow(Canvas& canvas, const S& shape, Vec2 offset, float softness, float alpha = 0.35f) {
    canvas.fill(shifted(shape, offset), palette::hex(0x000000, alpha), softness);
}

// The metals of medals, trophies and frames: a light and a dark tone.
struct Metal {
    Color light;
    Color dark;
};
inline constexpr Metal kGoldMetal{palette::hex(0xffe36b), palette::hex(0xe08a00)};
inline constexpr Metal kSilverMetal{palette::hex(0xf4f7fb), palette::hex(0x8e9aab)};
inline constexpr Metal kBronzeMetal{palette::hex(0xf7b27a), palette::hex(0xa0521f)};

// A gold coin seen from the front.
void coin(Canvas& canvas, Vec2 centre, float radius);
// A trophy cup `size` high.
void trophy(Canvas& canvas, Vec2 centre, float size, const Metal& metal);
// A glossy control: a lip below for depth, the face in `top` to `bottom`, a shine on its upper
// half. `half` is the face's half size.
void glossyPill(Canvas& canvas, Vec2 centre, Vec2 half, float corner, Color top, Color bottom,
                Color lip);

} // namespace art
