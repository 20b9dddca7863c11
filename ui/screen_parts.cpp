/*
 * Each function resolves its reference at the moment of the call and uses the pointer only within
 * it, so callers can pass references they have held for long without testing them first.
 */
#include "ui/screen_parts.h"

namespace screen_parts {

void setShown(const ElementRef& element, bool shown) {
    if (engine::Element* alive = element.get())
        alive->SetActive(shown);
}

void setText(const ElementRef& element, std::string text) {
    if (engine::Element* alive = element.get())
        alive->setText(std::move(text));
}

void setPicture(const ElementRef& element, std::string picture) {
    if (engine::Element* alive = element.get())
        alive->setPicture(std::move(picture));
}

void setUsable(const ElementRef& element, bool usable) {
    if (engine::Element* alive = element.get())
        alive->setInteractable(usable);
}

} // namespace screen_parts
