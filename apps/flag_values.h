#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

// Reading the values of the programs' command-line options.
namespace flag_values {

// The whole of `text` as a number of type Number, or nothing.
template <typename Number> std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

inline std::optional<int> parseInRange(std::string_view text, int lo, int hi) {
    const auto value = parseNumber<int>(text);
    if (!value || *value < lo || *value > hi)
        return std::nullopt;
    return value;
}

// `text` in quotes for a message, cut to a length a terminal line can show.
inline std::string quoted(std::string_view text) {
    return "'" + std::string(text.substr(0, 40)) + "'";
}

} // namespace flag_values
