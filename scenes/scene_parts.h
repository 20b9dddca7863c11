#pragma once

#include "core/notice.h"

#include "engine/audio.h"
#include "engine/element.h"

#include <functional>
#include <string>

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

// A child with the text `label` and a Button calling `action` on a click.
engine::Element& button(engine::Element& parent, const std::string& name, engine::Vec2 position,
                        std::string label, std::function<void()> action);
// The same, drawn as the game's button picture at `size` design units.
engine::Element& button(engine::Element& parent, const std::string& name, engine::Vec2 position,
                        engine::Vec2 size, std::string label, std::function<void()> action);

// A notice over the screen under `root`, hidden until it is given a text.
Notice& notice(engine::Element& root, engine::Vec2 position);

// A child showing `text`.
engine::Element& label(engine::Element& parent, const std::string& name, engine::Vec2 position,
                       std::string text);

} // namespace scene_parts
