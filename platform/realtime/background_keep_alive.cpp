/*
 * Decides when a pause has outlasted the allowed time and words the reason.
 */
#include "platform/realtime/background_keep_alive.h"

#include <cmath>
#include <cstdio>

namespace realtime_clients {

// NaN needs its own test: it compares false with everything, so expired would never become true.
void BackgroundKeepAlive::set(double seconds) {
    seconds_ = std::isnan(seconds) || seconds < 0 ? 0 : seconds;
}

// The comparison is strict: with a limit of 60, a pause of exactly 60 seconds still holds.
bool BackgroundKeepAlive::expired(const engine::App& app) const {
    return app.isPaused() && app.pausedSeconds() > seconds_;
}

std::string BackgroundKeepAlive::reason() const {
    char text[160];
    std::snprintf(text, sizeof text,
                  "The connection was closed after %g s in the background; connect again.",
                  seconds_);
    return text;
}

realtime::Credentials credentialsOf(const RealtimeLogin& login) {
    return {login.username, login.token, login.appId, login.appVersion};
}

} // namespace realtime_clients
