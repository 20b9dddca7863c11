#pragma once

#include "platform/realtime_login.h"
#include "wire/realtime_values.h"

#include "engine/app.h"

#include <string>

namespace realtime_clients {

// How long a room connection outlives the app being paused (sent to the background); the
// connectors close it once the pause is longer.
class BackgroundKeepAlive {
  public:
    static constexpr double kDefaultSeconds = 60.0;

    // Negative or not a number: the connection ends as soon as the app is paused.
    void set(double seconds);
    double seconds() const { return seconds_; }
    bool expired(const engine::App& app) const;
    std::string reason() const;

  private:
    double seconds_ = kDefaultSeconds;
};

realtime::Credentials credentialsOf(const RealtimeLogin& login);

} // namespace realtime_clients
