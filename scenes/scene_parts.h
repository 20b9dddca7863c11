#pragma once

#include "core/notice.h"

#include "engine/audio.h"
#include "engine/element.h"

#include <functional>
#include <initializer_list>
#include <string>

namespace engine {
class Form;
class InputField;
} // namespace engine

// Small builders the scene files share: named children, labelled buttons, sound sources.
namespace scene_parts {

// Scenes are laid out in portrait design units: the screen is this big, with the origin at its
// centre and y upwards.
inline constexpr engine::Vec2 kScreenSize{720, 1280};

// `name` followed by `number`: "Seat2", "AddBot0".
std::string numbered(const char* name, int number);

engine::Element& child(engine::Element& parent, const std::string& name, engine::Vec2 position = {},
                       bool active = true);

// A child carrying an AudioSource that plays `clip`.
engine::AudioSource& sound(engine::Element& parent, const std::string& name,
                           const std::string& clip);

// A source of the click sound under `root`, played by every button of its subtree.
void clickingButtons(engine::Element& root);
// For buttons made after the scene was built (rows of a list): those of `made` play the click
// sound clickingButtons gave the scene `made` is in.
void clickLikeTheScene(engine::Element& made);

// A child with the text `label` and a Button calling `action` on a click.
engine::Element& button(engine::Element& parent, const std::string& name, engine::Vec2 position,
                        std::string label, std::function<void()> action);
// The same, drawn as the game's button picture at `size` design units.
engine::Element& button(engine::Element& parent, const std::string& name, engine::Vec2 position,
                        engine::Vec2 size, std::string label, std::function<void()> action);

// A full-screen or window panel with its background picture.
engine::Element& panel(engine::Element& parent, const std::string& name, engine::Vec2 size,
                       const std::string& picture, bool active);

// A notice over the screen under `root`, hidden until it is given a text.
Notice& notice(engine::Element& root, engine::Vec2 position);

// `element` at `size` design units.
engine::Element& sized(engine::Element& element, engine::Vec2 size);

// A child showing `text`.
engine::Element& label(engine::Element& parent, const std::string& name, engine::Vec2 position,
                       std::string text);

// The keyboard's way through `window`: Tab through `fields` in order, Return presses `submit`
// (none: Return only ends the typing), Escape presses `close`.
engine::Form& form(engine::Element& window, std::initializer_list<engine::InputField*> fields,
                   engine::Element* submit, engine::Element& close);

} // namespace scene_parts
