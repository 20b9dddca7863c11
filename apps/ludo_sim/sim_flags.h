#pragma once

#include "apps/flag_table.h"
#include "sim/match_table.h"

#include <string>
#include <string_view>
#include <variant>

// The command line of ludo-sim.
struct SimFlags {
    int matches = 100;
    int jobs = 1; // matches played at once, each on a thread of its own
    sim::TableConfig table;
    bool json = false;
    bool log = false; // echo every client's log to standard error
};

using ShowHelp = flag_table::HelpAsked;

// What the command line asks for, or what is wrong with it (a message for the user).
using ParsedFlags = std::variant<SimFlags, ShowHelp, std::string>;
ParsedFlags parseSimFlags(int argc, const char* const* argv);

// The value of --mode that names `mode`.
std::string_view modeFlag(MyGameMode mode);

// The flags that play one of the run's matches again on its own.
std::string replayCommand(const SimFlags& flags, std::uint64_t seed);

extern const char* const kSimUsage;
