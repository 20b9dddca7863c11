#pragma once

#include "frontend/art/canvas.h"

// Windows, controls and counters. They leave the middle free for the text drawn over them.
namespace art {

void paintWindow(Canvas& canvas);
void paintRowHighlight(Canvas& canvas);
void paintPrizeFirst(Canvas& canvas);
void paintPrizeSecond(Canvas& canvas);
void paintPrizeBox(Canvas& canvas);
void paintButton(Canvas& canvas);
void paintInputField(Canvas& canvas);
void paintToggle(Canvas& canvas);
void paintToggleSelected(Canvas& canvas);
void paintSearching(Canvas& canvas);
void paintCodePanel(Canvas& canvas);
void paintCoinCounter(Canvas& canvas);
void paintGameTitle(Canvas& canvas);

} // namespace art
