/*
 * Checks that the cell numbers of the rules and the squares drawn on the grid describe one and the
 * same cross-shaped board. The tests ask the rules for a cell by slot and path index, turn it into
 * a column and row with cellGrid, and compare those with plain grid arithmetic done here. Small
 * helpers supply that arithmetic: membership of the cross, the base corners, the inner corners and
 * a distance counted in steps from the centre. The tests share no changing state, so their order
 * does not matter.
 */
#include "board/board_geometry.h"
#include "board/rules_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

namespace {

using geometry::cellGrid;
using geometry::GridCell;
using rules::CellId;

constexpr int kCentre = 7;

bool inCross(GridCell square) {
    const bool inGrid = square.col >= 0 && square.col < geometry::kGridSize && square.row >= 0 &&
                        square.row < geometry::kGridSize;
    // One coordinate between 6 and 8 is enough: (6, 1) lies in the lower arm and (7, 7) in the
    // centre, while (5, 5) has neither and belongs to a base.
    const bool inArmOrCentre =
        (square.col >= 6 && square.col <= 8) || (square.row >= 6 && square.row <= 8);
    return inGrid && inArmOrCentre;
}

// Columns and rows of each slot's 6 x 6 base corner, clockwise from the bottom left.
struct Corner {
    int firstCol;
    int firstRow;
    bool contains(GridCell square) const {
        return square.col >= firstCol && square.col < firstCol + 6 && square.row >= firstRow &&
               square.row < firstRow + 6;
    }
};
constexpr Corner kCorners[rules::kSlots] = {{0, 0}, {0, 9}, {9, 9}, {9, 0}};

// The squares at which the cross turns: a diagonal step of the track goes round one of them.
bool turnsRoundInnerCorner(GridCell a, GridCell b) {
    for (GridCell corner : {GridCell{5, 5}, GridCell{5, 9}, GridCell{9, 9}, GridCell{9, 5}}) {
        // Touching means sharing a side. The step from (6, 5) to (5, 6) goes round (5, 5), since
        // both squares are one step from it.
        const auto touches = [corner](GridCell s) {
            return std::abs(s.col - corner.col) + std::abs(s.row - corner.row) == 1;
        };
        if (touches(a) && touches(b))
            return true;
    }
    return false;
}

// Counts steps along columns and rows, not a straight line, so (6, 1) is 1 + 6 = 7 away.
int distanceFromCentre(GridCell square) {
    return std::abs(square.col - kCentre) + std::abs(square.row - kCentre);
}

TEST(GeometryTest, EveryPathStepsBetweenNeighbouringSquares) {
    int diagonalSteps = 0;
    for (int slot = 0; slot < rules::kSlots; ++slot)
        for (int i = 0; i + 1 < rules::kPathLength; ++i) {
            const GridCell a = cellGrid(rules::pathCell(slot, i));
            const GridCell b = cellGrid(rules::pathCell(slot, i + 1));
            const int dc = std::abs(a.col - b.col);
            const int dr = std::abs(a.row - b.row);
            const bool orthogonal = dc + dr == 1;
            const bool diagonal = dc == 1 && dr == 1;
            EXPECT_TRUE(orthogonal || (diagonal && turnsRoundInnerCorner(a, b)))
                << "slot " << slot << " step " << i << " to " << i + 1;
            // Counted for slot 0 alone, as the other slots pass the same corners and would
            // multiply the total.
            if (diagonal && i < rules::kHomeStretchStart && slot == 0)
                ++diagonalSteps;
        }
    EXPECT_EQ(diagonalSteps, 4) << "one diagonal step at each inner corner of the cross";
    // The track is a closed loop.
    const GridCell last = cellGrid(rules::trackCell(0, rules::kTrackCells - 1));
    // Slot 0's path turns into its home column before the last track cell, so the loop above does
    // not test this closing step.
    const GridCell first = cellGrid(rules::trackCell(0, 0));
    EXPECT_EQ(std::abs(last.col - first.col) + std::abs(last.row - first.row), 1);
}

TEST(GeometryTest, CellsAreDistinctSquaresOfTheCrossAtTheirPositions) {
    std::set<std::pair<int, int>> squares;
    for (int id = 0; id < rules::kCellCount; ++id) {
        const auto cell = static_cast<CellId>(id);
        const GridCell square = cellGrid(cell);
        EXPECT_TRUE(inCross(square)) << "cell " << id;
        // insert reports false for a square already taken, which would mean two cells drawn on top
        // of each other.
        EXPECT_TRUE(squares.insert({square.col, square.row}).second) << "cell " << id;
        const engine::Vec2 at = geometry::cellPosition(cell);
        // The square's centre is meant: column 0 lies 7 cell sizes left of the origin. The half
        // cell added below brings in the outer edge.
        EXPECT_FLOAT_EQ(at.x, (square.col - kCentre) * geometry::kCellSize) << "cell " << id;
        EXPECT_FLOAT_EQ(at.y, (square.row - kCentre) * geometry::kCellSize) << "cell " << id;
        EXPECT_LE(std::abs(at.x) + geometry::kCellSize / 2, geometry::kBoardSize / 2);
        EXPECT_LE(std::abs(at.y) + geometry::kCellSize / 2, geometry::kBoardSize / 2);
    }
    // Of the cross, only the centre and the four corners of the centre are no cell.
    std::set<std::pair<int, int>> free;
    for (int col = 0; col < geometry::kGridSize; ++col)
        for (int row = 0; row < geometry::kGridSize; ++row)
            if (inCross({col, row}) && !squares.contains({col, row}))
                free.insert({col, row});
    // On a 15 by 15 grid the cross has 225 - 4 * 36 = 81 squares, so these five leave 76 for the
    // cells.
    EXPECT_EQ(free, (std::set<std::pair<int, int>>{{6, 6}, {6, 8}, {7, 7}, {8, 6}, {8, 8}}));
}

TEST(GeometryTest, StartCellsLeaveTheirBaseInTheDirectionOfPlay) {
    const GridCell starts[rules::kSlots] = {{6, 1}, {1, 8}, {8, 13}, {13, 6}};
    for (int slot = 0; slot < rules::kSlots; ++slot) {
        const GridCell start = cellGrid(rules::pathCell(slot, 0));
        EXPECT_EQ(start, starts[slot]) << "slot " << slot;
        bool nextToBase = false;
        for (GridCell n : {GridCell{start.col - 1, start.row}, GridCell{start.col + 1, start.row},
                           GridCell{start.col, start.row - 1}, GridCell{start.col, start.row + 1}})
            nextToBase = nextToBase || kCorners[slot].contains(n);
        EXPECT_TRUE(nextToBase) << "slot " << slot;
        // The first step runs inward, along the base's side.
        EXPECT_LT(distanceFromCentre(cellGrid(rules::pathCell(slot, 1))), distanceFromCentre(start))
            << "slot " << slot;
    }
}

TEST(GeometryTest, HomeColumnRunsInwardAlongTheMiddleOfTheLastArm) {
    for (int slot = 0; slot < rules::kSlots; ++slot) {
        const GridCell armEnd = cellGrid(rules::pathCell(slot, 50));
        // The path ends on the arm it starts on: the arm's middle line, at the board's edge.
        EXPECT_TRUE(armEnd.col == kCentre || armEnd.row == kCentre) << "slot " << slot;
        EXPECT_EQ(distanceFromCentre(armEnd), kCentre) << "slot " << slot;
        // Slots whose arm runs up or down keep the column fixed and vary the row; the others do
        // the reverse.
        const bool vertical = armEnd.col == kCentre;
        for (int k = 0; k < rules::kHomeColumnCells; ++k) {
            const GridCell square = cellGrid(rules::homeColumnCell(slot, k));
            EXPECT_EQ(vertical ? square.col : square.row, kCentre) << "slot " << slot << " " << k;
            // Distances fall by one from 6 at k = 0, so the column's cells follow each other
            // without a gap.
            EXPECT_EQ(distanceFromCentre(square), kCentre - 1 - k) << "slot " << slot << " " << k;
            EXPECT_EQ(rules::pathCell(slot, 51 + k), rules::homeColumnCell(slot, k));
        }
        const GridCell home = cellGrid(rules::homeCell(slot));
        EXPECT_EQ(distanceFromCentre(home), 1) << "the home cell is on the slot's side";
        EXPECT_EQ(vertical ? home.col : home.row, kCentre) << "slot " << slot;
        const GridCell start = cellGrid(rules::pathCell(slot, 0));
        // Distance 1 alone would also fit the square on the far side of the centre, so the side is
        // compared with that of the start cell.
        EXPECT_EQ(vertical ? start.row < kCentre : start.col < kCentre,
                  vertical ? home.row < kCentre : home.col < kCentre)
            << "slot " << slot << ": home lies toward its own arm";
    }
}

TEST(GeometryTest, SafeCellsAreTheStartsStarsAndHomeStretches) {
    const std::set<std::pair<int, int>> safeTrackSquares = {
        {6, 1}, {1, 8},  {8, 13}, {13, 6}, // starts
        {2, 6}, {6, 12}, {12, 8}, {8, 2},  // stars
    };
    for (int id = 0; id < rules::kCellCount; ++id) {
        const auto cell = static_cast<CellId>(id);
        const GridCell square = cellGrid(cell);
        // Ids from kTrackCells on are off the shared track and count as safe without a look at
        // their square.
        const bool expected =
            id >= rules::kTrackCells || safeTrackSquares.contains({square.col, square.row});
        EXPECT_EQ(rules::isSafeCell(cell), expected)
            << "cell " << id << " at " << square.col << "," << square.row;
    }
}

TEST(GeometryTest, BasePlacesLieApartInsideTheirCorner) {
    for (int slot = 0; slot < rules::kSlots; ++slot)
        for (int i = 0; i < rules::kPawnsPerSeat; ++i) {
            const engine::Vec2 place = geometry::basePosition(slot, i);
            const Corner& corner = kCorners[slot];
            const float half = geometry::kPawnSize / 2;
            // Takes off half a cell to get from a square's centre to its edge: column 0 gives -7.5
            // cell sizes.
            const float left = (corner.firstCol - kCentre - 0.5f) * geometry::kCellSize;
            const float bottom = (corner.firstRow - kCentre - 0.5f) * geometry::kCellSize;
            const float side = 6 * geometry::kCellSize;
            EXPECT_GE(place.x - half, left) << slot << " " << i;
            EXPECT_LE(place.x + half, left + side) << slot << " " << i;
            EXPECT_GE(place.y - half, bottom) << slot << " " << i;
            EXPECT_LE(place.y + half, bottom + side) << slot << " " << i;
            for (int j = 0; j < i; ++j) {
                const engine::Vec2 other = geometry::basePosition(slot, j);
                // Centres must be at least one pawn size apart; j < i compares each pair once.
                EXPECT_GE(std::hypot(place.x - other.x, place.y - other.y), geometry::kPawnSize)
                    << slot << " " << i << " " << j;
            }
        }
}

} // namespace
