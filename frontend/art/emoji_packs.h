#pragma once

#include "frontend/art/canvas.h"

// The six emoji packs; each draws its emoji `which` (0 to 11) on a 100-unit square.
namespace art {

void paintClassicEmoji(Canvas& canvas, int which);  // yellow faces
void paintAnimalEmoji(Canvas& canvas, int which);   // animal faces
void paintLoveEmoji(Canvas& canvas, int which);     // hearts and love
void paintPartyEmoji(Canvas& canvas, int which);    // party and winning
void paintAttitudeEmoji(Canvas& canvas, int which); // angry, cool and spooky
void paintFoodEmoji(Canvas& canvas, int which);     // food and drink

} // namespace art
