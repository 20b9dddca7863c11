/*
 * Checks texts byte by byte, without allocating and without a locale. One decoder walks UTF-8 a
 * sequence at a time; the single-line and value checks run it first and then look for forbidden
 * bytes. The hexadecimal forms need no decoding, since they admit ASCII only.
 */
#include "server/backend/input_checks.h"

#include <algorithm>
#include <cstdint>

namespace backend::checks {

namespace {

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// One letter case is accepted, not both: with `upper` set, "0a" fails.
bool isHex(std::string_view text, std::size_t length, bool upper) {
    const char letterFrom = upper ? 'A' : 'a';
    return text.size() == length && std::all_of(text.begin(), text.end(), [&](char c) {
               return (c >= '0' && c <= '9') || (c >= letterFrom && c <= letterFrom + 5);
           });
}

// The length of the UTF-8 sequence at `at`, or 0 when it is not well formed.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint32_t point = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        point = lead & 0x07;
    } else {
        return 0;
    }
    // Tested before the loop, so that a sequence cut off at the end of the text is not read past
    // it.
    if (at + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        // Six more bits per byte: C3 A9 starts as 0x03 and becomes 0x03 << 6 | 0x29 = 0xE9.
        point = (point << 6) | (next & 0x3F);
    }
    // Indexed by sequence length; C0 80 decodes to 0, below the 0x80 that two bytes must reach,
    // and is refused.
    constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

bool isUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sequenceLength(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::size_t characterCount(std::string_view text) {
    // Continuation bytes look like 10xxxxxx and are skipped, so a two-byte letter counts once, but
    // a combining accent counts as a character of its own.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

bool isSingleLine(std::string_view text) {
    return isUtf8(text) && std::none_of(text.begin(), text.end(), [](char c) {
               return isControl(static_cast<unsigned char>(c));
           });
}

bool isValueText(std::string_view text) {
    return isUtf8(text) && text.find('\0') == std::string_view::npos;
}

bool isPlayerId(std::string_view text) {
    return isHex(text, 16, true);
}

bool isTicketForm(std::string_view text) {
    return isHex(text, 64, false);
}

} // namespace backend::checks
