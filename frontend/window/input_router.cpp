#include "frontend/window/input_router.h"

#include "frontend/render/hit_test.h"

namespace frontend {

void InputRouter::press(engine::App& app, const Viewport& viewport, engine::Vec2 pixel) {
    engine::App::Scope scope(app);
    engine::Element* target = elementAt(app, viewport, pixel);
    pressed_ = target;
    auto* field = target ? target->get<engine::InputField>() : nullptr;
    if (field_.get() != field)
        endEditing();
    if (field) {
        field->Focus();
        field_ = field;
    }
}

void InputRouter::release(engine::App& app, const Viewport& viewport, engine::Vec2 pixel) {
    engine::App::Scope scope(app);
    engine::Element* target = elementAt(app, viewport, pixel);
    const bool tapped = target && target == pressed_.get();
    pressed_ = {};
    if (!tapped)
        return;
    if (auto* button = target->get<engine::Button>())
        button->Click();
    else if (auto* toggle = target->get<engine::Toggle>())
        toggle->Click();
}

void InputRouter::type(engine::App& app, std::string_view text) {
    engine::App::Scope scope(app);
    if (auto* field = field_.get())
        field->TypeText(text);
}

void InputRouter::backspace(engine::App& app) {
    engine::App::Scope scope(app);
    if (auto* field = field_.get())
        field->Backspace();
}

void InputRouter::submit(engine::App& app) {
    engine::App::Scope scope(app);
    endEditing();
}

bool InputRouter::editing() const {
    const auto* field = field_.get();
    return field && field->focused() && field->isActiveAndEnabled();
}

void InputRouter::endEditing() {
    if (auto* field = field_.get())
        field->Submit();
    field_ = {};
}

} // namespace frontend
