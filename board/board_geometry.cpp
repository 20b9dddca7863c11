#include "board/board_geometry.h"

#include <array>
#include <cassert>

namespace geometry {

namespace {

constexpr int kCentre = kGridSize / 2;

// Slot 0's thirteen track cells, from its start cell on the bottom arm's left column (next to
// its base) up to the corner, out along the left arm's lower row, and round the arm's end.
constexpr std::array<GridCell, rules::kSlotSpacing> kSlot0Track{{
    {6, 1},
    {6, 2},
    {6, 3},
    {6, 4},
    {6, 5},
    {5, 6},
    {4, 6},
    {3, 6},
    {2, 6},
    {1, 6},
    {0, 6},
    {0, 7},
    {0, 8},
}};
// Slot 0's path ends on the bottom arm: the home column runs up its middle column from the
// arm's end cell (track cell 50) to the home cell at the bottom of the centre.
constexpr GridCell kSlot0HomeColumnStart{7, 1};
constexpr GridCell kSlot0Home{7, 6};

// The four places in slot 0's base: a square of one cell's side round the corner's centre.
constexpr std::array<engine::Vec2, rules::kPawnsPerSeat> kSlot0Base{{
    {-220, -140},
    {-140, -140},
    {-220, -220},
    {-140, -220},
}};

// A clockwise quarter turn about the centre, as many times as the slot number.
GridCell turn(GridCell square, int slot) {
    for (int i = 0; i < slot; ++i)
        square = {square.row, 2 * kCentre - square.col};
    return square;
}

engine::Vec2 turn(engine::Vec2 position, int slot) {
    for (int i = 0; i < slot; ++i)
        position = {position.y, -position.x};
    return position;
}

} // namespace

GridCell cellGrid(rules::CellId cell) {
    assert(cell < rules::kCellCount);
    if (cell < rules::kTrackCells)
        return turn(kSlot0Track[cell % rules::kSlotSpacing], cell / rules::kSlotSpacing);
    if (cell < rules::kFirstHomeCell) {
        const int slot = (cell - rules::kFirstHomeColumnCell) / rules::kHomeColumnCells;
        const int k = (cell - rules::kFirstHomeColumnCell) % rules::kHomeColumnCells;
        return turn(GridCell{kSlot0HomeColumnStart.col, kSlot0HomeColumnStart.row + k}, slot);
    }
    return turn(kSlot0Home, cell - rules::kFirstHomeCell);
}

engine::Vec2 gridPosition(GridCell square) {
    return {static_cast<float>(square.col - kCentre) * kCellSize,
            static_cast<float>(square.row - kCentre) * kCellSize};
}

engine::Vec2 cellPosition(rules::CellId cell) {
    return gridPosition(cellGrid(cell));
}

engine::Vec2 basePosition(int slot, int pawnIndex) {
    assert(slot >= 0 && slot < rules::kSlots);
    assert(pawnIndex >= 0 && pawnIndex < rules::kPawnsPerSeat);
    return turn(kSlot0Base[pawnIndex], slot);
}

} // namespace geometry
