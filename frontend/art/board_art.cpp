/*
 * Paints the game board in its unturned position, taking the places of cells and pawns from the
 * geometry code and the numbering of cells from the rules. A grey cross goes down first and the
 * coloured bases fill the corners. The track and home column cells are then laid slightly smaller
 * than their pitch, so that the grey left between them forms the grid. Arrows, the middle and the
 * frame follow, each over the edges of what came before.
 */
#include "frontend/art/board_art.h"

#include "frontend/art/motifs.h"

#include "board/board_geometry.h"
#include "board/rules_types.h"

namespace art {

namespace {

using namespace palette;

constexpr float kHalf = geometry::kBoardSize / 2;
constexpr float kCell = geometry::kCellSize;
constexpr float kCorner = 12;
// Half the width of the grey lines between cells.
constexpr float kLine = 1.25f;
constexpr Color kLineColour = hex(0xaeb6c4);
constexpr Color kStarColour = hex(0xb4bcc8);

const Box kBoardBox{{0, 0}, {kHalf, kHalf}, kCorner};

// The average of the slot's pawn places. The whole base is built round it, so those places must
// stay symmetrical about the middle of their 6 x 6 corner, or the coloured square shifts with
// them.
Vec2 baseCentre(int slot) {
    Vec2 sum;
    for (int i = 0; i < rules::kPawnsPerSeat; ++i)
        sum = sum + geometry::basePosition(slot, i);
    return sum * (1.0f / rules::kPawnsPerSeat);
}

void base(Canvas& canvas, int slot) {
    const Color colour = kSlotColours[static_cast<std::size_t>(slot)];
    const Vec2 centre = baseCentre(slot);
    const float side = 6 * kCell;
    // The base fills its 6 x 6 corner; the board's rounded corner trims it.
    const Box square{centre, {side / 2, side / 2}, 0};
    // The square's corners are 0.71 of a side from its centre, just within the 0.75 reach, so the
    // shading deepens all the way out to them.
    canvas.fill(intersect(square, kBoardBox),
                Paint::radial(centre, side * 0.75f, lighter(colour, 0.22f), darker(colour, 0.12f)));
    const Box yard{centre, {side * 0.36f, side * 0.36f}, 22};
    dropShadow(canvas, yard, {0, -3}, 6, 0.3f);
    outlined(
        canvas, yard,
        Paint::vertical(centre.y + side * 0.36f, kWhite, centre.y - side * 0.36f, hex(0xe9edf3)),
        darker(colour, 0.3f), 2);
    for (int i = 0; i < rules::kPawnsPerSeat; ++i) {
        const Vec2 spot = geometry::basePosition(slot, i);
        // Each spot is a stack of shrinking discs: a shadow, a dark rim showing from 16.5 to 19
        // units, a face lit from the upper left, and a blurred hollow in the middle.
        canvas.fill(Circle{spot + Vec2{0, -1.5f}, 20}, hex(0x000000, 0.18f), 3);
        canvas.fill(Circle{spot, 19}, darker(colour, 0.25f));
        canvas.fill(Circle{spot, 16.5f},
                    Paint::radial(spot + Vec2{-4, 5}, 20, lighter(colour, 0.35f), colour));
        canvas.fill(Circle{spot, 9}, hex(0x000000, 0.12f), 4);
    }
}

// The slot whose colour `cell` wears: its start cell or its home column; -1 for a plain cell.
int colourSlot(rules::CellId cell) {
    // Home column cells are tested first, because their numbers may also be multiples of the slot
    // spacing. They are numbered column after column in slot order, so the division gives the
    // slot.
    if (cell >= rules::kFirstHomeColumnCell)
        return (cell - rules::kFirstHomeColumnCell) / rules::kHomeColumnCells;
    // Cell 0 belongs to slot 0, cell kSlotSpacing to slot 1, and so on round the track.
    if (cell % rules::kSlotSpacing == 0)
        return cell / rules::kSlotSpacing;
    return -1;
}

void trackCell(Canvas& canvas, rules::CellId cell) {
    const Vec2 centre = geometry::cellPosition(cell);
    // Each cell is kLine short on every side, so two neighbours leave a grey gap of 2.5 units.
    const Box square{centre, {kCell / 2 - kLine, kCell / 2 - kLine}, 2};
    const int slot = colourSlot(cell);
    if (slot < 0) {
        canvas.fill(square, kWhite);
    } else {
        const Color colour = kSlotColours[static_cast<std::size_t>(slot)];
        canvas.fill(square, Paint::vertical(centre.y + kCell / 2, lighter(colour, 0.15f),
                                            centre.y - kCell / 2, darker(colour, 0.08f)));
    }
    // The second test keeps stars off the home columns even where the rules count those cells as
    // safe.
    if (!rules::isSafeCell(cell) || cell >= rules::kTrackCells)
        return;
    // Safe track cells carry a star: white on the coloured start cells, grey on the others.
    const Polygon mark = star(centre, 15, 6.5f, 5);
    if (slot >= 0) {
        outlined(canvas, mark, kWhite, darker(kSlotColours[static_cast<std::size_t>(slot)], 0.3f),
                 1.2f);
    } else {
        outlined(canvas, mark, kStarColour, hex(0x8a94a3), 1.2f);
    }
}

// An arrow on the cell before each home column, in the colour of the slot that turns in there.
void homeArrow(Canvas& canvas, int slot) {
    // rules::trackCell turns a slot's own step count into a cell of the shared track; the painting
    // function above has the same name but is not the one meant.
    const Vec2 from = geometry::cellPosition(rules::trackCell(slot, rules::kTrackCells - 2));
    const Vec2 to = geometry::cellPosition(rules::homeColumnCell(slot, 0));
    // The two cells are neighbours, one kCell apart, so dividing by kCell gives a unit vector. If
    // they were further apart, the arrow would stretch.
    const Vec2 along = (to - from) * (1.0f / kCell);
    const Vec2 across{-along.y, along.x};
    // Tip and tail lie 12 units either side of the cell's centre. The barbs, 11 to each side, sit
    // 3 units behind the point where the shaft meets the head, which sweeps them back.
    const Polygon arrow({from + along * 12, from - along * 4 + across * 11,
                         from - along * 1 + across * 4, from - along * 12 + across * 4,
                         from - along * 12 - across * 4, from - along * 1 - across * 4,
                         from - along * 4 - across * 11});
    outlined(canvas, arrow, kSlotColours[static_cast<std::size_t>(slot)],
             darker(kSlotColours[static_cast<std::size_t>(slot)], 0.35f), 1);
}

// The middle: a triangle per slot pointing out to its home column.
void centre(Canvas& canvas) {
    // The middle is three cells wide, less a line's half-width on each side to keep a grey border.
    const float h = 1.5f * kCell - kLine;
    for (int slot = 0; slot < rules::kSlots; ++slot) {
        const Vec2 home = geometry::cellPosition(rules::homeCell(slot));
        // Only the direction of the home position is used, so it must not be the origin, where the
        // length is 0.
        const Vec2 out = home * (1.0f / length(home));
        const Vec2 across{-out.y, out.x};
        const Color colour = kSlotColours[static_cast<std::size_t>(slot)];
        // For a home straight above, `out` is {0, 1} and the corners are {-h, h} and {h, h}. Four
        // such triangles fill the square, and the white spokes of h * 1.414 run to its corners
        // over their seams.
        const Polygon triangle({{0, 0}, (out + across) * h, (out - across) * h});
        canvas.fill(triangle,
                    Paint::linear({0, 0}, darker(colour, 0.2f), out * h, lighter(colour, 0.18f)));
    }
    for (int corner = 0; corner < 4; ++corner)
        canvas.fill(
            Line{{0, 0}, polar(45.0f + 90.0f * static_cast<float>(corner), h * 1.414f), 1.6f},
            hex(0xffffff, 0.85f));
    canvas.fill(Circle{{0, 0}, 14}, hex(0x000000, 0.25f), 6);
    canvas.fill(Circle{{0, 0}, 11}, Paint::radial({-3, 4}, 14, kGoldLight, kGoldDark));
    canvas.fill(star({0, 0}, 8, 3.5f, 5), hex(0xfffbe6));
}

} // namespace

void paintBoard(Canvas& canvas) {
    // The grid lines are the cross of the track showing between its cells.
    const float arm = 1.5f * kCell;
    canvas.fill(intersect(kBoardBox, Box{{0, 0}, {arm, kHalf}, 0}), kLineColour);
    canvas.fill(intersect(kBoardBox, Box{{0, 0}, {kHalf, arm}, 0}), kLineColour);
    for (int slot = 0; slot < rules::kSlots; ++slot)
        base(canvas, slot);
    // Stops before the home cells, which centre() paints as triangles.
    for (int cell = 0; cell < rules::kFirstHomeCell; ++cell)
        trackCell(canvas, static_cast<rules::CellId>(cell));
    for (int slot = 0; slot < rules::kSlots; ++slot)
        homeArrow(canvas, slot);
    centre(canvas);
    // The inner corner radius shrinks by the same 3 units as the sides, which keeps the frame
    // equally wide round the corners. Drawn last, it covers the ragged outer ends of cells and
    // bases.
    canvas.fill(cut(kBoardBox, Box{{0, 0}, {kHalf - 3, kHalf - 3}, kCorner - 3}), hex(0x2c3350));
}

} // namespace art
