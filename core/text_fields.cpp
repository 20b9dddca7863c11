#include "core/text_fields.h"

std::vector<std::string_view> splitFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        fields.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return fields;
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
bool continuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        count += continuationByte(c) ? 0 : 1;
    return count;
}

std::string plainText(std::string_view text, std::size_t maxCharacters) {
    std::string plain;
    std::size_t characters = 0;
    for (const char c : text) {
        if (!continuationByte(c) && ++characters > maxCharacters)
            break;
        const auto byte = static_cast<unsigned char>(c);
        plain += byte < 0x20 || byte == 0x7F ? ' ' : c;
    }
    return plain;
}
