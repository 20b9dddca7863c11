/*
 * Checks single values of a benchmark's command line and ends the process, naming the flag, when
 * one does not fit. Each function returns only a usable value, so callers need no error handling.
 */
#include "flag_readers.h"

#include "apps/flag_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>

int benchNumber(std::string_view text, int low, int high, std::string_view flag,
                std::string_view program) {
    int value = 0;
    // from_chars takes no leading blank or plus sign and reports a number too large for an int as
    // an error. Comparing the end refuses trailing text: 30s parses as 30 but stops before the s.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        flag_table::exitRefusing(program, std::string(flag) + " wants a number from " +
                                              std::to_string(low) + " to " + std::to_string(high) +
                                              ", not '" + std::string(text.substr(0, 20)) + "'");
    return value;
}

std::string benchIdentifier(std::string_view text, std::string_view flag,
                            std::string_view program) {
    // The parameter is unsigned because isalnum is undefined for negative values, which a plain
    // char may hold.
    const bool plain = std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '-' || c == '.';
    });
    // all_of is true for an empty text, so emptiness needs its own test.
    if (text.empty() || text.size() > 64 || !plain)
        flag_table::exitRefusing(program, std::string(flag) +
                                              " wants 1 to 64 letters, digits, dashes and dots");
    return std::string(text);
}

// The fallback goes through the same check as a given value.
std::string benchIdentifier(const flag_table::GivenFlags& given, std::string_view flag,
                            std::string_view fallback, std::string_view program) {
    return benchIdentifier(given.value(flag).value_or(fallback), flag, program);
}

// The fallback is returned unchecked, and a running server is no error unless the flag was given.
int benchServerThreads(const flag_table::GivenFlags& given, const ServerChoice& server,
                       int fallback, std::string_view program) {
    const auto value = given.value("--server-threads");
    if (!value)
        return fallback;
    if (server.running)
        flag_table::exitRefusing(
            program, "--server-threads is for the server the benchmark starts, not with --server");
    return benchNumber(*value, 1, 64, "--server-threads", program);
}
