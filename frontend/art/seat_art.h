#pragma once

#include "frontend/art/canvas.h"

// A player's seat: the portrait and its frame, the turn clock, the marks of place and state.
namespace art {

// Portrait `which` (0 to 3).
void paintAvatar(Canvas& canvas, int which);
void paintAvatarFrame(Canvas& canvas);
void paintTimerRing(Canvas& canvas);
void paintCrown(Canvas& canvas);
// The medal of place `place` (1 to 4).
void paintBadge(Canvas& canvas, int place);
void paintPlayerLeft(Canvas& canvas);
void paintHomeLock(Canvas& canvas);
void paintChatBubble(Canvas& canvas);

} // namespace art
