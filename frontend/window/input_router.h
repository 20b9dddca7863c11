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
// press anywhere else takes the keyboard from it; typed text, backspace and return go to the
// field that has the keyboard.
class InputRouter {
  public:
    void press(engine::App& app, const Viewport& viewport, engine::Vec2 pixel);
    void release(engine::App& app, const Viewport& viewport, engine::Vec2 pixel);
    void type(engine::App& app, std::string_view text);
    void backspace(engine::App& app);
    void submit(engine::App& app);

    // A shown input field has the keyboard.
    bool editing() const;

  private:
    void endEditing();

    engine::Ref<engine::Element> pressed_;
    engine::Ref<engine::InputField> field_;
};

} // namespace frontend
