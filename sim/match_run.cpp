/*
 * Plays the matches on a pool of worker threads and sums them up on the calling thread. Workers
 * draw match numbers from a shared counter and store each result in its own slot under the mutex;
 * the caller waits for the slots in order and passes each result to tally. The summary and the
 * hooks thus belong to one thread and need no lock.
 */
#include "sim/match_run.h"

#include "sim/match_services.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace sim {

namespace {

// An exception that escaped a worker thread would end the whole process. As a setup fault it costs
// one match, and the seed is kept for replaying it.
MatchResult playGuarded(PlayerBackend& players, const TableConfig& config) {
    try {
        return playMatch(players, config);
    } catch (const std::exception& failure) {
        MatchResult crashed;
        crashed.seed = config.seed;
        crashed.setupFault = std::string("the match stopped with an exception: ") + failure.what();
        return crashed;
    }
}

// Adds one match to the summary and tells its faults.
void tally(RunSummary& summary, const MatchResult& result, long long& turns, int& played,
           const RunHooks& hooks) {
    const auto fault = [&](const std::string& what) {
        if (hooks.onFault)
            hooks.onFault(result.seed, what);
    };
    ++summary.matches;
    // A match that was never played counts as unfinished, which fails the run, but stays out of
    // played and turns so that it does not pull the mean down.
    if (result.setupFault) {
        ++summary.unfinished;
        fault("not played: " + *result.setupFault);
    } else {
        ++played;
        turns += result.turns;
        summary.leavers += result.leavers;
        summary.frozen += result.frozen ? 1 : 0;
        if (!result.finished) {
            ++summary.unfinished;
            fault("unfinished after " + std::to_string(result.virtualSeconds) +
                  " virtual seconds and " + std::to_string(result.turns) + " turns");
        }
    }
    // Checked for unfinished matches too: the clients' boards are compared even when time ran out.
    if (result.stepFault) {
        summary.inStep = false;
        fault("out of step: " + *result.stepFault);
    }
    for (const std::string& payout : result.payoutFaults) {
        summary.payoutsOk = false;
        fault("payout: " + payout);
    }
}

} // namespace

RunSummary runMatches(PlayerBackend& players, const TableConfig& table, int count, int jobs,
                      const RunHooks& hooks) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::optional<MatchResult>> results(static_cast<std::size_t>(count));
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable ready;
    const auto work = [&] {
        // Each draw hands a number to one worker only. With 3 matches and 2 workers the counter
        // ends at 5, as each worker draws once past the end before it stops.
        for (int i = next++; i < count; i = next++) {
            TableConfig config = table;
            config.seed = table.seed + static_cast<std::uint64_t>(i);
            MatchResult result = playGuarded(players, config);
            std::lock_guard lock(mutex);
            results[static_cast<std::size_t>(i)] = std::move(result);
            // The calling thread is the only waiter. It may be woken for a later match, so its
            // predicate looks at its own slot again.
            ready.notify_one();
        }
    };
    // Declared after everything the workers refer to, so an exception from a hook joins them
    // before those objects are destroyed.
    std::vector<std::jthread> workers;
    for (int j = 0; j < std::clamp(jobs, 1, count); ++j)
        workers.emplace_back(work);

    RunSummary summary;
    long long turns = 0;
    int played = 0;
    for (int i = 0; i < count; ++i) {
        std::optional<MatchResult> result;
        {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return results[static_cast<std::size_t>(i)].has_value(); });
            // Taken out under the lock but tallied after it is released, so a slow hook does not
            // hold up the workers.
            result = std::move(results[static_cast<std::size_t>(i)]);
        }
        tally(summary, *result, turns, played, hooks);
        if (hooks.onProgress)
            hooks.onProgress(i + 1, count);
    }
    // Joins the threads before the clock is read.
    workers.clear();
    summary.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    summary.turnsMean = played > 0 ? static_cast<double>(turns) / played : 0;
    return summary;
}

} // namespace sim
