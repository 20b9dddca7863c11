#pragma once

#include "core/game_types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class PlayerBackend;

// One simulated table: `seats` seats (2 to 4), `humans` of them played by clients of their
// own (1 to seats), the others computer seats. Offline: one human and no room at all.
struct TableConfig {
    int seats = 4;
    int humans = 1;
    MyGameMode mode = MyGameMode::Classic;
    bool offline = false;
    // A private room of `seats` people, laid by its code, some clients starting the match
    // scene late (as slow devices do); else a public room found by its match key.
    bool privateRoom = false;
    std::uint64_t seed = 1;         // the same seed plays the same match
    double leaveRate = 0;           // per human: the chance to leave mid-match
    double idleRate = 0;            // per decision: the chance to let the turn clock run out
    double maxSeconds = 4 * 3600.0; // virtual time; a match still on then is unfinished
    // The room service brings each client the others' events and departures after
    // latency ± jitter milliseconds, one sender's in the order sent.
    int latencyMs = 0;
    int jitterMs = 0;
    // Sees every line the clients log, with the virtual time and the client's name.
    std::function<void(const std::string& line)> echoLog;
};

// What is wrong with a configuration, or nothing.
std::optional<std::string> configProblem(const TableConfig& config);

struct MatchResult {
    std::uint64_t seed = 0;
    int stake = 0;
    bool finished = false; // over within the virtual-time bound
    bool frozen = false;   // ended because no seat still playing could move
    int turns = 0;         // turns given, as the client that saw most counted them
    int leavers = 0;
    double virtualSeconds = 0;
    // The table could not be laid (sign-in, room, records): nothing was played.
    std::optional<std::string> setupFault;
    // Where the clients' boards or finishing orders first differed.
    std::optional<std::string> stepFault;
    std::vector<std::string> payoutFaults;
};

// Lays the table through the menu's and the room layer's own operations (sign-in, the table
// choice, matchmaking or a private code, the bot wait), with a room service of its own and the
// run's player backend; plays the match on a fresh World until every human's client is done with it
// (results shown, or left); and checks it.
MatchResult playMatch(PlayerBackend& players, const TableConfig& config);

} // namespace sim
