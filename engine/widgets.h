#pragma once

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/event.h"
#include "engine/lifetime.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A clickable element. Click() is what a tap on it does: nothing unless the element is active,
// interactable and the button enabled.
class Button : public Behaviour {
  public:
    Event<> onClick;
    // Small buttons set close together (the pawns on a board) may be tapped beside them: a tap
    // within this many design units of the centre, across and up, reaches the nearest usable
    // button with a reach. 0: only the button's own box.
    float reach = 0;
    // Played at each click that goes through, before the handlers: they may hide the button or
    // replace the scene, the sound carries on.
    Ref<AudioSource> clickSound;
    bool canBeClicked() const;
    bool Click();
};

class Element;

class Toggle : public Behaviour {
  public:
    Event<bool> onValueChanged;
    // Shown exactly while the toggle is on (a check mark, a highlight), when there is one.
    Ref<Element> graphic;
    bool isOn() const { return isOn_; }
    // Sets the state and tells the handlers when it changed.
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    // A tap: flips the state when the toggle can be used.
    bool Click();

  private:
    bool isOn_ = false;
};

// A one-line text field. Typed text is bounded by `characterLimit` (at most kMaxLength) and,
// by its content type, restricted to what the field accepts.
class InputField : public Behaviour {
  public:
    enum class ContentType { Standard, Password, EmailAddress, IntegerNumber };
    static constexpr std::size_t kMaxLength = 256;

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    ContentType contentType = ContentType::Standard;
    std::size_t characterLimit = 0; // 0: only kMaxLength applies

    const std::string& text() const { return text_; }
    // Replaces the text (cut to the limits); tells onValueChanged when it changed.
    void setText(std::string text);
    bool focused() const { return focused_; }
    void Focus();
    // Keyboard input while focused: text typed, one character erased, editing ended.
    void TypeText(std::string_view typed);
    void Backspace();
    void Submit();

  private:
    std::size_t limit() const;
    bool accepts(char32_t codePoint) const;

    std::string text_;
    bool focused_ = false;
};

// A window of fields for the keyboard: the order in which Tab moves between its fields, the
// button Return presses (the window's, or one of the field's own) and the one Escape presses.
class Form : public Behaviour {
  public:
    struct Entry {
        Ref<InputField> field;
        Ref<Button> submit; // none: the window's
    };
    std::vector<Entry> fields; // in Tab order
    Ref<Button> submitButton;
    Ref<Button> closeButton;

    void addField(InputField& field, Button* submit = nullptr);
    // The usable field after `current` in Tab order, round to the first; the first usable one
    // when `current` is none of them; nothing when none is usable.
    InputField* fieldAfter(const InputField* current) const;
    // Presses `current`'s own submit button, else the window's. False when it cannot be pressed.
    bool Submit(const InputField* current);
    bool Close();
};

} // namespace engine
