/*
 * Steps a world in real time up to a limit; the condition is tested before the clock, so one that
 * already holds takes no step.
 */
#include "tests/platform/client_requests.h"

#include <chrono>

namespace platform_tests {

bool runUntil(engine::World& world, const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        world.step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace platform_tests
