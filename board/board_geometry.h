#pragma once

#include "board/rules_types.h"

#include "engine/types.h"

// Where the cells and bases of the standard board lie. The board is a 15 x 15 grid shaped as a
// cross with a 6 x 6 base in each corner; positions are in board units with the origin at the
// board's centre, x to the right and y upwards. Play runs clockwise on screen. Slot 0's base is
// the bottom-left corner, then clockwise: slot 1 top-left, slot 2 top-right, slot 3
// bottom-right. Each slot's cells are slot 0's turned clockwise by a quarter turn per slot.
namespace geometry {

constexpr int kGridSize = 15;
constexpr float kCellSize = 40;
constexpr float kBoardSize = kGridSize * kCellSize;
// Width over which several pawns on one cell are spread, and the drawn size of a pawn.
constexpr float kPawnSpread = 20;
constexpr float kPawnSize = 28;
// The ring round a pawn that may move, drawn well beyond the pawn so that it shows at a glance.
constexpr float kPawnHighlightSize = 60;
// A tap this far from a pawn's centre, across and up, still reaches it (the nearest movable
// pawn wins): a 72-unit square, 45 x 45 pixels in the default 450 x 800 window.
constexpr float kPawnReach = 36;
static_assert(kPawnSpread <= kCellSize, "pawns spread on a cell must stay inside it");

// A square of the grid: column from the left, row from the bottom, both 0 to 14.
struct GridCell {
    int col = 0;
    int row = 0;
    friend constexpr bool operator==(GridCell, GridCell) = default;
};

// `cell` must be below rules::kCellCount.
GridCell cellGrid(rules::CellId cell);
engine::Vec2 gridPosition(GridCell square);
engine::Vec2 cellPosition(rules::CellId cell);

// The place of pawn `pawnIndex` (0 to 3) in the base of `slot` (0 to 3).
engine::Vec2 basePosition(int slot, int pawnIndex);

} // namespace geometry
