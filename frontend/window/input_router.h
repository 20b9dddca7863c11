#pragma once

#include "frontend/viewport.h"

#include "engine/app.h"
#include "engine/element.h"
#include "engine/lifetime.h"
#include "engine/widgets.h"

#include <string_view>

namespace frontend {

// Hands the player's taps and keys to the App's controls: a tap (press and release on the same
// control) clicks a button or a toggle, a press on an input field gives it the keyboard, a
// press anywhere else takes the keyboard from it; typed text and backspace go to the field that
// has the keyboard. Tab, Return and Escape go to the window (Form) of that field, or else to
// the topmost window shown: Tab gives the keyboard to its next field, Return ends the editing
// and presses its submit button, Escape ends it and presses its close button.
class InputRouter {
  public:
    void press(engine::App& app, const Viewport& viewport, engine::Vec2 pixel);
    void release(engine::App& app, const Viewport& viewport, engine::Vec2 pixel);
    void type(engine::App& app, std::string_view text);
    void backspace(engine::App& app);
    void tab(engine::App& app);
    void submit(engine::App& app);
    void escape(engine::App& app);

    // A shown input field has the keyboard.
    bool editing() const;

  private:
    void endEditing();
    engine::Form* activeForm(engine::App& app) const;

    engine::Ref<engine::Element> pressed_;
    engine::Ref<engine::InputField> field_;
};

} // namespace frontend
