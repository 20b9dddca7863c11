#pragma once

#include "engine/random.h"
#include "engine/types.h"

#include <cstdint>
#include <map>

namespace realtime_clients {

// How long the in-process room service takes to bring another client's event or departure to
// this one, to play matches as over a network: each delay is drawn from [latency - jitter,
// latency + jitter] (never below zero), and one sender's messages never overtake each other, as
// on the one connection that carries them. Seeded, so a run replays alike.
struct DelayProfile {
    double latency = 0; // seconds
    double jitter = 0;  // seconds, at most latency
    std::uint64_t seed = 0;

    bool none() const { return latency <= 0 && jitter <= 0; }
};

class DeliveryDelay {
  public:
    explicit DeliveryDelay(const DelayProfile& profile)
        : profile_(profile), random_(profile.seed) {}

    // When a message that `sender` raised and that reached the service at `now` arrives here.
    engine::Micros dueFor(int sender, engine::Micros now);

  private:
    DelayProfile profile_;
    engine::Random random_;
    std::map<int, engine::Micros> lastDue_; // by sender
};

} // namespace realtime_clients
