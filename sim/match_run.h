#pragma once

#include "sim/match_table.h"

#include <cstdint>
#include <functional>
#include <string>

namespace sim {

class PlayerBackend;

// What a run of many matches came to.
struct RunSummary {
    int matches = 0;
    double wallSeconds = 0;
    double turnsMean = 0; // over the matches that were played
    bool inStep = true;
    bool payoutsOk = true;
    int frozen = 0;
    int unfinished = 0; // not over within the bound, or never laid
    int leavers = 0;

    bool passed() const { return inStep && payoutsOk && unfinished == 0; }
};

struct RunHooks {
    // Each fault of a match: its seed and what went wrong.
    std::function<void(std::uint64_t seed, const std::string& fault)> onFault;
    // After each match: how many are done out of how many.
    std::function<void(int done, int total)> onProgress;
};

// Plays `count` matches of `table`, match i with seed table.seed + i so that any one of them
// replays alone with that seed, on `jobs` threads sharing the player backend. The hooks are
// called on the calling thread, in match order, whatever the number of threads.
RunSummary runMatches(PlayerBackend& players, const TableConfig& table, int count, int jobs,
                      const RunHooks& hooks);

} // namespace sim
