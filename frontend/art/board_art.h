#pragma once

#include "frontend/art/canvas.h"

namespace art {

// The board unturned, on a canvas of the board's own 600 x 600 units.
void paintBoard(Canvas& canvas);

} // namespace art
