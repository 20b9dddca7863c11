/*
 * Trims blanks, takes off a leading plus and leaves the minus, the digits and the range check to
 * std::from_chars.
 */
#include "core/parse_int.h"

#include <charconv>
#include <system_error>

namespace {

constexpr std::string_view kBlanks = " \t\n\v\f\r";

} // namespace

std::optional<std::int32_t> parseInt32(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    // from_chars takes a minus but no plus; after a plus only digits may follow.
    if (text.front() == '+') {
        text.remove_prefix(1);
        // Without this, "+-5" would be read as -5.
        if (text.empty() || text.front() == '-')
            return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12x" parses as 12 without an error and fails only on the end; 2147483648 fails on the error
    // code.
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
