/*
 * Checks the painted pawn and dice by their pixels. Pips are counted with a flood fill over dark
 * areas, so a face fails when pips merge, vanish or break apart at one of the tested sizes. The
 * tinted pictures are scanned pixel by pixel for colour of their own and for the pawn's dark
 * outline.
 */
#include "frontend/art/pictures.h"
#include "tests/frontend/art/image_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Pips: connected areas of dark opaque pixels, ignoring specks of a few pixels.
int countPips(const art::Image& image, int smallest) {
    // Testing the brightest channel means a strong colour such as (200, 0, 0) is not dark.
    const auto dark = [&image](int x, int y) {
        const auto p = art_probe::at(image, x, y);
        return p.a > 128 && std::max({p.r, p.g, p.b}) < 90;
    };
    std::vector<bool> seen(static_cast<std::size_t>(image.width * image.height), false);
    int pips = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (seen[static_cast<std::size_t>(y * image.width + x)] || !dark(x, y))
                continue;
            int size = 0;
            // An explicit stack takes the place of recursion, whose depth would grow with the
            // area.
            std::vector<std::pair<int, int>> todo = {{x, y}};
            seen[static_cast<std::size_t>(y * image.width + x)] = true;
            while (!todo.empty()) {
                const auto [cx, cy] = todo.back();
                todo.pop_back();
                ++size;
                // Only side neighbours join, so areas that touch at a corner stay separate.
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = cx + dx;
                    const int ny = cy + dy;
                    // Must come before the index is computed: nx = -1 would otherwise land on the
                    // last pixel of the row before.
                    if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height)
                        continue;
                    const auto index = static_cast<std::size_t>(ny * image.width + nx);
                    if (!seen[index] && dark(nx, ny)) {
                        // Marked when pushed, not when popped, so a pixel reached from two
                        // neighbours is counted once in size.
                        seen[index] = true;
                        todo.push_back({nx, ny});
                    }
                }
            }
            if (size >= smallest)
                ++pips;
        }
    return pips;
}

TEST(DiceFaces, EachFaceShowsExactlyItsNumberOfPips) {
    for (const int side : {42, 84, 200})
        for (int face = 1; face <= 6; ++face) {
            const auto image = art::paint("dice_" + std::to_string(face), side, side);
            ASSERT_TRUE(image);
            // The smallest area counted is 4 pixels at sides 42 and 84, and 10 at side 200.
            EXPECT_EQ(countPips(*image, std::max(4, side / 20)), face)
                << "dice_" << face << " at " << side << " px";
        }
}

TEST(DiceFaces, TheFaceIsWhiteBetweenThePips) {
    // Between the pips of the six: the face itself, not a shade of grey.
    const auto image = art::paint("dice_6", 100, 100);
    ASSERT_TRUE(image);
    const auto p = art_probe::at(*image, 50, 30);
    EXPECT_GE(std::min({p.r, p.g, p.b}), 225);
    EXPECT_EQ(p.a, 255);
}

// Pictures coloured by their element's tint must bring no colour of their own.
TEST(TintedPictures, AreWhiteAndGreysOnly) {
    for (const char* picture : {"pawn", "pawn_double", "dice_background"})
        for (const int side : {28, 110}) {
            const auto image = art::paint(picture, side, side);
            ASSERT_TRUE(image);
            int opaque = 0;
            int coloured = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const auto p = art_probe::at(*image, x, y);
                    // A fully transparent pixel shows nothing, so its stored colour does not
                    // matter.
                    if (p.a == 0)
                        continue;
                    opaque += p.a == 255;
                    // A spread of 1 between channels is allowed as rounding: (200, 200, 201)
                    // passes, (200, 200, 202) counts as coloured.
                    coloured += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 1;
                }
            EXPECT_EQ(coloured, 0) << picture << " at " << side << " px";
            // Without this an empty picture would pass, having no coloured pixels. At side 28 more
            // than 156 pixels must be opaque.
            EXPECT_GT(opaque, side * side / 5) << picture << " at " << side << " px";
        }
}

TEST(TintedPictures, ThePawnKeepsADarkOutlineForAnyTint) {
    // Round the piece the outline stays dark whatever colour multiplies it: it reads on the
    // white track and on a cell of its own colour.
    const auto image = art::paint("pawn", 100, 100);
    ASSERT_TRUE(image);
    int outline = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const auto p = art_probe::at(*image, x, y);
            // Red alone stands for brightness because the pawn is grey, as the test above
            // requires. Multiplying by a tint of at most 1 can only darken such a pixel.
            outline += p.a == 255 && p.r < 60;
        }
    EXPECT_GT(outline, 300);
}

} // namespace
