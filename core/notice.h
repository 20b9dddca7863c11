#pragma once

#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"

#include <string>

// A short message over the screen that goes by itself (a text copied, a picture saved). A new
// message replaces the one shown and is given the whole time again.
class Notice : public engine::Behaviour {
  public:
    static constexpr double kShownSeconds = 4;

    // Scene content: the element that shows the text, hidden while there is none.
    engine::Ref<engine::Element> label;

    void show(std::string text);
};
