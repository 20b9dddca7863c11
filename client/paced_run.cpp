/*
 * Drives the world's game clock from the real one until a condition holds, sleeping between steps.
 * Each pass works out its target anew from the two starting times, so uneven sleeps do not add up
 * to drift.
 */
#include "client/paced_run.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace client {

namespace {

// Network answers wait at most this long for the next frame.
constexpr auto kIdleSleep = std::chrono::milliseconds(4);
constexpr auto kFrameSleep = std::chrono::milliseconds(1);

} // namespace

bool runPaced(engine::World& world, double speed, const std::function<bool()>& done,
              double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point realStart = Clock::now();
    const engine::Micros gameStart = world.now();
    const engine::Micros limit = gameStart + engine::toMicros(maxSeconds);
    // Asked before the limit is checked, so a condition met by the very last step still counts as
    // success.
    while (!done()) {
        if (world.now() >= limit)
            return false;
        const double realSeconds = std::chrono::duration<double>(Clock::now() - realStart).count();
        // At speed 2, 1.5 real seconds aim 3 game seconds past the start.
        const engine::Micros target =
            std::min(limit, gameStart + engine::toMicros(realSeconds * speed));
        if (target > world.now())
            world.advanceTo(target);
        const bool busy = std::any_of(world.apps().begin(), world.apps().end(),
                                      [](const auto& app) { return app->needsFrames(); });
        std::this_thread::sleep_for(busy ? kFrameSleep : kIdleSleep);
    }
    return true;
}

} // namespace client
