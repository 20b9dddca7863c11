/*
 * Finds elements by name in the current App and passes them through one chain, from screen to
 * element to clickable button, where a miss at any step gives null and press does nothing.
 */
#include "autoplay/presses.h"

#include "engine/app.h"

namespace autoplay {

engine::Element* within(const char* screen, const char* name) {
    engine::Element* parent = engine::App::current().find(screen);
    return parent ? parent->findDeep(name) : nullptr;
}

bool shown(const char* name) {
    const engine::Element* element = engine::App::current().find(name);
    return element && element->activeInHierarchy();
}

engine::Button* usable(const char* screen, const char* name) {
    engine::Element* element = within(screen, name);
    engine::Button* button = element ? element->get<engine::Button>() : nullptr;
    // Being found isn't enough: a button that can't be clicked counts as absent.
    return button && button->canBeClicked() ? button : nullptr;
}

void press(const char* screen, const char* name) {
    if (engine::Button* button = usable(screen, name))
        button->Click();
}

} // namespace autoplay
