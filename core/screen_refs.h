#pragma once

#include "engine/element.h"
#include "engine/lifetime.h"
#include "engine/widgets.h"

#include <string>

// Screen controllers hold the elements of their layout as weak references: an element the
// layout left out, or one already gone with its scene (or a test without one), is skipped.
namespace screen_refs {

using ElementRef = engine::Ref<engine::Element>;
using FieldRef = engine::Ref<engine::InputField>;

inline void setShown(const ElementRef& element, bool shown) {
    if (engine::Element* alive = element.get())
        alive->SetActive(shown);
}

inline void setText(const ElementRef& element, std::string text) {
    if (engine::Element* alive = element.get())
        alive->setText(std::move(text));
}

// Sets the text and shows the element.
inline void showText(const ElementRef& element, std::string text) {
    if (engine::Element* alive = element.get()) {
        alive->setText(std::move(text));
        alive->SetActive(true);
    }
}

inline void setPicture(const ElementRef& element, std::string picture) {
    if (engine::Element* alive = element.get())
        alive->setPicture(std::move(picture));
}

// A control that can be pressed, or greyed out.
inline void setUsable(const ElementRef& element, bool usable) {
    if (engine::Element* alive = element.get())
        alive->setInteractable(usable);
}

inline std::string textOf(const FieldRef& field) {
    const engine::InputField* alive = field.get();
    return alive ? alive->text() : std::string();
}

inline void setFieldText(const FieldRef& field, std::string text) {
    if (engine::InputField* alive = field.get())
        alive->setText(std::move(text));
}

} // namespace screen_refs
