#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

// What the load benchmarks read of the server's process from /proc.

// The CPU time (user and system, all threads) process `pid` has used so far, in seconds, from
// /proc; nothing when it cannot be read (the process is gone).
std::optional<double> cpuSecondsOf(pid_t pid);

// The resident memory of process `pid` in bytes, from /proc; nothing when it cannot be read.
std::optional<std::int64_t> residentBytesOf(pid_t pid);

// Two report columns, 8 and 9 wide, for the server's CPU time `cpuSeconds` over a timed phase
// of `wallSeconds` in which it did `work` units: the share of one core in percent, and the
// microseconds per unit. Dashes when the time is unknown (a server the benchmark did not
// start).
std::string cpuColumns(std::optional<double> cpuSeconds, double wallSeconds, std::int64_t work);
