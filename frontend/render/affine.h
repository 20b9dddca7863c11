#pragma once

#include "engine/types.h"

#include <cmath>
#include <numbers>

namespace frontend {

// A 2-D affine map: p' = (a x + c y + tx, b x + d y + ty). Maps an element's own frame (origin
// at its centre, y upwards) to the design space.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    engine::Vec2 apply(engine::Vec2 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    // The map of a direction: no translation.
    engine::Vec2 applyVector(engine::Vec2 v) const {
        return {a * v.x + c * v.y, b * v.x + d * v.y};
    }

    // First `inner`, then this.
    Affine then(const Affine& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }

    float determinant() const { return a * d - b * c; }

    // The point of the own frame that lands on `p`; only for a map with a non-zero determinant.
    engine::Vec2 invert(engine::Vec2 p) const {
        const float det = determinant();
        const float x = p.x - tx;
        const float y = p.y - ty;
        return {(d * x - c * y) / det, (a * y - b * x) / det};
    }

    // How long a unit step along the frame's x (or y) axis is once mapped.
    float xLength() const { return std::hypot(a, b); }
    float yLength() const { return std::hypot(c, d); }

    static Affine translate(engine::Vec2 by) { return {1, 0, 0, 1, by.x, by.y}; }
    static Affine scale(float x, float y) { return {x, 0, 0, y, 0, 0}; }
    // Counter-clockwise in the y-up space.
    static Affine rotate(float degrees) {
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        const float cos = std::cos(radians);
        const float sin = std::sin(radians);
        return {cos, sin, -sin, cos, 0, 0};
    }
};

} // namespace frontend
