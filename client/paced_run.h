#pragma once

#include "engine/world.h"

#include <functional>

namespace client {

// Runs `world` on a clock that follows the real one, `speed` times as fast (the services are
// across the network and answer in real time), until `done` holds. False when `maxSeconds` of
// game time pass first. Sleeps between frames rather than spinning.
bool runPaced(engine::World& world, double speed, const std::function<bool()>& done,
              double maxSeconds);

} // namespace client
