#pragma once

#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"

#include <string>

// A short line over the board that tells the local player what just happened (why his turn
// passed, what the lock on the avatars means). It shows for a few seconds and goes by itself;
// a new line replaces the one shown. It never takes a tap: the board beneath stays playable.
class BoardNotice : public engine::Behaviour {
  public:
    static constexpr double kShownSeconds = 3.0;

    // Scene data: the element that shows the line, hidden while there is none.
    engine::Ref<engine::Element> line;

    // Shows `text` for kShownSeconds from now.
    void Show(const std::string& text);
    bool shown() const;
    std::string text() const;
};
