/*
 * Splits, measures and cleans UTF-8 text byte by byte, without decoding code points. Splitting
 * returns views into the caller's text, so that text must outlive the fields. Cleaning copies
 * whole characters into a new string, judging each by its lead byte and the continuation bytes
 * after it.
 */
#include "core/text_fields.h"

std::vector<std::string_view> splitFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        // With no separator left, `end` is npos and substr clamps the huge length to the rest of
        // the text.
        fields.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return fields;
        // After a trailing separator `start` equals the size, which substr still accepts: "a;"
        // gives "a" and "".
        start = end + 1;
    }
}

bool isBlank(std::string_view text) {
    // The blanks a keyboard types: the space, the no-break space, the ideographic space.
    constexpr std::string_view kBlanks[] = {" ", "\xc2\xa0", "\xe3\x80\x80"};
    while (!text.empty()) {
        bool cut = false;
        for (const std::string_view blank : kBlanks)
            if (text.starts_with(blank)) {
                text.remove_prefix(blank.size());
                cut = true;
                break;
            }
        if (!cut)
            return false;
    }
    return true;
}

namespace {

// The length of the UTF-8 sequence that starts with `lead`; 0 for a byte no sequence starts with.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    // 0xc0 and 0xc1 could only begin overlong forms, and bytes above 0xf4 would pass U+10FFFF.
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 0;
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xc0) == 0x80;
}

} // namespace

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        count += isContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
    return count;
}

std::string plainText(std::string_view text, std::size_t maxCharacters) {
    std::string shown;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size() && characters < maxCharacters;) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = sequenceLength(lead);
        // Zeroing `length` also ends this loop.
        for (std::size_t k = 1; k < length; ++k)
            if (i + k >= text.size() || !isContinuation(static_cast<unsigned char>(text[i + k])))
                length = 0;
        if (length == 0) {
            ++i; // a byte that starts no whole character
            continue;
        }
        // U+0080 to U+009F are control characters too, encoded as 0xc2 with a second byte of 0x80
        // to 0x9f. Dropped characters do not count towards the limit.
        const bool control = lead < 0x20 || lead == 0x7f ||
                             (lead == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0);
        if (!control) {
            shown.append(text.substr(i, length));
            ++characters;
        }
        i += length;
    }
    return shown;
}
