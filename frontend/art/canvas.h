#pragma once

#include "frontend/art/image.h"
#include "frontend/art/shapes.h"

#include "engine/types.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace art {

using engine::Color;

// How a shape is coloured: one colour, a linear gradient from `a` to `b`, or a radial one from
// the centre `a` out to `reach` (an ellipse's radii). Points past the ends take the end colours;
// a radial gradient may hold its inner colour out to the fraction `begin` of its reach.
struct Paint {
    enum class Kind { Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    Color from;
    Color to;
    Vec2 a;
    Vec2 b;
    Vec2 reach{1, 1};
    float begin = 0;

    Paint(Color colour) : from(colour), to(colour) {}
    static Paint linear(Vec2 start, Color first, Vec2 end, Color last);
    static Paint vertical(float top, Color upper, float bottom, Color lower);
    static Paint radial(Vec2 centre, float reach, Color inner, Color outer);
    static Paint radial(Vec2 centre, Vec2 reach, float begin, Color inner, Color outer);

    Color at(Vec2 p) const {
        switch (kind) {
        case Kind::Solid:
            return from;
        case Kind::Linear: {
            const Vec2 span = b - a;
            const float length2 = dot(span, span);
            return mixed(length2 > 0 ? dot(p - a, span) / length2 : 0);
        }
        case Kind::Radial: {
            const Vec2 d = p - a;
            return mixed((length(Vec2{d.x / reach.x, d.y / reach.y}) - begin) / (1 - begin));
        }
        }
        return from;
    }

  private:
    Paint() = default;
    Color mixed(float t) const {
        t = std::clamp(t, 0.0f, 1.0f);
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }
};

// Pixels drawn in design units: a design rectangle of extent() units, origin at its centre, y
// upwards, mapped onto width x height pixels (stretched when their proportions differ). Shapes
// are covered with anti-aliased edges and blended over what is there.
class Canvas {
  public:
    Canvas(int width, int height, Vec2 extent);

    Vec2 extent() const { return extent_; }
    float halfWidth() const { return extent_.x / 2; }
    float halfHeight() const { return extent_.y / 2; }

    // Covers `shape` with `paint`; `softness` widens the blurred edge by that many design units
    // (soft shadows and glows).
    template <typename Shape> void fill(const Shape& shape, const Paint& paint, float softness = 0);

    // The finished picture; the canvas is left empty.
    Image take();

  private:
    // A margin for rounding in the distances when skipping ahead by them.
    static constexpr float kDistanceTrust = 0.9f;

    void blend(std::size_t pixel, const Color& colour, float cover) {
        std::uint8_t* at = &image_.rgba[pixel * 4];
        const float source = std::min(1.0f, colour.a * cover);
        if (source <= 0)
            return;
        if (source >= 1 || at[3] == 0) {
            at[0] = toByte(colour.r);
            at[1] = toByte(colour.g);
            at[2] = toByte(colour.b);
            at[3] = toByte(source);
            return;
        }
        blendOver(at, colour, source);
    }
    // `v` as a whole number from 0 to `limit`; anything else, not a number too, held to them.
    static int index(float v, int limit) {
        if (!(v > 0))
            return 0;
        return v < static_cast<float>(limit) ? static_cast<int>(v) : limit;
    }
    static std::uint8_t toByte(float v) {
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    static void blendOver(std::uint8_t* at, const Color& colour, float source);

    int width_;
    int height_;
    Vec2 extent_;
    float unitX_;
    float unitY_;
    float pixel_;
    Image image_;
};

template <typename Shape>
void Canvas::fill(const Shape& shape, const Paint& paint, float softness) {
    const float blur = pixel_ + softness;
    const Bounds box = shape.bounds();
    const auto column = [this](float x) { return (x + halfWidth()) / unitX_; };
    const auto row = [this](float y) { return (halfHeight() - y) / unitY_; };
    const int left = index(std::floor(column(box.left - blur)), width_);
    const int right = index(std::ceil(column(box.right + blur)), width_);
    const int top = index(std::floor(row(box.top + blur)), height_);
    const int bottom = index(std::ceil(row(box.bottom - blur)), height_);
    // A shape's distance changes by at most the distance moved, so one reading tells how many
    // pixels along the row are surely outside (skipped) or surely inside (fully covered).
    const float stride = unitX_ / kDistanceTrust;
    const bool solid = paint.kind == Paint::Kind::Solid;
    // Runs inside an opaque colour are plain copies.
    const bool opaque = solid && paint.from.a >= 1;
    const std::array<std::uint8_t, 4> colourBytes = {toByte(paint.from.r), toByte(paint.from.g),
                                                     toByte(paint.from.b), 255};
    for (int py = top; py < bottom; ++py) {
        const float y = halfHeight() - (static_cast<float>(py) + 0.5f) * unitY_;
        const std::size_t rowStart =
            static_cast<std::size_t>(py) * static_cast<std::size_t>(width_);
        int px = left;
        while (px < right) {
            const Vec2 p{(static_cast<float>(px) + 0.5f) * unitX_ - halfWidth(), y};
            const float distance = shape.distance(p);
            // Written so that a distance that is not a number counts as outside.
            if (!(distance < blur / 2)) {
                px += 1 + index((distance - blur / 2) / stride, right - px);
                continue;
            }
            if (distance > -blur / 2) {
                blend(rowStart + static_cast<std::size_t>(px), paint.at(p), 0.5f - distance / blur);
                ++px;
                continue;
            }
            const int end = px + 1 + index((-distance - blur / 2) / stride, right - px - 1);
            if (opaque) {
                for (; px < end; ++px)
                    std::copy(colourBytes.begin(), colourBytes.end(),
                              &image_.rgba[(rowStart + static_cast<std::size_t>(px)) * 4]);
                continue;
            }
            for (; px < end; ++px)
                blend(rowStart + static_cast<std::size_t>(px),
                      solid ? paint.from
                            : paint.at({(static_cast<float>(px) + 0.5f) * unitX_ - halfWidth(), y}),
                      1);
        }
    }
}

} // namespace art
