/*
 * Checks the contract of painting by name: which names are known, which sizes are accepted and
 * what the resulting pixels must satisfy. One list of scene names feeds the tests of natural sizes
 * and of painting at odd proportions, while a list of near misses must be refused by knows,
 * naturalSize and paint alike. The last test samples one painted face and turns its pixels into
 * contrast ratios against white text.
 */
#include "frontend/art/pictures.h"

#include "tests/frontend/art/image_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Every picture the scenes name.
std::vector<std::string> scenePictures() {
    std::vector<std::string> names = {"board",
                                      "pawn",
                                      "pawn_double",
                                      "pawn_highlight",
                                      "dice_background",
                                      "dice_arrow",
                                      "dice_shade",
                                      "timer_ring",
                                      "avatar_frame",
                                      "player_left",
                                      "crown",
                                      "home_lock",
                                      "chat_bubble",
                                      "window",
                                      "row_highlight",
                                      "prize_first",
                                      "prize_second",
                                      "prize_box",
                                      "button",
                                      "input_field",
                                      "toggle",
                                      "toggle_selected",
                                      "searching",
                                      "code_panel",
                                      "coin_counter",
                                      "game_title",
                                      "login_background",
                                      "splash_background",
                                      "menu_background",
                                      "tables_background",
                                      "matchmaking_background"};
    // Dice and badges count from 1, avatars and emojis from 0. The unknown names below sit just
    // outside these ranges, such as dice_0, dice_7 and emoji_72, so a change here needs one there
    // too.
    for (int i = 1; i <= 6; ++i)
        names.push_back("dice_" + std::to_string(i));
    for (int i = 0; i < 4; ++i)
        names.push_back("avatar_" + std::to_string(i));
    for (int i = 1; i <= 4; ++i)
        names.push_back("badge_" + std::to_string(i));
    for (int i = 0; i < 72; ++i)
        names.push_back("emoji_" + std::to_string(i));
    return names;
}

TEST(Pictures, EveryScenePictureIsKnownWithASize) {
    for (const std::string& name : scenePictures()) {
        EXPECT_TRUE(art::knows(name)) << name;
        const engine::Vec2 size = art::naturalSize(name);
        EXPECT_GT(size.x, 0) << name;
        EXPECT_GT(size.y, 0) << name;
    }
}

TEST(Pictures, EveryScenePicturePaintsAtAnySizeAsked) {
    struct Size {
        int width;
        int height;
    };
    // A square, a tall and a wide size, so pictures are also painted away from their natural
    // proportions.
    const std::vector<Size> sizes = {{16, 16}, {37, 120}, {210, 64}};
    for (const std::string& name : scenePictures())
        for (const Size size : sizes) {
            const auto image = art::paint(name, size.width, size.height);
            // A fatal check, because the lines below dereference the image.
            ASSERT_TRUE(image) << name;
            EXPECT_EQ(image->width, size.width) << name;
            EXPECT_EQ(image->height, size.height) << name;
            ASSERT_EQ(image->rgba.size(), static_cast<std::size_t>(size.width * size.height * 4))
                << name;
            int shown = 0;
            // Alpha is the fourth byte of each pixel, so the walk starts at 3. A picture that
            // comes out empty or only faint at this size counts nothing and fails.
            for (std::size_t i = 3; i < image->rgba.size(); i += 4)
                shown += image->rgba[i] >= 100;
            EXPECT_GT(shown, 0) << name << " at " << size.width << "x" << size.height;
        }
}

TEST(Pictures, PaintsTheSamePictureEveryTime) {
    // The renderer may paint again at any time (a new size, a lost texture).
    for (const char* name : {"board", "menu_background", "emoji_40", "avatar_2"})
        EXPECT_EQ(art::paint(name, 90, 160)->rgba, art::paint(name, 90, 160)->rgba) << name;
}

TEST(Pictures, UnknownNamesGiveNothing) {
    // Near misses of real names: other case, a trailing space or newline, a leading zero or sign,
    // a missing number, and one too large for a 32-bit int. A lenient number parser would let
    // several of them through.
    for (const char* name :
         {"", "Board", "board ", "boards", "dice_0", "dice_7", "dice_01", "dice_+1", "dice_",
          "avatar_4", "avatar_-1", "badge_0", "badge_5", "emoji_72", "emoji_1x", "emoji_007",
          "emoji_99999999999", "pawn\n", "../board"}) {
        EXPECT_FALSE(art::knows(name)) << name;
        EXPECT_EQ(art::naturalSize(name), (engine::Vec2{0, 0})) << name;
        EXPECT_FALSE(art::paint(name, 32, 32)) << name;
    }
}

TEST(Pictures, SizesOutOfRangeGiveNothing) {
    struct Case {
        int width;
        int height;
        bool paints;
    };
    // Both sides of each limit: 0 and kMaxSide + 1 are refused, 1 and kMaxSide paint. The long
    // sides are paired with 2, which keeps those pictures small.
    const std::vector<Case> cases = {
        {0, 10, false},
        {10, 0, false},
        {-1, 10, false},
        {10, -5, false},
        {art::kMaxSide + 1, 10, false},
        {10, art::kMaxSide + 1, false},
        {1, 1, true},
        {art::kMaxSide, 2, true},
        {2, art::kMaxSide, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(art::paint("button", c.width, c.height).has_value(), c.paints)
            << c.width << "x" << c.height;
}

// Relative luminance of an sRGB pixel, as the WCAG contrast ratio counts it.
double luminance(art_probe::Pixel p) {
    // Undoes the sRGB curve, which is a straight line near black and a power above it. Channel 255
    // gives 1 and channel 0 gives 0, so white has luminance 1 because the three weights add up to
    // 1.
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p.r) + 0.7152 * linear(p.g) + 0.0722 * linear(p.b);
}

// The chosen mode's name is white on this face: every pixel where the name can lie must be
// opaque and dark enough for at least 4.5:1.
TEST(Pictures, TheChosenTogglesFaceKeepsWhiteNamesReadable) {
    // The extent equals the pixel size, so a design unit is one pixel and (0, 0) falls on pixel
    // (88, 48).
    const engine::Vec2 extent{176, 96};
    const auto image = art::paint("toggle_selected", 176, 96);
    ASSERT_TRUE(image);
    // White on black gives 1.05 / 0.05 = 21, the highest ratio there is, so the minimum can start
    // here.
    double worst = 21;
    // A grid of 29 by 13 points over the middle 140 by 36 units.
    for (float x = -70; x <= 70; x += 5)
        for (float y = -18; y <= 18; y += 3) {
            const art_probe::Pixel p = art_probe::atDesign(*image, extent, {x, y});
            EXPECT_EQ(p.a, 255) << x << ", " << y;
            // The 1.05 is white's luminance plus 0.05. A ratio of 4.5 therefore allows a face
            // luminance of about 0.183 at most.
            worst = std::min(worst, 1.05 / (luminance(p) + 0.05));
        }
    EXPECT_GE(worst, 4.5);
}

} // namespace
