/*
 * Builds shapes as coloured, optionally textured triangles for SDL_RenderGeometry. Callers give
 * points in an element's own units, with y upwards; vertex sends each through FrameOnWindow, which
 * applies the element's frame and then the viewport, so rotation and scale come along. A quad is
 * drawn directly, while the radial fill and the rounded box build a ring of points around a centre
 * and leave the triangles to drawFan.
 */
#include "frontend/render/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace frontend {

namespace {

// Degrees between the rays of a radial fill, and segments per rounded corner.
constexpr float kRadialStep = 4;
constexpr int kCornerSegments = 6;
constexpr float kCornerShare = 0.18f;

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

// SDL draws nothing of a call with a texture coordinate outside 0 to 1, even by a rounding
// error.
SDL_Vertex vertex(const FrameOnWindow& place, engine::Vec2 local, SDL_FPoint uv, SDL_Color color) {
    return SDL_Vertex{
        place(local), color, {std::clamp(uv.x, 0.0f, 1.0f), std::clamp(uv.y, 0.0f, 1.0f)}};
}

// Triangles from the first vertex to each pair of the others in turn.
void drawFan(SDL_Renderer* renderer, SDL_Texture* texture, const std::vector<SDL_Vertex>& fan,
             bool closed) {
    if (fan.size() < 3)
        return;
    std::vector<int> indices;
    const int rim = static_cast<int>(fan.size()) - 1;
    // A closed fan needs one triangle more, from the last rim point back to the first. With 4 rim
    // points the last step has i = 4, and 4 % 4 + 1 gives 1; an open fan stops at i = 3.
    for (int i = 1; i < rim + (closed ? 1 : 0); ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i % rim + 1);
    }
    SDL_RenderGeometry(renderer, texture, fan.data(), static_cast<int>(fan.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

} // namespace

SDL_FPoint FrameOnWindow::operator()(engine::Vec2 local) const {
    const engine::Vec2 pixel = viewport.toWindow(frame.apply(local));
    return {pixel.x, pixel.y};
}

void drawQuad(SDL_Renderer* renderer, SDL_Texture* texture, const FrameOnWindow& place,
              engine::Vec2 low, engine::Vec2 high, SDL_FPoint uvLow, SDL_FPoint uvHigh,
              SDL_Color color) {
    // Own units grow upwards but texture rows grow downwards, so the high y goes with the low
    // texture coordinate; otherwise pictures would stand on their heads.
    const SDL_Vertex corners[4] = {
        vertex(place, {low.x, high.y}, {uvLow.x, uvLow.y}, color),
        vertex(place, {high.x, high.y}, {uvHigh.x, uvLow.y}, color),
        vertex(place, {high.x, low.y}, {uvHigh.x, uvHigh.y}, color),
        vertex(place, {low.x, low.y}, {uvLow.x, uvHigh.y}, color),
    };
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, corners, 4, indices, 6);
}

void drawRadial(SDL_Renderer* renderer, SDL_Texture* texture, const FrameOnWindow& place,
                engine::Vec2 box, float fill, SDL_Color color) {
    if (fill <= 0 || box.x <= 0 || box.y <= 0)
        return;
    // The fill starts at the top and runs clockwise as seen in the element's own frame: 0.25 ends
    // at 90 degrees, pointing right.
    const float end = std::min(fill, 1.0f) * 360.0f;
    // The angle from straight up to the top right corner, 45 degrees for a square; the other
    // corners follow by symmetry.
    const float half = std::atan2(box.x, box.y) * 180.0f / std::numbers::pi_v<float>;
    // The rays, with the box's corners among them so that no corner is cut off.
    std::vector<float> angles;
    for (float angle = 0; angle < end; angle += kRadialStep)
        angles.push_back(angle);
    for (float corner : {half, 180 - half, 180 + half, 360 - half})
        if (corner < end)
            angles.push_back(corner);
    // Added apart because the steps seldom meet it: for an end of 90 they stop at 88.
    angles.push_back(end);
    // The corners were added after the regular rays, and the fan needs its rim in order round the
    // centre.
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());

    std::vector<SDL_Vertex> fan{vertex(place, {0, 0}, {0.5f, 0.5f}, color)};
    for (float angle : angles) {
        const float dx = std::sin(radians(angle));
        const float dy = std::cos(radians(angle));
        const float toSide = std::fabs(dx) > 1e-6f ? box.x / 2 / std::fabs(dx) : INFINITY;
        const float toTop = std::fabs(dy) > 1e-6f ? box.y / 2 / std::fabs(dy) : INFINITY;
        // The nearer of the two sides is where the ray leaves the box. In a 100 x 100 box, the ray
        // at 45 degrees meets both after about 70.7 and ends at (50, 50), texture point (1, 0).
        const float reach = std::min(toSide, toTop);
        const engine::Vec2 edge{dx * reach, dy * reach};
        fan.push_back(vertex(place, edge, {0.5f + edge.x / box.x, 0.5f - edge.y / box.y}, color));
    }
    drawFan(renderer, texture, fan, false);
}

void drawRoundedBox(SDL_Renderer* renderer, const FrameOnWindow& place, engine::Vec2 box,
                    SDL_Color color) {
    if (box.x <= 0 || box.y <= 0)
        return;
    // The share is of the shorter side: a 100 x 50 box gets corners of radius 9.
    const float radius = std::min(box.x, box.y) * kCornerShare;
    const float inX = box.x / 2 - radius;
    const float inY = box.y / 2 - radius;
    // Corner centres counter-clockwise from the top right, each with its quarter arc.
    const engine::Vec2 centres[4] = {{inX, inY}, {-inX, inY}, {-inX, -inY}, {inX, -inY}};
    std::vector<SDL_Vertex> fan{vertex(place, {0, 0}, {0, 0}, color)};
    // Each arc includes both its ends, so 4 corners of 7 points make 28 rim points. Neighbouring
    // arcs meet at the same angle but around different centres, and the line between them is the
    // straight side of the box.
    for (int corner = 0; corner < 4; ++corner)
        for (int step = 0; step <= kCornerSegments; ++step) {
            const float angle = radians(
                90.0f * (static_cast<float>(corner) + static_cast<float>(step) / kCornerSegments));
            fan.push_back(vertex(place,
                                 {centres[corner].x + radius * std::cos(angle),
                                  centres[corner].y + radius * std::sin(angle)},
                                 {0, 0}, color));
        }
    drawFan(renderer, nullptr, fan, true);
}

} // namespace frontend
