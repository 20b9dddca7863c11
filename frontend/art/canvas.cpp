/*
 * Builds the gradients and holds the parts of the canvas that need not be templates: its set-up,
 * the blending over partly covered pixels, and the handing over of the picture. Pixels are kept as
 * four bytes with straight alpha and start fully transparent.
 */
#include "frontend/art/canvas.h"

#include <utility>

namespace art {

namespace {} // namespace

Paint Paint::linear(Vec2 start, Color first, Vec2 end, Color last) {
    Paint paint;
    paint.kind = Kind::Linear;
    paint.from = first;
    paint.to = last;
    paint.a = start;
    paint.b = end;
    return paint;
}

Paint Paint::vertical(float top, Color upper, float bottom, Color lower) {
    return linear({0, top}, upper, {0, bottom}, lower);
}

Paint Paint::radial(Vec2 centre, float reach, Color inner, Color outer) {
    return radial(centre, {reach, reach}, 0, inner, outer);
}

Paint Paint::radial(Vec2 centre, Vec2 reach, float begin, Color inner, Color outer) {
    Paint paint;
    paint.kind = Kind::Radial;
    paint.from = inner;
    paint.to = outer;
    paint.a = centre;
    // Paint::at divides by both reaches and by 1 - begin, so neither may become 0.
    paint.reach = {std::max(reach.x, 1e-6f), std::max(reach.y, 1e-6f)};
    paint.begin = std::clamp(begin, 0.0f, 0.99f);
    return paint;
}

// Width and height must be above 0, as both are divisors here.
Canvas::Canvas(int width, int height, Vec2 extent)
    : width_(width), height_(height), extent_(extent), unitX_(extent.x / static_cast<float>(width)),
      unitY_(extent.y / static_cast<float>(height)), pixel_((unitX_ + unitY_) / 2) {
    image_.width = width;
    image_.height = height;
    image_.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

void Canvas::blendOver(std::uint8_t* at, const Color& colour, float source) {
    if (at[3] == 255) {
        const auto channel = [source](float top, std::uint8_t under) {
            return toByte(top * source + static_cast<float>(under) / 255.0f * (1 - source));
        };
        at[0] = channel(colour.r, at[0]);
        at[1] = channel(colour.g, at[1]);
        at[2] = channel(colour.b, at[2]);
        return;
    }
    // Straight-alpha "over": the colour below counts by its own alpha times what shows through.
    const float below = static_cast<float>(at[3]) / 255.0f * (1 - source);
    const float alpha = source + below;
    const auto channel = [&](float top, std::uint8_t under) {
        return toByte((top * source + static_cast<float>(under) / 255.0f * below) / alpha);
    };
    at[0] = channel(colour.r, at[0]);
    at[1] = channel(colour.g, at[1]);
    at[2] = channel(colour.b, at[2]);
    at[3] = toByte(alpha);
}

// Take the picture after the last fill: the pixels are gone afterwards, while the canvas keeps its
// size.
Image Canvas::take() {
    return std::exchange(image_, Image{});
}

} // namespace art
