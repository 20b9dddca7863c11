#pragma once

#include "frontend/art/canvas.h"

#include <vector>

// The pieces on and beside the board: pawns and dice. The pawns and the dice pad are white and
// greys, tinted by their element's colour.
namespace art {

void paintPawn(Canvas& canvas);
void paintPawnDouble(Canvas& canvas);
void paintPawnHighlight(Canvas& canvas);
// The face showing `pips` (1 to 6).
void paintDiceFace(Canvas& canvas, int pips);
void paintDiceBackground(Canvas& canvas);
void paintDiceArrow(Canvas& canvas);
void paintDiceShade(Canvas& canvas);

// Where the pips of a face showing `pips` (1 to 6) lie, in pip spacings from its middle.
const std::vector<Vec2>& pipLayout(int pips);

} // namespace art
