#pragma once

#include <boost/asio/ip/tcp.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace backend::web {

enum class LogLevel { Info, Warning, Error };

// Where the HTTP server writes its lines: one per request, and the causes of internal
// failures. Called from the IO threads, so a sink must be safe to call concurrently. Lines
// never carry a body, a password, a ticket or a token.
using ServerLog = std::function<void(LogLevel level, const std::string& line)>;

// At most `limit` characters of untrusted text, anything but printable ASCII shown as '?', so
// that a client cannot forge or flood log lines.
std::string printable(std::string_view text, std::size_t limit);
// The path of a request target as a log line shows it: no query, bounded, printable.
std::string logPath(std::string_view target);

// The sink of the servers run as programs: one line on standard error per call, whole, with
// the UTC time; safe from every IO thread.
void writeToStandardError(LogLevel level, const std::string& line);

// "127.0.0.1:7350" or "[::1]:7350", as listening lines and log lines show an address.
std::string endpointText(const boost::asio::ip::tcp::endpoint& endpoint);

} // namespace backend::web
