#pragma once

#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"

#include <string>

// A short message over the screen that goes by itself: a text copied, a picture saved, why a
// turn passed. A new message replaces the one shown and is given the whole time again. It never
// takes a tap: what lies beneath (the board's pawns and dice) stays usable.
class Notice : public engine::Behaviour {
  public:
    static constexpr double kShownSeconds = 4;

    // Scene content: the element that shows the text, hidden while there is none, and how long
    // a message stays.
    engine::Ref<engine::Element> label;
    double shownSeconds = kShownSeconds;

    void show(std::string text);
};
