#include "process_usage.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

std::optional<double> cpuSecondsOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(file, stat))
        return std::nullopt;
    // The command name, in parentheses, may hold spaces; the fields after it do not. utime and
    // stime are the 12th and 13th after it.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string skipped;
    for (int i = 0; i < 11 && fields >> skipped; ++i) {
    }
    unsigned long long user = 0, system = 0;
    if (!(fields >> user >> system))
        return std::nullopt;
    return double(user + system) / double(::sysconf(_SC_CLK_TCK));
}

std::optional<std::int64_t> residentBytesOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::int64_t(std::stoll(line.substr(6))) * 1024; // in kB
    return std::nullopt;
}

std::string cpuColumns(std::optional<double> cpuSeconds, double wallSeconds, std::int64_t work) {
    char text[32];
    if (!cpuSeconds || wallSeconds <= 0 || work <= 0)
        std::snprintf(text, sizeof text, "%8s %9s", "-", "-");
    else
        std::snprintf(text, sizeof text, "%8.1f %9.1f", 100 * *cpuSeconds / wallSeconds,
                      *cpuSeconds * 1e6 / double(work));
    return text;
}
