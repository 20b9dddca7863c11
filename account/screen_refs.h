#pragma once

#include "engine/element.h"
#include "engine/lifetime.h"
#include "engine/widgets.h"

#include <string>

// The login scene's controllers hold their screen elements as weak references: a window that is
// gone (another scene, or a test without one) is simply left alone.
namespace screen_refs {

inline void setShown(const engine::Ref<engine::Element>& element, bool shown) {
    if (engine::Element* alive = element.get())
        alive->SetActive(shown);
}

inline void showText(const engine::Ref<engine::Element>& element, std::string text) {
    if (engine::Element* alive = element.get()) {
        alive->setText(std::move(text));
        alive->SetActive(true);
    }
}

inline std::string textOf(const engine::Ref<engine::InputField>& field) {
    const engine::InputField* alive = field.get();
    return alive ? alive->text() : std::string();
}

inline void setFieldText(const engine::Ref<engine::InputField>& field, std::string text) {
    if (engine::InputField* alive = field.get())
        alive->setText(std::move(text));
}

} // namespace screen_refs
