#pragma once

#include "bench/common/guest_pool.h"
#include "bench/common/latency_histogram.h"
#include "friend_graph.h"
#include "presence_client.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

struct RunSettings {
    PresenceTarget target;
    int clientThreads = 4;
    int rate = 100; // status changes a second, all players together
    std::chrono::seconds duration{30};
    std::uint64_t seed = 1; // the order in which players change
    // The server's CPU time in seconds and resident memory in bytes so far; nothing when
    // unknown.
    std::function<std::optional<double>()> serverCpu;
    std::function<std::optional<std::int64_t>()> serverMemory;
};

struct RunResult {
    double connectSeconds = 0;                // every session connected, subscribed and following
    std::optional<std::int64_t> memoryBefore; // the server's, before the first session
    std::optional<std::int64_t> memoryAfter;  // and with every session connected
    double timedSeconds = 0;                  // from the first change until the last report arrived
    std::optional<double> serverCpuSeconds;   // during the timed phase
    std::int64_t changes = 0;
    std::int64_t refused = 0;     // changes the hub turned down
    std::int64_t delivered = 0;   // reports of the changes at the followers
    std::int64_t lost = 0;        // not delivered within kDrainTimeout after the last change
    std::int64_t unexplained = 0; // reports no change of the timed phase accounts for
    std::int64_t otherErrors = 0;
    std::string firstError;
    LatencyHistogram latency;

    std::int64_t errors() const { return refused + lost + unexplained + otherErrors; }
};

// How long reports still in flight after the last change are waited for; those that have not
// come by then count as lost.
inline constexpr std::chrono::seconds kDrainTimeout{5};

// Connects a chat session for each guest (player i of `graph` is guests[i]) and has them
// follow their friends (untimed), then changes statuses at the settings' rate for their
// duration, one player after another in a seeded order, and closes every session. Shows its
// progress on stderr. Throws std::runtime_error saying why when the sessions cannot be set up.
RunResult runPresence(const RunSettings& settings, const FriendGraph& graph,
                      std::span<const Guest> guests);
