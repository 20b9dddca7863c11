#pragma once

#include "engine/element.h"
#include "engine/lifetime.h"

#include <string>

// The screens' small changes to elements of the layout. An element the layout left out, or one
// already gone with its scene, is skipped.
namespace screen_parts {

using ElementRef = engine::Ref<engine::Element>;

void setShown(const ElementRef& element, bool shown);
void setText(const ElementRef& element, std::string text);
void setPicture(const ElementRef& element, std::string picture);
// A control that can be pressed, or greyed out.
void setUsable(const ElementRef& element, bool usable);

} // namespace screen_parts
