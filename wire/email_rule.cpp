#include "wire/email_rule.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace {

constexpr std::size_t kMaxAddressBytes = 254;
constexpr std::size_t kMinLastLabel = 2;
constexpr std::size_t kMaxLastLabel = 24;
constexpr std::size_t kIpv4Groups = 4;
constexpr std::size_t kMaxIpv4GroupDigits = 3;

struct CodePointRange {
    char32_t first;
    char32_t last;
};

// Non-ASCII letters and decimal digits counted as word characters: the letter runs of the
// Latin, Greek, Cyrillic, Armenian, Hebrew, Arabic and Georgian alphabets, the Arabic-Indic
// digits, the kana, the common CJK ideographs and the Hangul syllables, in ascending order.
// Scripts whose words need combining marks (Devanagari, Thai ...) are left out: marks are no
// letters, so their words could not pass anyway. Refusing a character missing here only makes
// the player pick another address; taking a symbol for a letter would let a bad one through.
constexpr std::array<CodePointRange, 24> kNonAsciiWordRanges{{
    {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x024F}, // Latin-1 letters, Latin Extended
    {0x0386, 0x0386}, {0x0388, 0x038A}, {0x038C, 0x038C}, // Greek
    {0x038E, 0x03A1}, {0x03A3, 0x03CE},                   // Greek
    {0x0400, 0x0481}, {0x048A, 0x04FF},                   // Cyrillic
    {0x0531, 0x0556}, {0x0561, 0x0587},                   // Armenian
    {0x05D0, 0x05EA},                                     // Hebrew
    {0x0620, 0x064A}, {0x0660, 0x0669}, {0x0671, 0x06D3}, // Arabic letters and digits
    {0x06F0, 0x06F9},                                     // Extended Arabic-Indic digits
    {0x10D0, 0x10FA},                                     // Georgian
    {0x1E00, 0x1EFF},                                     // Latin Extended Additional
    {0x3041, 0x3096}, {0x30A1, 0x30FA}, {0x30FC, 0x30FF}, // Hiragana, Katakana
    {0x4E00, 0x9FFF},                                     // CJK Unified Ideographs
    {0xAC00, 0xD7A3},                                     // Hangul syllables
}};

// Decodes well-formed UTF-8; nothing for a stray or truncated sequence, an overlong form, a
// surrogate or a code point past U+10FFFF.
std::optional<std::u32string> decodeUtf8(std::string_view text) {
    std::u32string decoded;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 1;
        char32_t code = lead;
        char32_t smallest = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1Fu;
            smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0Fu;
            smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
            smallest = 0x10000;
        } else if (lead >= 0x80) {
            return std::nullopt;
        }
        if (text.size() - at < length) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[at + k]);
            if ((next & 0xC0u) != 0x80u) {
                return std::nullopt;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return std::nullopt;
        }
        decoded.push_back(code);
        at += length;
    }
    return decoded;
}

bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

bool isLowerAlnum(char32_t c) {
    return isDigit(c) || (c >= U'a' && c <= U'z');
}

bool isWordChar(char32_t c) {
    if (c < 0x80) {
        return isLowerAlnum(c) || (c >= U'A' && c <= U'Z') || c == U'_';
    }
    const auto range =
        std::lower_bound(kNonAsciiWordRanges.begin(), kNonAsciiWordRanges.end(), c,
                         [](const CodePointRange& r, char32_t code) { return r.last < code; });
    return range != kNonAsciiWordRanges.end() && range->first <= c;
}

bool isLocalSymbol(char32_t c) {
    return std::u32string_view{U"-!#$%&'*+/=?^`{}|~"}.find(c) != std::u32string_view::npos;
}

bool isAsciiControl(char32_t c) {
    return c < 0x20 || c == 0x7f;
}

// `"text"` where the text is not empty, holds no control character (a line break among them)
// and does not end in a backslash. No mail system delivers to a control character, and a NUL
// would cut the address short wherever it is read as C text.
bool isQuotedLocal(std::u32string_view local) {
    if (local.size() < 3 || local.front() != U'"' || local.back() != U'"' ||
        local[local.size() - 2] == U'\\')
        return false;
    const std::u32string_view text = local.substr(1, local.size() - 2);
    return std::none_of(text.begin(), text.end(), isAsciiControl);
}

bool isUnquotedLocal(std::u32string_view local) {
    if (local.empty() || !isLowerAlnum(local.front()) || !isLowerAlnum(local.back())) {
        return false;
    }
    for (std::size_t i = 1; i < local.size(); ++i) {
        const char32_t c = local[i];
        // The last character is no dot, so a dot always has a successor here.
        const bool goodDot = c == U'.' && local[i + 1] != U'.';
        if (!goodDot && !isLocalSymbol(c) && !isWordChar(c)) {
            return false;
        }
    }
    return true;
}

// "[" d{1,3} "." d{1,3} "." d{1,3} "." d{1,3} "]"; group values are not range-checked.
bool isBracketedDomain(std::u32string_view domain) {
    if (domain.size() < 2 || domain.front() != U'[' || domain.back() != U']') {
        return false;
    }
    std::u32string_view rest = domain.substr(1, domain.size() - 2);
    for (std::size_t group = 1; group <= kIpv4Groups; ++group) {
        const std::size_t end = group < kIpv4Groups ? rest.find(U'.') : rest.size();
        if (end == std::u32string_view::npos) {
            return false;
        }
        const std::u32string_view digits = rest.substr(0, end);
        if (digits.empty() || digits.size() > kMaxIpv4GroupDigits ||
            !std::all_of(digits.begin(), digits.end(), isDigit)) {
            return false;
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return true;
}

bool isInnerLabel(std::u32string_view label) {
    return !label.empty() && isLowerAlnum(label.front()) &&
           std::all_of(label.begin() + 1, label.end(),
                       [](char32_t c) { return c == U'-' || isWordChar(c); });
}

bool isLastLabel(std::u32string_view label) {
    return label.size() >= kMinLastLabel && label.size() <= kMaxLastLabel &&
           isLowerAlnum(label.front()) && isLowerAlnum(label.back()) &&
           std::all_of(label.begin(), label.end(),
                       [](char32_t c) { return c == U'-' || isLowerAlnum(c); });
}

// Labels cannot hold dots, so the dots split the name into its labels unambiguously.
bool isNamedDomain(std::u32string_view domain) {
    const std::size_t lastDot = domain.rfind(U'.');
    if (lastDot == std::u32string_view::npos || !isLastLabel(domain.substr(lastDot + 1))) {
        return false;
    }
    std::u32string_view labels = domain.substr(0, lastDot + 1);
    while (!labels.empty()) {
        const std::size_t dot = labels.find(U'.');
        if (!isInnerLabel(labels.substr(0, dot))) {
            return false;
        }
        labels.remove_prefix(dot + 1);
    }
    return true;
}

} // namespace

bool isValidEmailAddress(std::string_view address) {
    if (address.empty() || address.size() > kMaxAddressBytes) {
        return false;
    }
    const std::optional<std::u32string> decoded = decodeUtf8(address);
    if (!decoded) {
        return false;
    }
    const std::u32string_view text = *decoded;
    // No domain holds a double quote or an "@", so a quoted local part ends at the last
    // '"' and an unquoted one at the first "@".
    const std::size_t at = text.front() == U'"' ? text.rfind(U'"') + 1 : text.find(U'@');
    if (at >= text.size() || text[at] != U'@') {
        return false;
    }
    const std::u32string_view local = text.substr(0, at);
    const std::u32string_view domain = text.substr(at + 1);
    const bool localOk = text.front() == U'"' ? isQuotedLocal(local) : isUnquotedLocal(local);
    const bool domainOk =
        domain.starts_with(U'[') ? isBracketedDomain(domain) : isNamedDomain(domain);
    return localOk && domainOk;
}
