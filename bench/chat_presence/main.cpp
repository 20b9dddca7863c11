// bench_chat_presence: the chat service of ludo-server under presence load over loopback
// WebSocket. Thousands of sessions each follow their friends' status; players toggle their
// status at a fixed rate and every follower measures how long the report took. Prints the
// reports' latency percentiles, what was lost, and the server's memory per connected player
// and CPU time.

#include "bench/common/guest_pool.h"
#include "bench/common/measured_server.h"
#include "bench/common/open_files.h"
#include "bench/common/process_usage.h"
#include "friend_graph.h"
#include "presence_flags.h"
#include "presence_run.h"
#include "server/ws/realtime_service.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

namespace {

// Takes one presence measurement from the flags to the exit status. The steps build on each other:
// the open-file allowance is settled before any socket is opened, the server is up before guests
// sign in to it, and runPresence() then opens the sessions with those guests and the follow graph.
// The server object stays in main throughout, because the run reads its CPU time and memory
// through callbacks. A failed setup prints its reason and ends with 1, as does a run that counted
// errors.
constexpr const char* kProgram = "bench_chat_presence";
// Decides only the verdict printed at the end; missing it does not change the exit status.
constexpr double kTargetP99Ms = 50;
// Guests signed in between two progress lines.
constexpr std::size_t kSignInBatch = 1000;
// Sign-ins made side by side.
constexpr int kSignInConnections = 8;

// The pool is asked for a running total, not for a further batch: 2500 guests are reserved as
// 1000, 2000 and 2500. The batches exist so that progress can be shown between them.
void signIn(GuestPool& guests, std::size_t count) {
    for (std::size_t done = 0; done < count;) {
        done = std::min(count, done + kSignInBatch);
        guests.reserve(done);
        std::fprintf(stderr, "  guests signed in: %zu of %zu\n", done, count);
    }
}

// Why the server may have refused, for the message of a run that could not be set up.
std::string refusalHint(const ServerChoice& server) {
    // The advice is about the settings of a server that was already running, so it is left out for
    // one started here.
    if (!server.running)
        return "";
    return "\nA server given with --server must let one address hold as many connections as "
           "--players (ludo-server --max-connections-per-address 65535), sign in that many "
           "guests from it (--new-accounts 0) and have room for them: the chat service holds "
           "at most 10 000 sessions and the realtime services 10 000 connections together";
}

std::string mebibytes(std::optional<std::int64_t> bytes) {
    // A dash keeps a reading that could not be had apart from a real zero.
    if (!bytes)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", double(*bytes) / (1024.0 * 1024.0));
    return text;
}

void printResult(const PresenceOptions& options, const RunResult& run) {
    std::printf("set up in %.1f s; server memory %s before the sessions, %s with them",
                run.connectSeconds, mebibytes(run.memoryBefore).c_str(),
                mebibytes(run.memoryAfter).c_str());
    // Growth from 100 MiB to 150 MiB with 1024 players prints as 50.0 KiB each. Both readings are
    // needed, or the figure is left out.
    if (run.memoryBefore && run.memoryAfter)
        std::printf(": %.1f KiB per connected player",
                    double(*run.memoryAfter - *run.memoryBefore) / 1024.0 / options.players);
    std::printf("\n%8s %10s %10s %8s %8s %8s %7s %8s %9s\n", "changes", "reports", "reports/s",
                "p50 ms", "p99 ms", "max ms", "errors", "srv cpu%", "us/change");
    // Refused changes stay in the first column but are taken out of the CPU cost per change, since
    // they were not passed on to followers.
    std::printf(
        "%8lld %10lld %10.0f %8.3f %8.3f %8.2f %7lld %s\n", static_cast<long long>(run.changes),
        static_cast<long long>(run.delivered), double(run.delivered) / run.timedSeconds,
        run.latency.percentileMs(0.50), run.latency.percentileMs(0.99), run.latency.maxMs(),
        static_cast<long long>(run.errors()),
        cpuColumns(run.serverCpuSeconds, run.timedSeconds, run.changes - run.refused).c_str());
    if (run.errors() != 0)
        std::printf("  errors: %lld lost (still missing %lld s after the last change), %lld "
                    "unexplained, %lld refused, %lld other; first: %s\n",
                    static_cast<long long>(run.lost), static_cast<long long>(kDrainTimeout.count()),
                    static_cast<long long>(run.unexplained), static_cast<long long>(run.refused),
                    static_cast<long long>(run.otherErrors),
                    run.firstError.empty() ? "-" : run.firstError.c_str());
    // Without a single report there is no percentile to judge, so the count is checked first and
    // the answer is "no".
    std::printf("p99 under %.0f ms: %s\n", kTargetP99Ms,
                run.latency.count() > 0 && run.latency.percentileMs(0.99) < kTargetP99Ms ? "yes"
                                                                                         : "no");
}

} // namespace

int main(int argc, char** argv) {
    const PresenceOptions options = parsePresenceFlags(argc, argv);
    // Every session's socket, the sign-ins' and some to spare; the server this starts has its
    // own limit, inherited, and needs as many.
    if (!allowOpenFiles(std::size_t(options.players) + 256, kProgram, "run fewer --players"))
        return 1;
    // The title and application ids handed over here are the ones the guests and sessions use
    // below; the two sides must agree.
    const auto measured =
        measuredServerOrExit(kProgram, options.server, options.serverThreads,
                             {"--title", options.title, "--realtime-app", options.realtimeApp,
                              "--chat-app", options.chatApp, "--app-version", options.appVersion});
    std::printf("server %s\n", measured->describe().c_str());
    std::printf("%d players following %d each, %d status changes/s for %d s, %d client threads\n",
                options.players, options.friends, options.rate, options.seconds,
                options.clientThreads);
    // Progress goes to stderr, so buffered output is pushed out first to keep the heading ahead of
    // it when both go to the same place.
    std::fflush(stdout);

    GuestPool guests({measured->target(), options.title, options.realtimeApp, kSignInConnections});
    try {
        signIn(guests, std::size_t(options.players));
    } catch (const std::exception& failure) {
        std::cerr << kProgram << ": " << failure.what() << refusalHint(options.server) << '\n';
        return 1;
    }
    // Has as many players as there are guests, since a player's index selects both.
    const FriendGraph graph(options.players, options.friends, options.seed);
    RunSettings settings;
    settings.target = {{measured->target(), std::string(realtime::ws::kChatPath)},
                       options.chatApp,
                       options.appVersion};
    settings.clientThreads = options.clientThreads;
    settings.rate = options.rate;
    settings.duration = std::chrono::seconds(options.seconds);
    settings.seed = options.seed;
    // Captures the server by reference, which holds because it outlives the run.
    settings.serverCpu = [&measured] { return measured->cpuSeconds(); };
    settings.serverMemory = [&measured] { return measured->residentBytes(); };
    // Optional so that the result can be assigned inside the try block and printed after it.
    std::optional<RunResult> run;
    try {
        run = runPresence(settings, graph, guests.guests());
    } catch (const std::exception& failure) {
        std::cerr << kProgram << ": the sessions could not be set up: " << failure.what()
                  << refusalHint(options.server) << '\n';
        return 1;
    }
    printResult(options, *run);
    return run->errors() == 0 ? 0 : 1;
}
