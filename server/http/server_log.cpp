/*
 * Formats client text, addresses and the time for the log, and writes finished lines to standard
 * error. The formatting functions keep no state; the sink writes the line it is given unchanged,
 * so text from a client has to go through them first. The only thing calls share is the sink's
 * mutex.
 */
#include "server/http/server_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>

namespace backend::web {

std::string printable(std::string_view text, std::size_t limit) {
    std::string shown;
    for (const char c : text.substr(0, limit))
        shown += c >= 0x20 && c < 0x7f ? c : '?';
    // The dots come on top of the limit: with a limit of 3, "abcdef" gives "abc...".
    if (text.size() > limit)
        shown += "...";
    return shown;
}

// Without a '?', find gives npos and the whole target is kept; "/a?b=1" gives "/a".
std::string logPath(std::string_view target) {
    return printable(target.substr(0, target.find('?')), 80);
}

void writeToStandardError(LogLevel level, const std::string& line) {
    static std::mutex mutex;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(millis));
    const char* name = level == LogLevel::Info      ? "info"
                       : level == LogLevel::Warning ? "warning"
                                                    : "error";
    // Held only for the write, so lines stay whole but may appear slightly out of time order.
    std::lock_guard lock(mutex);
    std::cerr << stamp << ' ' << name << ' ' << line << '\n' << std::flush;
}

std::string endpointText(const boost::asio::ip::tcp::endpoint& endpoint) {
    const std::string address = endpoint.address().to_string();
    // The brackets keep the colons of an IPv6 address apart from the one before the port.
    return (endpoint.address().is_v6() ? "[" + address + "]" : address) + ":" +
           std::to_string(endpoint.port());
}

} // namespace backend::web
