#pragma once

#include "bench/common/guest_pool.h"
#include "latency_histogram.h"
#include "relay_client.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

// One step of the ladder: `rooms` rooms of four clients, each client raising `rate` events a
// second for `duration`.
struct StepSettings {
    RelayTarget target;
    int rooms = 1;
    int rate = 10;
    std::chrono::seconds duration{5};
    int clientThreads = 4;
    std::string roomPrefix; // rooms are named <roomPrefix><index>
    // Called once the rooms are set up, just before the timed phase; may be empty.
    std::function<void()> beforeTimedPhase;
    // The server's CPU time so far in seconds, read at both ends of the timed phase; empty or
    // nothing when unknown.
    std::function<std::optional<double>()> serverCpu;
};

struct StepResult {
    int rooms = 0;
    int clients = 0;
    double setupSeconds = 0;
    double timedSeconds = 0; // from the start of raising until the last event arrived
    std::optional<double> serverCpuSeconds; // during the timed phase
    std::int64_t raised = 0;
    std::int64_t refused = 0;   // turned down by the hub's per-second limit
    std::int64_t delivered = 0; // arrivals at the other members
    std::int64_t lost = 0;      // not delivered within kDrainTimeout after the last was raised
    std::int64_t outOfOrder = 0;
    std::int64_t otherErrors = 0;
    LatencyHistogram latency;
    std::string firstError;

    std::int64_t errors() const { return refused + lost + outOfOrder + otherErrors; }
};

inline constexpr int kRoomSize = 4;
// How long events still in flight after the last one raised are waited for; those that have
// not come by then count as lost.
inline constexpr std::chrono::seconds kDrainTimeout{5};

// Runs the step with the first kRoomSize * rooms guests: sets the rooms up (untimed), raises
// the events, waits for the last of them and closes every connection. Throws
// std::runtime_error saying why when the rooms cannot be set up.
StepResult runStep(const StepSettings& settings, std::span<const Guest> guests);
