#pragma once

#include "bench/common/bench_server.h"

#include <cstddef>
#include <string>
#include <vector>

// A signed-in guest with its realtime token: what a room client connects with.
struct Guest {
    std::string playerId;
    std::string token;
};

// Guests signed in over HTTP for the room clients. Kept across ladder steps, so each step
// signs in only the guests the step before did not need.
class GuestPool {
  public:
    struct Settings {
        BenchServer server;
        std::string title;       // backend title id
        std::string realtimeApp; // the application id the tokens are asked for
        int connections = 4;     // sign-ins made side by side
    };

    explicit GuestPool(Settings settings);

    // Signs in new guests until there are `count`; throws std::runtime_error saying why one
    // could not be signed in.
    void reserve(std::size_t count);
    const std::vector<Guest>& guests() const { return guests_; }

  private:
    Settings settings_;
    std::vector<Guest> guests_;
};
