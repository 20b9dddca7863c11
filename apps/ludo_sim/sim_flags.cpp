/*
 * Turns the command line of ludo-sim into a SimFlags value, or into a message that names the bad
 * option. parseSimFlags hands the flag table and simFlags to the shared reader; simFlags then
 * checks the values one by one and stops at the first problem. Some limits depend on options read
 * before them, so the order of the checks matters: seats come before humans, and latency before
 * jitter. replayCommand goes the other way and writes a table's settings back as options, sharing
 * the mode names with the parser through modeFlag.
 */
#include "sim_flags.h"

#include "apps/flag_table.h"
#include "apps/flag_values.h"

#include <array>

#include <charconv>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string_view>
#include <tuple>
#include <variant>

const char* const kSimUsage =
    R"(Usage: ludo-sim [--matches N] [--seats 2|3|4] [--humans H] [--mode classic|master|quick]
                [--seed S] [--leave-rate P] [--idle-rate P] [--latency MS] [--jitter MS]
                [--offline] [--jobs J] [--log] [--json]

Plays whole Ludo matches headless on virtual time, each on a fresh set of game clients that
sign in to a real in-process player backend and meet in a real in-process room service
through the game's own matchmaking (the match key, or a private room's code), the computer
seats filled by the room's master and played from the room's shared script. Every human
seat is played by a simulated person who throws and taps after a human delay. Each match is checked: every
client saw the same board after every turn and the same finishing order (in step), every
human's coins moved by the stake and the prize of the place won, or came back whole when
the match ended on a frozen board before anybody was placed (payouts), and it ended within
4 virtual hours. Matches ended by the frozen-board rule are counted.

  --matches N      how many matches to play, 1 to 1000000 (default 100)
  --seats 2|3|4    seats at the table (default 4); 3 plays a private room whose code
                   the others type in, every seat a person's, some clients starting
                   the match scene up to 3 s late as slow devices do
  --humans H       seats played by simulated people, 1 to the seat count (default 1;
                   3 at a table of three); the rest are computer seats
  --mode M         classic, master or quick (default classic)
  --seed S         seed of the first match, 0 to 2^64-1 (default 1); match i is played
                   with seed S+i, so any match replays alone with --matches 1 --seed S+i
  --leave-rate P   chance, 0 to 1, that a person leaves mid-match (default 0)
  --idle-rate P    chance, 0 to 1, per decision that a person lets the turn clock run out
                   (default 0)
  --latency MS     how long, in milliseconds (0 to 10000, default 0), the room service
                   takes to bring each client the others' events and departures
  --jitter MS      each delay varies by up to this many milliseconds either way, 0 to
                   the latency (default 0); one sender's messages keep their order
  --offline        one person against computer seats with no room (needs --humans 1)
  --jobs J         matches played at once, each on a thread of its own, 1 to 256
                   (default 1); the results do not depend on it
  --log            echo every client's log lines to standard error, with the virtual
                   time: for replaying one match
  --json           end with one JSON line: {"matches":N,"seconds":T,
                   "matches_per_second":R,"turns_mean":M,"in_step":B,"payouts_ok":B,
                   "frozen":F,"unfinished":K}
  --help           shows this text

Progress goes to standard error, and so does every failed check, with the seed of its
match and the command that replays it.

Exit status: 0 when every match was in step, paid out correctly and finished; 1 when one
was not, or the services could not start; 2 when an argument is missing or malformed.
)";

namespace {

using flag_values::parseInRange;
using flag_values::parseNumber;
using flag_values::quoted;

// A probability from 0 to 1, both ends included. The range test is written as a negation so that a
// NaN, for which both comparisons are false, is refused too.
std::optional<double> parseChance(std::string_view text) {
    const auto value = parseNumber<double>(text);
    if (!value || !(*value >= 0.0 && *value <= 1.0))
        return std::nullopt;
    return value;
}

// The modes that --mode can name. parseMode compares the text with modeFlag's answer for each, so
// a new mode needs an entry here and a case there, and the spelling is kept in one place.
constexpr std::array<MyGameMode, 3> kModes = {MyGameMode::Classic, MyGameMode::Master,
                                              MyGameMode::Quick};

std::optional<MyGameMode> parseMode(std::string_view text) {
    for (MyGameMode mode : kModes)
        if (text == modeFlag(mode))
            return mode;
    return std::nullopt;
}

using flag_table::Kind;

// The names must match the texts simFlags looks up. Entries marked Kind::Switch stand alone and
// are read with has(); the others carry a value and are read with value().
constexpr flag_table::Flag kFlags[] = {{"--matches"},
                                       {"--seats"},
                                       {"--humans"},
                                       {"--mode"},
                                       {"--seed"},
                                       {"--leave-rate"},
                                       {"--idle-rate"},
                                       {"--jobs"},
                                       {"--latency"},
                                       {"--jitter"},
                                       {"--offline", Kind::Switch},
                                       {"--json", Kind::Switch},
                                       {"--log", Kind::Switch}};

// Fills a SimFlags from the options given; an option left out keeps the default from SimFlags or
// sim::TableConfig. Returning a text instead of the flags selects the message alternative of
// ParsedFlags.
ParsedFlags simFlags(const flag_table::GivenFlags& given) {
    const auto matches = given.value("--matches"), seats = given.value("--seats"),
               humans = given.value("--humans"), mode = given.value("--mode"),
               seed = given.value("--seed"), leaveRate = given.value("--leave-rate"),
               idleRate = given.value("--idle-rate"), jobs = given.value("--jobs"),
               latency = given.value("--latency"), jitter = given.value("--jitter");
    SimFlags flags;
    flags.json = given.has("--json");
    flags.log = given.has("--log");
    flags.table.offline = given.has("--offline");
    if (matches) {
        const auto value = parseInRange(*matches, 1, 1'000'000);
        if (!value)
            return "--matches wants a number from 1 to 1000000, not " + quoted(*matches);
        flags.matches = *value;
    }
    if (jobs) {
        const auto value = parseInRange(*jobs, 1, 256);
        if (!value)
            return "--jobs wants a number from 1 to 256, not " + quoted(*jobs);
        flags.jobs = *value;
    }
    if (seats) {
        // The text must be exactly one of these three, so the first character below is the whole
        // number: '3' - '0' gives 3.
        if (*seats != "2" && *seats != "3" && *seats != "4")
            return "--seats wants 2, 3 or 4, not " + quoted(*seats);
        flags.table.seats = (*seats)[0] - '0';
        // Three seats exist only in private rooms, where every seat is a person's.
        flags.table.privateRoom = flags.table.seats == 3;
        // Set before --humans is read, so that --seats 3 works on its own without also asking for
        // --humans 3.
        if (flags.table.privateRoom)
            flags.table.humans = 3;
    }
    if (humans) {
        // The upper limit is the seat count settled above: with --seats 2, --humans 3 is refused
        // and the message says 1 to 2.
        const auto value = parseInRange(*humans, 1, flags.table.seats);
        if (!value)
            return "--humans wants a number from 1 to " + std::to_string(flags.table.seats) +
                   " (the seat count), not " + quoted(*humans);
        // At three seats the range check still lets 1 and 2 through; this is where they are turned
        // away.
        if (flags.table.privateRoom && *value != 3)
            return "--humans wants 3 at a private table of three seats, where every seat is a "
                   "person's; not " +
                   quoted(*humans);
        flags.table.humans = *value;
    }
    if (mode) {
        const auto value = parseMode(*mode);
        if (!value)
            return "--mode wants classic, master or quick, not " + quoted(*mode);
        flags.table.mode = *value;
    }
    if (seed) {
        // Read as an unsigned 64-bit number, since seeds use the full range up to 2^64-1, which an
        // int could not hold.
        const auto value = parseNumber<std::uint64_t>(*seed);
        if (!value)
            return "--seed wants a whole number from 0 to 18446744073709551615, not " +
                   quoted(*seed);
        flags.table.seed = *value;
    }
    // Both rates follow the same rules, so each tuple holds the text given, the option's name for
    // the message and a pointer to the field to fill. An option that was left out is skipped and
    // its field keeps the default.
    for (auto [text, name, rate] : {std::tuple{leaveRate, "--leave-rate", &flags.table.leaveRate},
                                    std::tuple{idleRate, "--idle-rate", &flags.table.idleRate}}) {
        if (!text)
            continue;
        const auto value = parseChance(*text);
        if (!value)
            return std::string(name) + " wants a chance from 0 to 1 such as 0.1, not " +
                   quoted(*text);
        *rate = *value;
    }
    if (latency) {
        // Must be settled before --jitter, whose upper limit is this value.
        const auto value = parseInRange(*latency, 0, 10'000);
        if (!value)
            return "--latency wants milliseconds from 0 to 10000, not " + quoted(*latency);
        flags.table.latencyMs = *value;
    }
    if (jitter) {
        // A delay may vary by no more than the latency itself, which keeps it from going below
        // zero: with --latency 100 a jitter of 100 gives delays from 0 to 200 ms. When --latency
        // is left out, the table's default latency is the limit.
        const auto value = parseInRange(*jitter, 0, flags.table.latencyMs);
        if (!value)
            return "--jitter wants milliseconds from 0 to the latency (" +
                   std::to_string(flags.table.latencyMs) + "), not " + quoted(*jitter);
        flags.table.jitterMs = *value;
    }
    // Tested before the count of people, because --seats 3 has already set humans to 3. The next
    // check would tell the user to leave out --humans, which would not help at a table of three.
    if (flags.table.offline && flags.table.privateRoom)
        return "--offline plays one person against computer seats, not a private table of three";
    // This looks at the final count rather than at the option, so --offline passes without
    // --humans as long as the default is one person.
    if (flags.table.offline && flags.table.humans != 1)
        return "--offline plays one person against computer seats: leave out --humans or give "
               "--humans 1";
    return flags;
}

} // namespace

// readInto works through argv with kFlags and calls simFlags for the values; help and any message
// come back in the same variant.
ParsedFlags parseSimFlags(int argc, const char* const* argv) {
    return flag_table::readInto<ParsedFlags>(argc, argv, kFlags, simFlags);
}

// The one place where modes get their command-line names: parseMode, replayCommand and the printed
// summary all rely on it. The switch has no default case, so a compiler can warn about a mode
// without a name; a value outside the enum gives "?".
std::string_view modeFlag(MyGameMode mode) {
    switch (mode) {
    case MyGameMode::Classic:
        return "classic";
    case MyGameMode::Master:
        return "master";
    case MyGameMode::Quick:
        return "quick";
    }
    return "?";
}

// `seed` is the seed of the match itself, not of the run: the third match of a run that began at
// seed 5 is replayed with --seed 7 --matches 1. The table's settings are written out even where
// they equal the defaults, so the command does not depend on those. --jobs, --log and --json are
// left out, as they do not describe the table.
std::string replayCommand(const SimFlags& flags, std::uint64_t seed) {
    const sim::TableConfig& t = flags.table;
    std::ostringstream command;
    command << "ludo-sim --matches 1 --seed " << seed << " --seats " << t.seats << " --humans "
            << t.humans << " --mode " << modeFlag(t.mode) << " --leave-rate " << t.leaveRate
            << " --idle-rate " << t.idleRate << " --latency " << t.latencyMs << " --jitter "
            << t.jitterMs << (t.offline ? " --offline" : "");
    return command.str();
}
