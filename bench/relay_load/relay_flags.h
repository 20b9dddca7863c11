#pragma once

#include "bench/common/bench_server.h"

#include <string>
#include <vector>

struct RelayOptions {
    std::vector<int> rooms{10, 25, 50, 100, 200, 400, 600, 800, 1000};
    int rate = 10;
    int seconds = 5;
    int clientThreads = 4;
    ServerChoice server;
    int serverThreads = 4;
    int wrongSignIns = 0; // clients guessing a password all along

    std::string title;
    std::string realtimeApp;
    std::string appVersion;
};

// The options of the command line; prints the usage and exits 0 for --help, prints what is
// wrong and exits 2 for a bad argument.
RelayOptions parseRelayFlags(int argc, char** argv);
