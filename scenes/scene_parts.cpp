/*
 * Builds the pieces of a scene's element tree. New elements all come from child, which creates a
 * named element under its parent, places it and switches it on or off; the other builders then add
 * text, size, picture or components to it. They return references into the tree, so a caller can
 * go on shaping what it got. Click sounds are a separate pass over elements that already exist.
 */
#include "scenes/scene_parts.h"

#include "engine/widgets.h"

namespace scene_parts {

using engine::Element;

std::string numbered(const char* name, int number) {
    return name + std::to_string(number);
}

Element& child(Element& parent, const std::string& name, engine::Vec2 position, bool active) {
    Element& made = parent.createChild(name);
    made.setPosition(position);
    made.SetActive(active);
    return made;
}

engine::AudioSource& sound(Element& parent, const std::string& name, const std::string& clip) {
    auto& source = child(parent, name).add<engine::AudioSource>();
    source.clip = clip;
    return source;
}

namespace {

constexpr const char* kClickSound = "ButtonClick";

// Walks the whole subtree, so buttons nested inside panels or other buttons get the sound too. An
// element without a Button is passed through, not treated as a leaf.
void giveClick(Element& element, const engine::Ref<engine::AudioSource>& click) {
    if (auto* button = element.get<engine::Button>())
        button->clickSound = click;
    for (std::size_t i = 0; i < element.childCount(); ++i)
        giveClick(element.child(i), click);
}

} // namespace

// Call this once the scene's buttons exist, as the walk reaches only what is under root at that
// moment.
void clickingButtons(Element& root) {
    giveClick(root, sound(root, kClickSound, "button_click"));
}

// made must already hang in the scene: the climb stops at the topmost parent, and the source is
// looked up by name from there. When none is found, the buttons are left as they are.
void clickLikeTheScene(Element& made) {
    Element* root = &made;
    while (root->parent())
        root = root->parent();
    const Element* source = root->find(kClickSound);
    if (auto* click = source ? source->get<engine::AudioSource>() : nullptr)
        giveClick(made, *click);
}

Element& button(Element& parent, const std::string& name, engine::Vec2 position, std::string label,
                std::function<void()> action) {
    Element& made = child(parent, name, position);
    made.setText(std::move(label));
    made.add<engine::Button>().onClick.AddListener(std::move(action));
    return made;
}

Element& button(Element& parent, const std::string& name, engine::Vec2 position, engine::Vec2 size,
                std::string label, std::function<void()> action) {
    Element& made = button(parent, name, position, std::move(label), std::move(action));
    made.setSize(size);
    made.setPicture("button");
    return made;
}

Notice& notice(Element& root, engine::Vec2 position) {
    Element& holder = child(root, "Notice", position);
    auto& made = holder.add<Notice>();
    // Only the text child starts inactive; the holder with the Notice on it stays active.
    Element& text = child(holder, "Text", {}, false);
    text.setSize({640, 140});
    text.setPicture("window");
    made.label = text;
    return made;
}

Element& sized(Element& element, engine::Vec2 size) {
    element.setSize(size);
    return element;
}

Element& label(Element& parent, const std::string& name, engine::Vec2 position, std::string text) {
    Element& made = child(parent, name, position);
    made.setText(std::move(text));
    return made;
}

engine::Form& form(Element& window, std::initializer_list<engine::InputField*> fields,
                   Element* submit, Element& close) {
    auto& made = window.add<engine::Form>();
    for (engine::InputField* field : fields)
        made.addField(*field);
    if (submit)
        made.submitButton = submit->get<engine::Button>();
    made.closeButton = close.get<engine::Button>();
    return made;
}

Element& panel(Element& parent, const std::string& name, engine::Vec2 size,
               const std::string& picture, bool active) {
    Element& made = child(parent, name, {}, active);
    made.setSize(size);
    made.setPicture(picture);
    return made;
}

} // namespace scene_parts
