#pragma once

#include "apps/flag_table.h"
#include "bench_server.h"

#include <string>
#include <string_view>

// Values of a load benchmark's flags; each exits 2 as `program`, saying what `flag` wants, for
// anything else.

// A whole number from `low` to `high`.
int benchNumber(std::string_view text, int low, int high, std::string_view flag,
                std::string_view program);
// The IO threads of the server the benchmark starts, 1 to 64, from --server-threads when
// given (not with --server), else `fallback`.
int benchServerThreads(const flag_table::GivenFlags& given, const ServerChoice& server,
                       int fallback, std::string_view program);

// An id or version for the guests' requests and the server's command line: short and plain.
std::string benchIdentifier(std::string_view text, std::string_view flag, std::string_view program);
// The same of `flag`'s value when given, else `fallback` (this build's setting).
std::string benchIdentifier(const flag_table::GivenFlags& given, std::string_view flag,
                            std::string_view fallback, std::string_view program);
