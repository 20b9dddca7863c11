/*
 * Turns the command line into a RelayOptions and holds the usage text. parseRelayFlags has the
 * shared bench helpers read the arguments against kFlags, then overwrites the room list and the
 * plain numbers only when their flags were given, so the struct's initial values serve as
 * defaults. Numbers pass through number(), or numbers() for a comma list, with the allowed range
 * set at the call. The server is chosen before the thread count that depends on it, and the
 * identifiers fall back to build_settings.
 */
#include "relay_flags.h"

#include "apps/flag_table.h"
#include "bench/common/flag_readers.h"
#include "core/build_settings.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace {

// The ranges and default numbers quoted here are only text: the checks are made from
// parseRelayFlags and the defaults sit in RelayOptions, so change them together.
constexpr std::string_view kUsage =
    R"(Usage: bench_relay_load [--rooms R[,R...]] [--rate E] [--seconds S] [--client-threads N]
                        [--server-threads N] [--title ID] [--realtime-app ID]
                        [--app-version V] [--wrong-sign-ins N]
                        [--server URL [--ca FILE] | --tls] [--server-cpus LIST]

Load on the room service of ludo-server over loopback WebSocket, plain or TLS. For each room
count R it signs in 4*R guests and puts them in R rooms of four (not timed); then each client
raises E events a second for S seconds, spread evenly, and the hub relays each to the three
other members of its room. Prints per room count the events raised and delivered per second
and the relay latency from sending to receiving (p50, p99 and largest, in milliseconds), and
counts as errors events lost, out of order or refused. The ladder stops after the first step
whose p99 is 50 ms or more or that had errors; the last line names the most rooms held with
p99 under 50 ms and no errors. For the server it starts, each line also shows the server's
CPU time (user and system) during the timed phase: as a share of one core, and in
microseconds per event raised (each relayed to three members). Exit status: 0 when every
step ran without errors, 1 when a step had errors or could not be set up, 2 for a bad
argument.

  --rooms R[,R...]    room counts to run, one after another, each 1 to 1000 (default
                      10,25,50,100,200,400,600,800,1000); the hub holds at most 1000 rooms
  --rate E            events a second each client raises, 1 to 100 (default 10); the hub
                      takes at most 100 a client in any second and may refuse some near it
  --seconds S         length of each timed phase, 1 to 600 (default 5)
  --client-threads N  IO threads all the clients share, 1 to 64 (default 4)
  --server-threads N  IO threads of the server it starts, 1 to 64 (default 4)
  --title ID          the backend title id the guests sign in to (default: this build's)
  --realtime-app ID   the room service's application id (default: this build's)
  --app-version V     the game version the clients present (default: this build's)
  --wrong-sign-ins N  N more clients, 0 to 256 (default 0), send wrong passwords for one
                      account they register, each as soon as its last is answered, for the
                      whole run: the rooms are measured under a password guesser's load. The
                      last lines count the server's answers to them (wrong, busy, throttled).
)";

constexpr std::string_view kProgram = "bench_relay_load";

int number(std::string_view text, int low, int high, std::string_view flag) {
    return benchNumber(text, low, high, flag, kProgram);
}

// Splits at commas and checks each item, keeping order and duplicates. For "10,25" the first pass
// takes "10" and moves start to 3; the second finds no comma, takes the size 5 as the end, and
// moves start to 6, which ends the loop.
std::vector<int> numbers(std::string_view text, int low, int high, std::string_view flag) {
    std::vector<int> values;
    // With `<=`, an empty text or a trailing comma yields an empty item for number() to judge,
    // instead of being dropped silently.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        values.push_back(number(text.substr(start, comma - start), low, high, flag));
        start = comma + 1;
    }
    return values;
}

constexpr flag_table::Flag kFlags[] = {
    {"--rooms"}, {"--rate"},         {"--seconds"},     {"--client-threads"}, {"--server-threads"},
    {"--title"}, {"--realtime-app"}, {"--app-version"}, {"--wrong-sign-ins"}};

} // namespace

RelayOptions parseRelayFlags(int argc, char** argv) {
    const flag_table::GivenFlags values = readBenchFlags(argc, argv, kFlags, kProgram, kUsage);
    const auto given = [&](std::string_view flag) { return values.value(flag); };
    RelayOptions options;
    if (const auto value = given("--rooms"))
        options.rooms = numbers(*value, 1, 1000, "--rooms");
    // At least 1, because StepRun::raise divides one second by its rate.
    if (const auto value = given("--rate"))
        options.rate = number(*value, 1, 100, "--rate");
    if (const auto value = given("--seconds"))
        options.seconds = number(*value, 1, 600, "--seconds");
    // StepRun uses no more threads than it has rooms: 64 threads for 10 rooms come down to 10.
    if (const auto value = given("--client-threads"))
        options.clientThreads = number(*value, 1, 64, "--client-threads");
    options.server = chooseServer(values, kProgram);
    // Takes options.server, so it must follow chooseServer.
    options.serverThreads =
        benchServerThreads(values, options.server, options.serverThreads, kProgram);
    if (const auto value = given("--wrong-sign-ins"))
        options.wrongSignIns = number(*value, 0, 256, "--wrong-sign-ins");
    // RelayOptions gives the three identifiers no default, so unlike the numbers above they are
    // assigned whether or not their flags are given.
    options.title = benchIdentifier(values, "--title", build_settings::playFabTitleId, kProgram);
    options.realtimeApp =
        benchIdentifier(values, "--realtime-app", build_settings::photonAppId, kProgram);
    options.appVersion =
        benchIdentifier(values, "--app-version", build_settings::appVersion, kProgram);
    return options;
}
