#pragma once

#include "frontend/art/canvas.h"

// Full-screen backgrounds, one look per screen.
namespace art {

void paintLoginBackground(Canvas& canvas);
void paintSplashBackground(Canvas& canvas);
void paintMenuBackground(Canvas& canvas);
void paintTablesBackground(Canvas& canvas);
void paintMatchmakingBackground(Canvas& canvas);

} // namespace art
