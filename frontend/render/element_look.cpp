/*
 * Works out from an element's fields and widgets what it shows and whether it can be used. usable
 * judges a single control, takesTaps asks it about a button, a toggle and an input field, and
 * greyedOut sets that answer against hasControl. The functions only read the element, so they need
 * no order of calls.
 */
#include "frontend/render/element_look.h"

#include "frontend/render/text_metrics.h"

#include "engine/widgets.h"

namespace frontend {

namespace {

// Shown in place of each character of a password.
constexpr const char* kMask = "\u2022";

bool usable(const engine::Behaviour* control) {
    return control && control->isActiveAndEnabled() && control->element().interactable();
}

} // namespace

std::string pictureShown(const engine::Element& element) {
    if (!element.picture().empty())
        return element.picture();
    if (!element.text().empty() && element.get<engine::Button>())
        return "button";
    return {};
}

std::string textShown(const engine::Element& element) {
    const auto* field = element.get<engine::InputField>();
    if (!field)
        return element.text();
    if (field->contentType != engine::InputField::ContentType::Password)
        return field->text();
    std::string masked;
    // Counts code points, not bytes, so a two-byte letter such as "é" adds one mark.
    for (std::size_t i = codePointCount(field->text()); i > 0; --i)
        masked += kMask;
    return masked;
}

bool isInputField(const engine::Element& element) {
    return element.get<engine::InputField>() != nullptr;
}

bool hasControl(const engine::Element& element) {
    return element.get<engine::Button>() || element.get<engine::Toggle>() ||
           element.get<engine::InputField>();
}

// One usable control is enough: a disabled button beside an enabled toggle still takes taps.
bool takesTaps(const engine::Element& element) {
    return usable(element.get<engine::Button>()) || usable(element.get<engine::Toggle>()) ||
           usable(element.get<engine::InputField>());
}

// Without hasControl, a plain picture, which takes no taps either, would count as greyed out.
bool greyedOut(const engine::Element& element) {
    return hasControl(element) && !takesTaps(element);
}

bool toggleOff(const engine::Element& element) {
    const auto* toggle = element.get<engine::Toggle>();
    return toggle && !toggle->isOn();
}

} // namespace frontend
