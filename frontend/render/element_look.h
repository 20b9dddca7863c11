#pragma once

#include "engine/element.h"

#include <string>

// What an element shows of itself, read from its fields and its widgets: the picture, the
// text, and whether it takes taps or is drawn greyed out.
namespace frontend {

// The element's picture; a tappable text with no picture of its own is drawn on a button.
std::string pictureShown(const engine::Element& element);

// The element's text; an input field shows what was typed, masked when it is a password.
std::string textShown(const engine::Element& element);

bool isInputField(const engine::Element& element);

// The element carries a button, toggle or input field.
bool hasControl(const engine::Element& element);

// The element carries a control that would act on a tap now.
bool takesTaps(const engine::Element& element);

// A control that cannot be used now; a toggle that is off.
bool greyedOut(const engine::Element& element);
bool toggleOff(const engine::Element& element);

} // namespace frontend
