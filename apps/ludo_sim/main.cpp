/*
 * Plays a batch of simulated Ludo matches and turns the result into a report and an exit status.
 * The arguments become a SimFlags value, one player backend is opened for the whole run, and
 * sim::runMatches plays the matches and calls back through two hooks. The report goes to standard
 * output as text or one JSON line; faults, replay commands, progress and echoed logs go to
 * standard error, so they never mix with the JSON.
 */
#include "sim_flags.h"

#include "apps/flag_table.h"
#include "sim/match_run.h"
#include "sim/match_services.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

namespace {

void printSummary(const SimFlags& flags, const sim::RunSummary& run) {
    const sim::TableConfig& t = flags.table;
    // The second seed is the last match's: 10 matches from seed 5 print 5..14. The mode is copied
    // into a std::string because %s needs a terminated text, which a string_view does not promise.
    std::printf("ludo-sim: %d matches, %d seats, %d human%s%s, %s, seeds %llu..%llu, leave rate "
                "%g, idle rate %g\n",
                run.matches, t.seats, t.humans, t.humans == 1 ? "" : "s",
                t.offline ? " (offline)" : "", std::string(modeFlag(t.mode)).c_str(),
                static_cast<unsigned long long>(t.seed),
                static_cast<unsigned long long>(t.seed + static_cast<unsigned>(run.matches) - 1),
                t.leaveRate, t.idleRate);
    std::printf("  wall time       %.2f s (%.2f matches per second)\n", run.wallSeconds,
                run.matches / run.wallSeconds);
    std::printf("  turns per match %.1f on average\n", run.turnsMean);
    std::printf("  players left    %d\n", run.leavers);
    std::printf("  in step         %s\n", run.inStep ? "yes" : "NO");
    std::printf("  payouts         %s\n", run.payoutsOk ? "correct" : "WRONG");
    std::printf("  frozen boards   %d\n", run.frozen);
    std::printf("  unfinished      %d\n", run.unfinished);
}

void printJson(const sim::RunSummary& run) {
    std::printf("{\"matches\":%d,\"seconds\":%.3f,\"matches_per_second\":%.3f,\"turns_mean\":%.2f,"
                "\"in_step\":%s,\"payouts_ok\":%s,\"frozen\":%d,\"unfinished\":%d}\n",
                run.matches, run.wallSeconds, run.matches / run.wallSeconds, run.turnsMean,
                run.inStep ? "true" : "false", run.payoutsOk ? "true" : "false", run.frozen,
                run.unfinished);
}

} // namespace

int main(int argc, char** argv) {
    const ParsedFlags parsed = parseSimFlags(argc, argv);
    if (std::holds_alternative<ShowHelp>(parsed)) {
        std::fputs(kSimUsage, stdout);
        return 0;
    }
    if (const auto* problem = std::get_if<std::string>(&parsed))
        flag_table::exitRefusing("ludo-sim", *problem);
    SimFlags flags = std::get<SimFlags>(parsed);
    std::mutex echoing;
    // With --jobs above 1 several matches may log at once, and the lock lets one line through at a
    // time. The lambda holds a reference to the mutex, which lives in main and so outlasts the
    // run.
    if (flags.log)
        flags.table.echoLog = [&echoing](const std::string& line) {
            std::lock_guard lock(echoing);
            std::fprintf(stderr, "%s\n", line.c_str());
        };

    auto opened = sim::PlayerBackend::open();
    if (const auto* problem = std::get_if<std::string>(&opened)) {
        std::fprintf(stderr, "ludo-sim: %s\n", problem->c_str());
        return 1;
    }
    sim::PlayerBackend& players = *std::get<std::unique_ptr<sim::PlayerBackend>>(opened);

    // 0 is also a valid seed, so anyFault is what tells a first fault at seed 0 from this starting
    // value.
    std::uint64_t lastFaultySeed = 0;
    bool anyFault = false;
    sim::RunHooks hooks;
    hooks.onFault = [&](std::uint64_t seed, const std::string& fault) {
        std::fprintf(stderr, "ludo-sim: match seed %llu: %s\n",
                     static_cast<unsigned long long>(seed), fault.c_str());
        // Several faults in a row from one match print its replay command once.
        if (!anyFault || seed != lastFaultySeed)
            std::fprintf(stderr, "  replay: %s\n", replayCommand(flags, seed).c_str());
        anyFault = true;
        lastFaultySeed = seed;
    };
    // Every tenth of a long run, so that a slow run shows it is alive.
    hooks.onProgress = [&](int done, int total) {
        // The test for 20 matches comes first and keeps total / 10 from being zero. A run of 200
        // reports at 20, 40 and so on up to 180.
        if (total >= 20 && done < total && done % (total / 10) == 0)
            std::fprintf(stderr, "ludo-sim: %d of %d matches played\n", done, total);
    };
    const sim::RunSummary run =
        sim::runMatches(players, flags.table, flags.matches, flags.jobs, hooks);
    if (flags.json)
        printJson(run);
    else
        printSummary(flags, run);
    return run.passed() ? 0 : 1;
}
