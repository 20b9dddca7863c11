/*
 * Shortens friend names for display and tests them against a typed filter.
 */
#include "social/friend_name.h"

#include "core/text_fields.h"

#include <algorithm>
#include <cctype>

namespace {
constexpr std::size_t kCutFrom = 14;
constexpr std::size_t kKept = 12;

// The cast to unsigned char matters: tolower on a negative char, as bytes above 127 may be, is
// undefined behaviour.
std::string lowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return lower;
}
} // namespace

// A name of 13 characters stays whole.
std::string cutFriendName(std::string_view name) {
    if (characterCount(name) < kCutFrom)
        return std::string(name);
    return plainText(name, kKept) + "...";
}

bool nameMatches(std::string_view name, std::string_view filter) {
    return lowered(name).find(lowered(filter)) != std::string::npos;
}
