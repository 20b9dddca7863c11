#pragma once

#include "bench/common/bench_server.h"

#include <cstdint>
#include <string>

struct PresenceOptions {
    int players = 10000;
    int friends = 50;
    int rate = 100;
    int seconds = 30;
    std::uint64_t seed = 1;
    int clientThreads = 4;
    ServerChoice server;
    int serverThreads = 4;

    std::string title;
    std::string realtimeApp;
    std::string chatApp;
    std::string appVersion;
};

// The options of the command line; prints the usage and exits 0 for --help, prints what is
// wrong and exits 2 for a bad argument.
PresenceOptions parsePresenceFlags(int argc, char** argv);
