/*
 * Checks that the canvas fills shapes with the right cover and blends colours correctly. A shape
 * gives its signed distance from a point, negative inside, and the canvas turns that into the
 * share of a pixel it covers. Design coordinates start in the middle of the picture with y
 * upwards, and the extent is the design size stretched over the pixels. Tests fill, take the image
 * and read its RGBA bytes, alpha being the fourth of each pixel.
 */
#include "frontend/art/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace art;

// Width and height are equal in pixels and in design units, so expectedCover can use one pixel
// size, about 1.03 units, for both axes.
constexpr int kSide = 97;
constexpr Vec2 kExtent{100, 100};

// Each pixel's cover worked out on its own, as the canvas would without skipping ahead.
template <typename S> std::vector<float> expectedCover(const S& shape, float softness) {
    std::vector<float> cover;
    const float unit = kExtent.x / kSide;
    // The edge fades over one pixel plus the softness, so the divisor stays above zero for a sharp
    // shape too.
    const float blur = unit + softness;
    for (int py = 0; py < kSide; ++py)
        for (int px = 0; px < kSide; ++px) {
            // Samples the pixel's centre. Row 0 is at the top, so y is turned over: the first
            // pixel lies near (-49.5, 49.5).
            const Vec2 p{(static_cast<float>(px) + 0.5f) * unit - 50,
                         50 - (static_cast<float>(py) + 0.5f) * unit};
            // Cover is one half on the edge itself and reaches 1 or 0 half a blur inside or
            // outside. With softness 6 that is about 3.5 units each way.
            cover.push_back(std::clamp(0.5f - shape.distance(p) / blur, 0.0f, 1.0f));
        }
    return cover;
}

template <typename S> void expectSameCover(const std::string& name, const S& shape, float soft) {
    Canvas canvas(kSide, kSide, kExtent);
    // Opaque white on an empty canvas leaves the cover itself in alpha, scaled to 255.
    canvas.fill(shape, Color{1, 1, 1, 1}, soft);
    const Image image = canvas.take();
    const std::vector<float> expected = expectedCover(shape, soft);
    int wrong = 0;
    // Allows 1.5 steps of 255 for rounding and counts the misses, so a failure prints one number
    // instead of thousands of lines.
    for (std::size_t i = 0; i < expected.size(); ++i)
        wrong += std::abs(static_cast<float>(image.rgba[i * 4 + 3]) - expected[i] * 255) > 1.5f;
    EXPECT_EQ(wrong, 0) << name << " softness " << soft;
}

// The canvas skips runs of pixels it knows are outside and fills runs it knows are inside; that
// must never change a single pixel, for any kind of shape, sharp or soft.
TEST(Canvas, SkippingAheadDrawsEveryPixelAsCoveringEachWould) {
    // At softness 40 the fade is about 41 units wide. The long ellipse is at most 9 units deep, so
    // even its middle stays below full cover, near 0.72, and no run in it may be filled as solid.
    for (const float soft : {0.0f, 6.0f, 40.0f}) {
        expectSameCover("circle", Circle{{3, -2}, 31}, soft);
        expectSameCover("long ellipse", Ellipse{{0, 5}, {46, 9}}, soft);
        expectSameCover("tall ellipse", Ellipse{{-4, 0}, {7, 44}}, soft);
        expectSameCover("rounded box", Box{{0, 0}, {40, 22}, 12}, soft);
        expectSameCover("line", Line{{-40, -30}, {35, 38}, 7}, soft);
        expectSameCover("arc", Arc{{0, 0}, 30, 6, 20, 250}, soft);
        expectSameCover("star", star({0, 0}, 45, 18, 5), soft);
        expectSameCover("frame", cut(Box{{0, 0}, {48, 48}, 10}, Ellipse{{0, 0}, {40, 30}}), soft);
        expectSameCover("pair", unite(Circle{{-20, 0}, 18}, Ellipse{{20, 10}, {25, 8}}), soft);
    }
}

template <typename S> int coveredPixels(const S& shape) {
    Canvas canvas(64, 64, kExtent);
    // The softness matters: it spreads cover about 2.3 units past an edge, so an ellipse shrunk to
    // a point would leave a spot if drawn like any other shape.
    canvas.fill(shape, Color{1, 1, 1, 1}, 3);
    const Image image = canvas.take();
    int covered = 0;
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        covered += image.rgba[i] != 0;
    return covered;
}

TEST(Canvas, ShapesWithNothingInsideDrawNothing) {
    EXPECT_EQ(coveredPixels(Ellipse{{0, 0}, {0, 0}}), 0);
    EXPECT_EQ(coveredPixels(Circle{{0, 0}, -5}), 0);
    EXPECT_EQ(coveredPixels(Box{{0, 0}, {-4, -4}, 2}), 0);
    EXPECT_EQ(coveredPixels(Polygon({})), 0);
    EXPECT_EQ(coveredPixels(Polygon({{-10, 0}, {10, 0}})), 0);
    // This circle has an inside but lies far off the picture, so its huge coordinates must not end
    // up as pixels in it.
    EXPECT_EQ(coveredPixels(Circle{{1e9f, 0}, 5}), 0);
}

TEST(Canvas, CoversAShapeByItsArea) {
    // Smooth edges cover a pixel by the part of it inside: the cover adds up to the area.
    Canvas canvas(200, 200, kExtent);
    canvas.fill(Ellipse{{0, 0}, {40, 20}}, Color{1, 1, 1, 1});
    const Image image = canvas.take();
    double cover = 0;
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        cover += image.rgba[i] / 255.0;
    // A pixel is half a unit on each side, so full cover adds 0.25. The ellipse's area is about
    // 2513, and half a percent allows some 12.6 either way.
    const double area = cover * (kExtent.x / 200) * (kExtent.y / 200);
    EXPECT_NEAR(area, 3.14159265 * 40 * 20, 3.14159265 * 40 * 20 * 0.005);
}

TEST(Canvas, BlendsSeeThroughColoursOverWhatIsThere) {
    struct Case {
        std::string name;
        Color below;
        Color above;
        std::array<int, 4> expected;
    };
    // In the third case alpha is 0.5 + 0.5 * 0.5 = 0.75, or 191. Red is 0.5 / 0.75, or 170, and
    // blue 0.25 / 0.75, or 85. Colours are stored undimmed by alpha, which is why half red over
    // nothing keeps red at 255.
    const std::vector<Case> cases = {
        {"half red over blue", {0, 0, 1, 1}, {1, 0, 0, 0.5f}, {128, 0, 127, 255}},
        {"half red over nothing", {0, 0, 0, 0}, {1, 0, 0, 0.5f}, {255, 0, 0, 128}},
        {"half red over half blue", {0, 0, 1, 0.5f}, {1, 0, 0, 0.5f}, {170, 0, 85, 191}},
        {"opaque covers", {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 255, 255}},
        {"clear changes nothing", {0, 1, 0, 1}, {1, 0, 0, 0}, {0, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        Canvas canvas(4, 4, {4, 4});
        // Larger than the picture, so no edge falls inside it and reading the first pixel is
        // enough.
        const Box all{{0, 0}, {10, 10}, 0};
        canvas.fill(all, c.below);
        canvas.fill(all, c.above);
        const Image image = canvas.take();
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(image.rgba[k], c.expected[k], 1) << c.name << " channel " << k;
    }
}

TEST(Canvas, StretchesTheDesignOntoPixelsOfOtherProportions) {
    // A circle in a square design drawn on a wide picture becomes an ellipse filling it.
    Canvas canvas(200, 50, {100, 100});
    canvas.fill(Circle{{0, 0}, 50}, Color{1, 1, 1, 1});
    const Image image = canvas.take();
    const auto alpha = [&image](int x, int y) { return image.rgba[(y * 200 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(100, 25), 255);
    EXPECT_EQ(alpha(3, 25), 255);
    EXPECT_EQ(alpha(196, 25), 255);
    EXPECT_EQ(alpha(2, 2), 0);
}

} // namespace
