#pragma once

#include "engine/types.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Shapes as signed distances in design units (negative inside), each with the box it lies in.
// The canvas covers a pixel by how far its centre is from the edge, which gives smooth edges at
// any size. Distances are exact, or (for the combinations) never more than the true one.
namespace art {

using engine::Vec2;

inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, float s) {
    return {a.x * s, a.y * s};
}
inline Vec2 operator*(float s, Vec2 a) {
    return {a.x * s, a.y * s};
}
inline float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float length(Vec2 a) {
    return std::sqrt(dot(a, a));
}
// The point `radius` from the origin at `degrees` counter-clockwise from the x axis.
Vec2 polar(float degrees, float radius);
// `v` turned counter-clockwise by `degrees`.
Vec2 rotated(Vec2 v, float degrees);

struct Bounds {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
};
Bounds around(Vec2 centre, Vec2 half);

struct Circle {
    Vec2 centre;
    float radius = 0;
    float distance(Vec2 p) const { return length(p - centre) - radius; }
    Bounds bounds() const { return around(centre, {radius, radius}); }
};

struct Ellipse {
    Vec2 centre;
    Vec2 radii;
    float distance(Vec2 p) const;
    Bounds bounds() const { return around(centre, radii); }
};

// A rectangle with rounded corners of radius `corner`.
struct Box {
    Vec2 centre;
    Vec2 half;
    float corner = 0;
    float distance(Vec2 p) const;
    Bounds bounds() const { return around(centre, half); }
};

// A thick line with round ends.
struct Line {
    Vec2 a;
    Vec2 b;
    float width = 1;
    float distance(Vec2 p) const;
    Bounds bounds() const;
};

struct Ring {
    Vec2 centre;
    float radius = 0;
    float width = 1;
    float distance(Vec2 p) const { return std::abs(length(p - centre) - radius) - width / 2; }
    Bounds bounds() const {
        const float reach = radius + width / 2;
        return around(centre, {reach, reach});
    }
};

// Part of a ring with round ends, from `from` to `to` degrees counter-clockwise from the x axis
// (`from` below `to`).
struct Arc {
    Vec2 centre;
    float radius = 0;
    float width = 1;
    float from = 0;
    float to = 360;
    float distance(Vec2 p) const;
    Bounds bounds() const {
        const float reach = radius + width / 2;
        return around(centre, {reach, reach});
    }
};

// Any simple polygon, convex or not.
struct Polygon {
    explicit Polygon(std::vector<Vec2> corners);
    std::vector<Vec2> points;
    Bounds box;
    float distance(Vec2 p) const;
    Bounds bounds() const { return box; }
};

// A star of `points` tips; the first tip at `turn` degrees.
Polygon star(Vec2 centre, float outer, float inner, int points, float turn = 90);
Polygon regularPolygon(Vec2 centre, float radius, int sides, float turn = 90);
// A heart `size` wide, its middle at `centre`.
Polygon heart(Vec2 centre, float size);

template <typename A, typename B> struct Union {
    A a;
    B b;
    float distance(Vec2 p) const { return std::min(a.distance(p), b.distance(p)); }
    Bounds bounds() const {
        const Bounds x = a.bounds();
        const Bounds y = b.bounds();
        return {std::min(x.left, y.left), std::min(x.bottom, y.bottom), std::max(x.right, y.right),
                std::max(x.top, y.top)};
    }
};

template <typename A, typename B> struct Intersection {
    A a;
    B b;
    float distance(Vec2 p) const { return std::max(a.distance(p), b.distance(p)); }
    Bounds bounds() const {
        const Bounds x = a.bounds();
        const Bounds y = b.bounds();
        return {std::max(x.left, y.left), std::max(x.bottom, y.bottom), std::min(x.right, y.right),
                std::min(x.top, y.top)};
    }
};

// `a` with `b` cut out of it.
template <typename A, typename B> struct Difference {
    A a;
    B b;
    float distance(Vec2 p) const { return std::max(a.distance(p), -b.distance(p)); }
    Bounds bounds() const { return a.bounds(); }
};

// `shape` widened by `by` all round (an outline drawn under it).
template <typename S> struct Grown {
    S shape;
    float by = 0;
    float distance(Vec2 p) const { return shape.distance(p) - by; }
    Bounds bounds() const {
        const Bounds b = shape.bounds();
        return {b.left - by, b.bottom - by, b.right + by, b.top + by};
    }
};

// `shape` moved by `by`.
template <typename S> struct Moved {
    S shape;
    Vec2 by;
    float distance(Vec2 p) const { return shape.distance(p - by); }
    Bounds bounds() const {
        const Bounds b = shape.bounds();
        return {b.left + by.x, b.bottom + by.y, b.right + by.x, b.top + by.y};
    }
};

template <typename A, typename B> Union<A, B> unite(A a, B b) {
    return {std::move(a), std::move(b)};
}
template <typename A, typename B> Intersection<A, B> intersect(A a, B b) {
    return {std::move(a), std::move(b)};
}
template <typename A, typename B> Difference<A, B> cut(A a, B b) {
    return {std::move(a), std::move(b)};
}
template <typename S> Grown<S> grow(S shape, float by) {
    return {std::move(shape), by};
}
template <typename S> Moved<S> shifted(S shape, Vec2 by) {
    return {std::move(shape), by};
}

} // namespace art
