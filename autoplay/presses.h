#pragma once

#include "engine/element.h"
#include "engine/widgets.h"

// What the players of autoplay/ look at and press, found by the names the scenes give.
namespace autoplay {

// A person's delay before a step, in seconds of game time.
inline constexpr double kReactMin = 0.4;
inline constexpr double kReactMax = 1.2;

// The element `name` somewhere inside the element `screen` of the running App.
engine::Element* within(const char* screen, const char* name);
// Whether the element `name` of the running App is on screen.
bool shown(const char* name);
// The button `name` inside `screen` when a person could press it now.
engine::Button* usable(const char* screen, const char* name);
// Presses it if a person still could: the screen may have changed during the delay.
void press(const char* screen, const char* name);

} // namespace autoplay
