/*
 * Paints each of the 72 emojis once at 48 by 48, then compares each unordered pair, 2556 in all,
 * so two that look nearly alike fail with their numbers and packs.
 */
#include "frontend/art/pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kEmojis = 72;
constexpr int kPackSize = 12;
constexpr int kSide = 48;

// Pixels where two pictures differ by more than a little.
int differingPixels(const art::Image& a, const art::Image& b) {
    // The loop runs over a and reads b at the same offsets, so both pictures must have the same
    // size.
    int differ = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int change = 0;
        for (std::size_t k = 0; k < 4; ++k)
            change += std::abs(static_cast<int>(a.rgba[i + k]) - static_cast<int>(b.rgba[i + k]));
        // Channel changes are summed, so 6 in each of the four gives 24 and does not count yet.
        differ += change > 24;
    }
    return differ;
}

TEST(Emojis, EveryOneOfTheSeventyTwoLooksDifferent) {
    std::vector<art::Image> images;
    for (int emoji = 0; emoji < kEmojis; ++emoji) {
        auto image = art::paint("emoji_" + std::to_string(emoji), kSide, kSide);
        ASSERT_TRUE(image) << emoji;
        images.push_back(std::move(*image));
    }
    // Not merely a few pixels apart: a player tells them apart at a glance.
    const int enough = kSide * kSide / 50;
    // Integer division makes the threshold 46 of 2304 pixels, so a pair needs at least 47.
    for (int a = 0; a < kEmojis; ++a)
        for (int b = a + 1; b < kEmojis; ++b)
            EXPECT_GT(differingPixels(images[static_cast<std::size_t>(a)],
                                      images[static_cast<std::size_t>(b)]),
                      enough)
                << "emoji_" << a << " and emoji_" << b << " (packs " << a / kPackSize << " and "
                << b / kPackSize << ")";
}

} // namespace
