/*
 * Turns taps and keyboard input into state changes and events on buttons, toggles, text fields and
 * forms. User actions first check that the widget is enabled and interactable, while setters
 * called from code skip that check. Text passes through one UTF-8 decoder, so limits count code
 * points, not bytes. A form owns none of its widgets; it picks the next field or presses a button
 * through references that may be empty.
 */
#include "engine/widgets.h"

#include "engine/element.h"

#include <algorithm>

namespace engine {

namespace {

bool usable(const Behaviour& behaviour) {
    return behaviour.isActiveAndEnabled() && behaviour.element().interactable();
}

// Length in bytes of the UTF-8 sequence that starts with `lead`, 0 when it is no lead byte.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// Splits UTF-8 text into code points; malformed bytes are dropped.
template <typename Visit> void forEachCodePoint(std::string_view text, Visit visit) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = sequenceLength(lead);
        if (length == 0 || i + length > text.size()) {
            ++i;
            continue;
        }
        // The shift leaves the payload bits of the lead byte: for three bytes 0x7F >> 3 is 0x0F.
        // E2 82 AC thus starts as 2, becomes 0x82, then 0x20AC. A single byte is taken whole, as
        // the shift would cut off a bit.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (valid)
            visit(code, text.substr(i, length));
        // After a broken sequence only the lead is skipped, so the byte that broke it is tried as
        // a new lead.
        i += valid ? length : 1;
    }
}

std::size_t codePointCount(std::string_view text) {
    std::size_t count = 0;
    forEachCodePoint(text, [&](char32_t, std::string_view) { ++count; });
    return count;
}

} // namespace

bool Button::canBeClicked() const {
    return usable(*this);
}

bool Button::Click() {
    if (!canBeClicked())
        return false;
    if (AudioSource* sound = clickSound.get())
        sound->PlayOneShot(sound->clip);
    onClick.Invoke();
    return true;
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_)
        return;
    // The state changes before the event, so handlers see the new value from isOn(), and one that
    // sets the same value again ends at the check above.
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    if (Element* shown = graphic.get())
        shown->SetActive(on);
}

bool Toggle::Click() {
    if (!usable(*this))
        return false;
    setIsOn(!isOn_);
    return true;
}

std::size_t InputField::limit() const {
    // Zero and anything above the maximum both give kMaxLength: 1000 becomes 256, while 20 stays
    // 20.
    return characterLimit == 0 || characterLimit > kMaxLength ? kMaxLength : characterLimit;
}

bool InputField::accepts(char32_t code) const {
    // Control characters are refused for every content type, which keeps line breaks and tabs out
    // of the field.
    if (code < 0x20 || code == 0x7F)
        return false;
    switch (contentType) {
    case ContentType::IntegerNumber:
        return code >= '0' && code <= '9';
    case ContentType::EmailAddress:
        return code < 0x80 && code != ' ';
    case ContentType::Standard:
    case ContentType::Password:
        return true;
    }
    return true;
}

void InputField::setText(std::string text) {
    std::string kept;
    std::size_t count = 0;
    forEachCodePoint(text, [&](char32_t code, std::string_view bytes) {
        if (count < limit() && accepts(code)) {
            kept.append(bytes);
            ++count;
        }
    });
    // The filtered text is compared, so input whose characters are all refused raises no event.
    if (kept == text_)
        return;
    text_ = std::move(kept);
    onValueChanged.Invoke(text_);
}

void InputField::Focus() {
    if (usable(*this))
        focused_ = true;
}

void InputField::TypeText(std::string_view typed) {
    if (!focused_ || !usable(*this))
        return;
    // Works on a copy, so setText() can still see the difference from text_ and raise the event
    // once for the whole input.
    std::string next = text_;
    std::size_t count = codePointCount(next);
    forEachCodePoint(typed, [&](char32_t code, std::string_view bytes) {
        if (count < limit() && accepts(code)) {
            next.append(bytes);
            ++count;
        }
    });
    setText(std::move(next));
}

void InputField::Backspace() {
    if (!focused_ || text_.empty())
        return;
    // Steps back over continuation bytes to the start of the last character. For the letter a
    // followed by a three-byte character, cut goes from 3 to 1 and only the a remains.
    std::size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80)
        --cut;
    setText(text_.substr(0, cut));
}

void InputField::Submit() {
    if (!focused_)
        return;
    // Focus is dropped first, so a handler that calls Submit() again does nothing, and one that
    // calls Focus() keeps its effect.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void Form::addField(InputField& field, Button* submit) {
    fields.push_back({field, submit ? Ref<Button>(*submit) : Ref<Button>()});
}

InputField* Form::fieldAfter(const InputField* current) const {
    const auto at = std::find_if(fields.begin(), fields.end(), [current](const Entry& entry) {
        return entry.field.get() == current;
    });
    // Not one of them: the search starts just before the first.
    const std::size_t start =
        at == fields.end() ? fields.size() - 1 : static_cast<std::size_t>(at - fields.begin());
    // With three fields and current at index 1 the order is 2, 0, 1, so a sole usable field is
    // returned to itself. With no fields the start index wraps round, but the loop never runs.
    for (std::size_t step = 1; step <= fields.size(); ++step) {
        InputField* next = fields[(start + step) % fields.size()].field.get();
        if (next && usable(*next))
            return next;
    }
    return nullptr;
}

bool Form::Submit(const InputField* current) {
    const auto at = std::find_if(fields.begin(), fields.end(), [current](const Entry& entry) {
        return entry.field.get() == current;
    });
    Button* own = at == fields.end() ? nullptr : at->submit.get();
    // The window's button is used only when the field has none. A field's own button that cannot
    // be clicked makes this return false instead of falling back.
    Button* pressed = own ? own : submitButton.get();
    return pressed && pressed->Click();
}

bool Form::Close() {
    Button* close = closeButton.get();
    return close && close->Click();
}

} // namespace engine
