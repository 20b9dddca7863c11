/*
 * Turns pointer and key events into calls on the scene's controls, remembering between events
 * which element was pressed and which field is being edited. Each handler opens an App scope
 * before touching the scene. Whenever editing ends, the field is submitted first and then
 * forgotten, so handlers that need the field or its form look them up beforehand.
 */
#include "frontend/window/input_router.h"

#include "frontend/render/hit_test.h"
#include "frontend/render/scene_layout.h"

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
    // Cleared before any click, so one press serves at most one release, wherever it lands.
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

void InputRouter::tab(engine::App& app) {
    engine::App::Scope scope(app);
    engine::Form* form = activeForm(app);
    if (!form)
        return;
    engine::InputField* next = form->fieldAfter(editing() ? field_.get() : nullptr);
    // A form whose next field is the one being edited leaves it as it is, without submitting it.
    if (!next || (editing() && next == field_.get()))
        return;
    endEditing();
    next->Focus();
    field_ = next;
}

void InputRouter::submit(engine::App& app) {
    engine::App::Scope scope(app);
    engine::Form* form = activeForm(app);
    // Read before endEditing(), which empties field_; null tells the form that no field was being
    // edited.
    const engine::InputField* field = editing() ? field_.get() : nullptr;
    endEditing();
    if (form)
        form->Submit(field);
}

void InputRouter::escape(engine::App& app) {
    engine::App::Scope scope(app);
    engine::Form* form = activeForm(app);
    endEditing();
    if (form)
        form->Close();
}

// The edited field's nearest active form wins; failing that, the last active one in layout order.
engine::Form* InputRouter::activeForm(engine::App& app) const {
    if (editing())
        for (engine::Element* at = &field_.get()->element(); at; at = at->parent())
            if (auto* form = at->get<engine::Form>(); form && form->isActiveAndEnabled())
                return form;
    engine::Form* topmost = nullptr;
    for (const Placed& placed : layOutScene(app))
        if (auto* form = placed.element->get<engine::Form>(); form && form->isActiveAndEnabled())
            topmost = form;
    return topmost;
}

// field_ can outlive the focus or visibility of its field, so being set is not enough.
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
