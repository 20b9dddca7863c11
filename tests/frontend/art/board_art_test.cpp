#include "frontend/art/pictures.h"
#include "tests/frontend/art/image_probe.h"

#include "board/board_geometry.h"
#include "board/rules_types.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using art_probe::atDesign;
using art_probe::nearest;
using engine::Color;
using engine::Vec2;

constexpr Vec2 kBoard{geometry::kBoardSize, geometry::kBoardSize};
// The seat colours the match tints with, and white for the plain cells.
constexpr Color kRed = Color::rgb255(250, 12, 12);
constexpr Color kBlue = Color::rgb255(0, 86, 255);
constexpr Color kYellow = Color::rgb255(255, 163, 0);
constexpr Color kGreen = Color::rgb255(8, 174, 30);
constexpr std::array<Color, 5> kKinds = {kYellow, kGreen, kRed, kBlue, Color{1, 1, 1, 1}};
constexpr std::size_t kWhite = 4;
// The colour of each slot's corner with the board unturned, slot 0 at the bottom left and the
// others clockwise.
constexpr std::array<std::size_t, 4> kSlotColour = {0, 1, 2, 3};

// The slot whose path leaves the track for its home column after `cell`; -1 for none.
int slotTurningInAfter(rules::CellId cell) {
    for (int slot = 0; slot < rules::kSlots; ++slot)
        if (rules::pathCell(slot, rules::kHomeStretchStart - 1) == cell)
            return slot;
    return -1;
}

class BoardPicture : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        const auto painted = art::paint("board", GetParam(), GetParam());
        ASSERT_TRUE(painted);
        image = *painted;
    }
    art_probe::Pixel sample(Vec2 point) const { return atDesign(image, kBoard, point); }
    std::size_t kindAt(Vec2 point) const { return nearest(sample(point), kKinds); }
    art::Image image;
};

TEST_P(BoardPicture, EachCornerWearsItsSlotColour) {
    const std::array<std::string, 4> corner = {"bottom left", "top left", "top right",
                                               "bottom right"};
    const std::array<Vec2, 4> insideCorner = {Vec2{-280, -280}, Vec2{-280, 280}, Vec2{280, 280},
                                              Vec2{280, -280}};
    for (int slot = 0; slot < rules::kSlots; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        EXPECT_EQ(kindAt(insideCorner[s]), kSlotColour[s]) << corner[s];
        // The four pawn places of the base, where the geometry seats the pawns, are coloured
        // too, in a white yard.
        for (int pawn = 0; pawn < rules::kPawnsPerSeat; ++pawn)
            EXPECT_EQ(kindAt(geometry::basePosition(slot, pawn)), kSlotColour[s])
                << corner[s] << " pawn " << pawn;
        const Vec2 first = geometry::basePosition(slot, 0);
        const Vec2 last = geometry::basePosition(slot, 3);
        EXPECT_EQ(kindAt({(first.x + last.x) / 2, (first.y + last.y) / 2}), kWhite)
            << corner[s] << " yard";
    }
}

TEST_P(BoardPicture, PlainTrackCellsAreWhiteAndSafeOnesCarryAStar) {
    for (int cell = 0; cell < rules::kTrackCells; ++cell) {
        const auto id = static_cast<rules::CellId>(cell);
        const Vec2 centre = geometry::cellPosition(id);
        const Vec2 corner{centre.x + 15, centre.y + 15};
        if (!rules::isSafeCell(id)) {
            EXPECT_EQ(kindAt(corner), kWhite) << "cell " << cell;
            const auto p = sample(corner);
            EXPECT_GE(std::min({p.r, p.g, p.b}), 250) << "cell " << cell;
            // The last cell before a home column points into it, in that slot's colour.
            const int turningIn = slotTurningInAfter(id);
            EXPECT_EQ(kindAt(centre),
                      turningIn < 0 ? kWhite : kSlotColour[static_cast<std::size_t>(turningIn)])
                << "cell " << cell;
        } else if (cell % rules::kSlotSpacing == 0) {
            // A start cell: its slot's colour round a white star.
            EXPECT_EQ(kindAt(centre), kWhite) << "cell " << cell;
            EXPECT_EQ(kindAt(corner),
                      kSlotColour[static_cast<std::size_t>(cell / rules::kSlotSpacing)])
                << "cell " << cell;
        } else {
            // A star cell: a grey star on white.
            const auto p = sample(centre);
            EXPECT_LT(p.r, 225) << "cell " << cell;
            EXPECT_NEAR(p.r, p.b, 24) << "cell " << cell;
            EXPECT_EQ(kindAt(corner), kWhite) << "cell " << cell;
        }
    }
}

TEST_P(BoardPicture, HomeColumnsAndTheMiddleTakeTheirSlotColour) {
    for (int slot = 0; slot < rules::kSlots; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        for (int k = 0; k < rules::kHomeColumnCells; ++k)
            EXPECT_EQ(kindAt(geometry::cellPosition(rules::homeColumnCell(slot, k))),
                      kSlotColour[s])
                << "slot " << slot << " column cell " << k;
        const Vec2 home = geometry::cellPosition(rules::homeCell(slot));
        EXPECT_EQ(kindAt({home.x * 1.2f, home.y * 1.2f}), kSlotColour[s])
            << "slot " << slot << " home";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoardPicture, ::testing::Values(300, 600, 1200));

} // namespace
