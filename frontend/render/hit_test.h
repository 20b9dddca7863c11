#pragma once

#include "frontend/viewport.h"

#include "engine/app.h"
#include "engine/element.h"
#include "engine/types.h"

// Which element a tap reaches.
namespace frontend {

// The element whose button, toggle or input field a tap at window pixel `pixel` uses, or
// nothing. The tap lands on the topmost active element drawn under it (a picture, a text or a
// control); the control is that element's or its nearest ancestor's. A control that cannot
// be used now, or a picture with no control, keeps the tap from what lies beneath, unless the
// picture is set not interactable. A button with a reach takes taps near it too: the nearest
// usable one whose reach holds the point wins, unless something else that takes the tap is
// drawn over it there. Taps on the bars around the design space reach nothing.
engine::Element* elementAt(engine::App& app, const Viewport& viewport, engine::Vec2 pixel);

} // namespace frontend
