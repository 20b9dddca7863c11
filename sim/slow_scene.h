#pragma once

#include "engine/element.h"

#include <functional>

namespace sim {

// A device slow to start a scene: the scene `build` makes is there but switched off for
// `seconds`, so its behaviours wake (and subscribe, and set up) that much later.
std::function<void(engine::Element&)> slowScene(std::function<void(engine::Element&)> build,
                                                double seconds);

} // namespace sim
