/*
 * Turns the benchmark's command line into a filled PresenceOptions, or ends the process with a
 * message. One pass reads all the flags, its own and the server flags shared by the load
 * benchmarks; the values are then checked one by one, and a flag not given leaves the default of
 * PresenceOptions. The order of the checks counts: the limits of friends and rate come from the
 * number of players, and the server's thread count can only be judged once the server is chosen.
 */
#include "presence_flags.h"

#include "apps/flag_table.h"
#include "bench/common/flag_readers.h"
#include "core/build_settings.h"

#include <string_view>

namespace {

constexpr std::string_view kProgram = "bench_chat_presence";

// Describes only this benchmark's own flags; readBenchFlags appends the lines of the server flags,
// so the text has to end with a newline. The ranges and defaults quoted here are written again in
// parsePresenceFlags and PresenceOptions and have to change together with them.
constexpr std::string_view kUsage =
    R"(Usage: bench_chat_presence [--players N] [--friends F] [--rate R] [--seconds S]
                           [--seed K] [--client-threads N] [--server-threads N]
                           [--title ID] [--realtime-app ID] [--chat-app ID] [--app-version V]
                           [--server URL [--ca FILE] | --tls] [--server-cpus LIST]

Presence on the chat service of ludo-server under load over loopback WebSocket, plain or TLS.
It signs in N guests, each with its realtime token as the game gets it, and opens a chat
session for each as the game does: subscribed to the invitations channel, Online, following
the status of F other players (a random graph drawn from the seed, one way: each has F
followers on average). Neither is timed. Then R times a second, one player after another in a
seeded order, a player toggles its status between Online and Away, for S seconds; the hub
reports each change to every follower, and each follower measures the time from sending to
receiving. Prints the reports' count and latency (p50, p99 and largest, in milliseconds),
those lost (not come 5 s after the last change), those no change explains, and the changes
refused. For the server it starts: its resident memory per connected player (after every
session is set up, minus before the first, over N), and its CPU time during the timed phase,
as a share of one core and in microseconds per change. Exit status: 0 when the run had no
errors, 1 when it had some or could not be set up, 2 for a bad argument.

The chat service holds at most 10 000 sessions and the realtime services 10 000 connections
together, so N is at most 10 000 and a server given with --server must have no other
realtime clients for a run that large. Every session comes from this machine's address: such
a server must be started with --max-connections-per-address 65535 (the default lets one
address hold 64) and --new-accounts 0 (for the sign-ins), as the benchmark's own is.

  --players N         chat sessions, 2 to 10000 (default 10000)
  --friends F         players each one follows, 0 to 500 and below N (default 50); the hub
                      lets one session follow at most 500
  --rate R            status changes a second, all players together, 1 to N (default 100):
                      each player changes at most once a second, as the hub takes 5
  --seconds S         length of the timed phase, 1 to 600 (default 30)
  --seed K            draws the friends and the order of changes, 0 to 1000000 (default 1)
  --client-threads N  IO threads all the sessions share, 1 to 64 (default 4)
  --server-threads N  IO threads of the server it starts, 1 to 64 (default 4)
  --title ID          the backend title id the guests sign in to (default: this build's)
  --realtime-app ID   the application id the tokens are asked for (default: this build's)
  --chat-app ID       the chat service's application id (default: this build's)
  --app-version V     the game version the clients present (default: this build's)
)";

// Does not return, so a branch that calls it needs no fallback value.
[[noreturn]] void refuse(const std::string& message) {
    flag_table::exitRefusing(kProgram, message);
}

// Both limits are inclusive; it returns only for a number within them and otherwise ends the
// process.
int number(std::string_view text, int low, int high, std::string_view flag) {
    return benchNumber(text, low, high, flag, kProgram);
}

// The names have to match the strings looked up in parsePresenceFlags. Each of these takes a
// value, unlike a switch such as --tls.
constexpr flag_table::Flag kFlags[] = {{"--players"},        {"--friends"},    {"--rate"},
                                       {"--seconds"},        {"--seed"},       {"--client-threads"},
                                       {"--server-threads"}, {"--title"},      {"--realtime-app"},
                                       {"--chat-app"},       {"--app-version"}};

} // namespace

PresenceOptions parsePresenceFlags(int argc, char** argv) {
    const flag_table::GivenFlags values = readBenchFlags(argc, argv, kFlags, kProgram, kUsage);
    // Gives nothing for a flag that is not on the command line, which is how the branches below
    // tell a default from a given value.
    const auto given = [&](std::string_view flag) { return values.value(flag); };
    PresenceOptions options;
    if (const auto value = given("--players"))
        options.players = number(*value, 2, 10000, "--players");
    // A player can follow everyone but itself: with --players 20 the limit is min(500, 19) = 19.
    // Without --friends, the default of 50 is refused for 20 players rather than quietly lowered;
    // 51 players are the fewest it works with.
    if (const auto value = given("--friends"))
        options.friends = number(*value, 0, std::min(500, options.players - 1), "--friends");
    else if (options.friends >= options.players)
        refuse("the default 50 friends need more than 50 players; give --friends below " +
               std::to_string(options.players));
    // No more changes a second than players, so that a full round of the order takes at least a
    // second. With --players 80 and no --rate, the default of 100 is refused.
    if (const auto value = given("--rate"))
        options.rate = number(*value, 1, options.players, "--rate");
    else if (options.rate > options.players)
        refuse("the default 100 changes a second need 100 players or more; give --rate up to " +
               std::to_string(options.players));
    if (const auto value = given("--seconds"))
        options.seconds = number(*value, 1, 600, "--seconds");
    // Read as an int, which the limit of 1000000 fits, and only then widened to the 64 bits the
    // generator takes.
    if (const auto value = given("--seed"))
        options.seed = std::uint64_t(number(*value, 0, 1000000, "--seed"));
    if (const auto value = given("--client-threads"))
        options.clientThreads = number(*value, 1, 64, "--client-threads");
    // Has to come before the thread count: benchServerThreads refuses --server-threads when this
    // choice names a running server.
    options.server = chooseServer(values, kProgram);
    options.serverThreads =
        benchServerThreads(values, options.server, options.serverThreads, kProgram);
    // The build's own identifiers pass the same check as given ones, so an empty or malformed
    // build setting is refused here too, under the flag's name.
    options.title = benchIdentifier(values, "--title", build_settings::playFabTitleId, kProgram);
    options.realtimeApp =
        benchIdentifier(values, "--realtime-app", build_settings::photonAppId, kProgram);
    options.chatApp = benchIdentifier(values, "--chat-app", build_settings::photonChatId, kProgram);
    options.appVersion =
        benchIdentifier(values, "--app-version", build_settings::appVersion, kProgram);
    return options;
}
