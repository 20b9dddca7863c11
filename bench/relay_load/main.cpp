// bench_relay_load: the room service of ludo-server under load over loopback WebSocket. For
// each room count of a ladder, rooms of four clients each raise events at a fixed rate; every
// receiver measures the relay latency and checks that each sender's events arrive once and in
// order. Prints events per second and latency percentiles per room count, and the most rooms
// held with p99 under 50 ms.

#include "bench/common/guest_pool.h"
#include "bench/common/measured_server.h"
#include "bench/common/server_cpu.h"
#include "relay_flags.h"
#include "relay_step.h"
#include "sign_in_storm.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

namespace {

constexpr double kHeldP99Ms = 50;

// Makes room for every connection of the largest step (both ends when the server is ours: it
// inherits the limit); false after saying why not.
bool allowOpenFiles(rlim_t needed) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return true;
    if (limit.rlim_cur >= needed)
        return true;
    if (limit.rlim_max >= needed) {
        limit.rlim_cur = needed;
        if (::setrlimit(RLIMIT_NOFILE, &limit) == 0)
            return true;
    }
    std::cerr << "bench_relay_load: the largest step needs " << needed
              << " open files but this process may open only " << limit.rlim_max
              << "; raise the limit (ulimit -n) or run fewer rooms\n";
    return false;
}

void printStep(const StepResult& step, int seconds) {
    std::printf(
        "%6d %8d %8.2f %10.0f %12.0f %8.3f %8.3f %8.2f %7lld %s\n", step.rooms, step.clients,
        step.setupSeconds, double(step.raised) / seconds, double(step.delivered) / seconds,
        step.latency.percentileMs(0.50), step.latency.percentileMs(0.99), step.latency.maxMs(),
        static_cast<long long>(step.errors()),
        cpuColumns(step.serverCpuSeconds, step.timedSeconds, step.raised - step.refused).c_str());
    if (step.errors() != 0)
        std::printf(
            "       errors: %lld lost (still missing %lld s after the last was raised), %lld "
            "out of order, %lld refused, %lld other; first: %s\n",
            static_cast<long long>(step.lost), static_cast<long long>(kDrainTimeout.count()),
            static_cast<long long>(step.outOfOrder), static_cast<long long>(step.refused),
            static_cast<long long>(step.otherErrors),
            step.firstError.empty() ? "-" : step.firstError.c_str());
}

} // namespace

int main(int argc, char** argv) {
    const RelayOptions options = parseRelayFlags(argc, argv);
    const int mostRooms = *std::max_element(options.rooms.begin(), options.rooms.end());
    if (!allowOpenFiles(rlim_t(mostRooms * kRoomSize * (options.server.running ? 1 : 2) + 256)))
        return 1;
    const auto measured =
        measuredServerOrExit("bench_relay_load", options.server, options.serverThreads,
                             {"--title", options.title, "--realtime-app", options.realtimeApp,
                              "--app-version", options.appVersion});
    const BenchServer& server = measured->target();
    std::printf("server %s\n", measured->describe().c_str());
    std::printf("%d events/s per client for %d s per step, %d client threads\n", options.rate,
                options.seconds, options.clientThreads);
    std::printf("%6s %8s %8s %10s %12s %8s %8s %8s %7s %8s %9s\n", "rooms", "clients", "setup s",
                "raised/s", "delivered/s", "p50 ms", "p99 ms", "max ms", "errors", "srv cpu%",
                "us/event");
    std::fflush(stdout);

    GuestPool guests({server, options.title, options.realtimeApp, options.clientThreads});
    std::optional<SignInStorm> storm;
    try {
        storm.emplace(server, options.title, options.wrongSignIns);
    } catch (const std::exception& failure) {
        std::cerr << "bench_relay_load: " << failure.what() << '\n';
        return 1;
    }
    StepSettings settings;
    settings.target = {server, options.realtimeApp, options.appVersion};
    settings.rate = options.rate;
    settings.duration = std::chrono::seconds(options.seconds);
    settings.clientThreads = options.clientThreads;
    // Under the storm a server may not answer in time: it starts once the first rooms are set
    // up, and lasts to the end.
    settings.beforeTimedPhase = [&storm] { storm->start(); };
    settings.serverCpu = [&measured] { return measured->cpuSeconds(); };
    int held = 0;
    bool clean = true;
    for (std::size_t i = 0; i < options.rooms.size(); ++i) {
        settings.rooms = options.rooms[i];
        settings.roomPrefix = "relay-" + std::to_string(::getpid()) + "-" + std::to_string(i) + "-";
        std::optional<StepResult> step;
        try {
            guests.reserve(std::size_t(settings.rooms * kRoomSize));
            step = runStep(settings, guests.guests());
        } catch (const std::exception& failure) {
            std::cerr << "bench_relay_load: " << settings.rooms << " rooms: " << failure.what()
                      << '\n';
            clean = false;
            break;
        }
        printStep(*step, options.seconds);
        std::fflush(stdout);
        clean = clean && step->errors() == 0;
        if (step->errors() != 0 || step->latency.percentileMs(0.99) >= kHeldP99Ms)
            break;
        held = std::max(held, settings.rooms);
    }
    std::printf("most rooms held with p99 < 50 ms: %d\n", held);
    if (options.wrongSignIns > 0) {
        const SignInStorm::Tally tally = storm->stop();
        std::printf(
            "wrong sign-ins: %d clients, %.0f answers/s over %.1f s: %lld wrong, %lld "
            "busy, %lld throttled, %lld other\n",
            options.wrongSignIns,
            double(tally.wrong + tally.busy + tally.throttled + tally.other) / tally.seconds,
            tally.seconds, static_cast<long long>(tally.wrong), static_cast<long long>(tally.busy),
            static_cast<long long>(tally.throttled), static_cast<long long>(tally.other));
    }
    return clean ? 0 : 1;
}
