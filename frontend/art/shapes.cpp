/*
 * Holds the longer distance and bounds calculations and the builders of polygons. Line and Polygon
 * both measure through segmentDistance, while polar places the ends of an Arc and the corners of
 * stars and regular polygons. The builders collect corners and pass them to Polygon, whose
 * constructor works out the box once; code that changes `points` later must update `box` as well.
 */
#include "frontend/art/shapes.h"

#include <numbers>
#include <utility>

namespace art {

namespace {

constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

// Projects p onto the segment and clamps to its ends. From (0, 0) to (10, 0), p = (13, 4) gives t
// = 1.3, clamped to 1, and a distance of 5. A segment of no length counts as the point a, which
// avoids dividing by zero.
float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 span = b - a;
    const float length2 = dot(span, span);
    const float t = length2 > 0 ? std::clamp(dot(p - a, span) / length2, 0.0f, 1.0f) : 0.0f;
    return length(p - (a + span * t));
}

} // namespace

Vec2 polar(float degrees, float radius) {
    return {std::cos(degrees * kDegree) * radius, std::sin(degrees * kDegree) * radius};
}

Vec2 rotated(Vec2 v, float degrees) {
    const float c = std::cos(degrees * kDegree);
    const float s = std::sin(degrees * kDegree);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Bounds around(Vec2 centre, Vec2 half) {
    return {centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y};
}

float Ellipse::distance(Vec2 p) const {
    // The nearest point of the edge, found by Newton steps on its angle in the first quadrant;
    // exact, so that the canvas may skip and fill runs of pixels by it.
    const Vec2 q{std::abs(p.x - centre.x), std::abs(p.y - centre.y)};
    const Vec2 start{radii.x * (q.x - radii.x), radii.y * (q.y - radii.y)};
    // Starts near the axis end that looks closer. The 0.01 keeps the guess off the axis itself,
    // where a point lying on that axis would give a = 0 and the guess would never move.
    Vec2 cs = start.x < start.y ? Vec2{0.01f, 1} : Vec2{1, 0.01f};
    cs = cs * (1 / length(cs));
    for (int i = 0; i < 5; ++i) {
        const Vec2 u{radii.x * cs.x, radii.y * cs.y};
        const Vec2 v{-radii.x * cs.y, radii.y * cs.x};
        const float a = dot(q - u, v);
        const float c = dot(q - u, u) + dot(v, v);
        // b / c and a / c act as cosine and sine of the turn applied to cs. The max keeps rounding
        // from putting a negative number under the root.
        const float b = std::sqrt(std::max(c * c - a * a, 0.0f));
        cs = Vec2{cs.x * b - cs.y * a, cs.y * b + cs.x * a} * (1 / c);
    }
    const float d = length(q - Vec2{radii.x * cs.x, radii.y * cs.y});
    // The length has no sign, so the ellipse equation decides the side; it divides by both radii,
    // which must not be zero.
    const Vec2 scaled{q.x / radii.x, q.y / radii.y};
    return dot(scaled, scaled) > 1 ? d : -d;
}

float Box::distance(Vec2 p) const {
    // A corner larger than a half side is cut down to it, giving a pill shape. With half (28, 30)
    // and corner 16, a point 31 to the right of the centre gives q = (19, -14) and 19 - 16 = 3.
    const float r = std::min({corner, half.x, half.y});
    const Vec2 q{std::abs(p.x - centre.x) - half.x + r, std::abs(p.y - centre.y) - half.y + r};
    const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Line::distance(Vec2 p) const {
    return segmentDistance(p, a, b) - width / 2;
}

Bounds Line::bounds() const {
    const float r = width / 2;
    return {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
            std::max(a.y, b.y) + r};
}

float Arc::distance(Vec2 p) const {
    const Vec2 d = p - centre;
    float angle = std::atan2(d.y, d.x) / kDegree;
    // atan2 yields -180 to 180 and angles are only raised here, so `from` should not be below
    // -180. For an arc from 215 to 325, straight down turns from -90 into 270 and is on the arc;
    // straight up becomes 450 and is measured to the nearer end.
    while (angle < from)
        angle += 360;
    if (angle <= to)
        return std::abs(length(d) - radius) - width / 2;
    const float toStart = length(p - (centre + polar(from, radius)));
    const float toEnd = length(p - (centre + polar(to, radius)));
    return std::min(toStart, toEnd) - width / 2;
}

Polygon::Polygon(std::vector<Vec2> corners) : points(std::move(corners)) {
    if (points.empty())
        return;
    // Starting from the first corner instead of zeros keeps the origin out of the box unless the
    // corners surround it.
    box = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Vec2 p : points)
        box = {std::min(box.left, p.x), std::min(box.bottom, p.y), std::max(box.right, p.x),
               std::max(box.top, p.y)};
}

float Polygon::distance(Vec2 p) const {
    // Too few corners to enclose anything: the point counts as far outside.
    if (points.size() < 3)
        return 1e9f;
    float nearest = dot(p - points[0], p - points[0]);
    bool inside = false;
    // j trails i and starts at the last corner, so the closing edge is included. The crossing test
    // skips level edges, which also keeps its division from being by zero.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Vec2 a = points[i];
        const Vec2 b = points[j];
        const float d = segmentDistance(p, a, b);
        nearest = std::min(nearest, d * d);
        // Crossings of a ray to the right decide inside or out.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    const float d = std::sqrt(nearest);
    return inside ? -d : d;
}

Polygon star(Vec2 centre, float outer, float inner, int points, float turn) {
    std::vector<Vec2> corners;
    // Tips and notches alternate: five points give a step of 36, with a tip at 90, a notch at 126
    // and the next tip at 162.
    const float step = 180.0f / static_cast<float>(points);
    for (int i = 0; i < points * 2; ++i)
        corners.push_back(centre +
                          polar(turn + step * static_cast<float>(i), i % 2 == 0 ? outer : inner));
    return Polygon(std::move(corners));
}

Polygon regularPolygon(Vec2 centre, float radius, int sides, float turn) {
    std::vector<Vec2> corners;
    for (int i = 0; i < sides; ++i)
        corners.push_back(
            centre +
            polar(turn + 360.0f * static_cast<float>(i) / static_cast<float>(sides), radius));
    return Polygon(std::move(corners));
}

Polygon heart(Vec2 centre, float size) {
    // The classic parametric heart is 32 units wide; its middle sits at y = -2.5.
    constexpr int kSteps = 48;
    const float scale = size / 32.0f;
    std::vector<Vec2> corners;
    // Stops short of kSteps, which would repeat the first corner. At size 32, i = 0 is the notch
    // at y = 7.5 and i = 24 the lower tip at -14.5.
    for (int i = 0; i < kSteps; ++i) {
        const float t = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSteps;
        const float s = std::sin(t);
        const float x = 16 * s * s * s;
        const float y =
            13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t) + 2.5f;
        corners.push_back(centre + Vec2{x * scale, y * scale});
    }
    return Polygon(std::move(corners));
}

} // namespace art
