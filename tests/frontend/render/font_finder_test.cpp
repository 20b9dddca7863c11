/*
 * Builds small folder trees in a temporary directory and checks which font file the search picks,
 * or that it picks none.
 */
#include "frontend/render/font_finder.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The content is no real font, so these tests hold only while the search goes by file name.
void touch(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "font";
}

TEST(FontFinder, PrefersTheBoldFontWhereverItLies) {
    testing_support::TempDir fonts;
    touch(fonts.path() / "truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(frontend::findGameFont(fonts.path()),
              fonts.path() / "truetype/dejavu/DejaVuSans.ttf");
    // The regular font is still there, so this result shows a preference, not the only choice.
    touch(fonts.path() / "other/deeper/DejaVuSans-Bold.ttf");
    EXPECT_EQ(frontend::findGameFont(fonts.path()),
              fonts.path() / "other/deeper/DejaVuSans-Bold.ttf");
}

TEST(FontFinder, FindsNothingWhereNoFontIs) {
    testing_support::TempDir fonts;
    touch(fonts.path() / "truetype/other/Other.ttf");
    // A folder, not a file, with the font's name.
    std::filesystem::create_directories(fonts.path() / "DejaVuSans.ttf");
    EXPECT_EQ(frontend::findGameFont(fonts.path()), std::nullopt);
    EXPECT_EQ(frontend::findGameFont(fonts.path() / "missing"), std::nullopt);
}

} // namespace
