/*
 * Splits and decodes name=value text into a map, and builds such text from pairs.
 * parseFormFields() is strict: the first bad pair discards the whole form and returns a sentence
 * in place of the map. parseCookies() is lenient, dropping a bad piece and going on, and it leaves
 * values undecoded. Both consume their input from the front, one separator at a time, while
 * encodeForm() joins what formEncode() escapes.
 */
#include "wire/form_fields.h"

#include <cctype>

namespace forms {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> decode(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%') {
            // Both digits must lie inside the text: "%2F" passes with i = 0 and size 3, while
            // "a%2" is refused with i = 1.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::variant<FormFields, std::string> parseFormFields(std::string_view text) {
    FormFields fields;
    while (!text.empty()) {
        const std::size_t end = text.find('&');
        const std::string_view pair = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Empty pairs, as in "a=1&&b=2", are skipped and do not count towards the limit.
        if (pair.empty())
            continue;
        if (fields.size() == kMaxFormPairs)
            return "The form has over " + std::to_string(kMaxFormPairs) + " fields.";
        // The pair is split before it is decoded, so an escaped "%3D" or "%26" stays part of the
        // name or value. Without "=", the whole pair is the name and the value is empty.
        const std::size_t equals = pair.find('=');
        const std::optional<std::string> name = decode(pair.substr(0, equals));
        const std::optional<std::string> value =
            equals == std::string_view::npos ? std::string() : decode(pair.substr(equals + 1));
        if (!name || !value)
            return "The form is not properly encoded (a % is not followed by two hex digits).";
        // Lengths are measured in bytes after decoding, so "%41" counts as one.
        if (name->empty() || name->size() > kMaxFormName)
            return "A form field has an empty name or one over " + std::to_string(kMaxFormName) +
                   " characters.";
        if (value->size() > kMaxFormValue)
            return "The field \"" + *name + "\" is over " + std::to_string(kMaxFormValue) +
                   " characters.";
        // emplace() leaves an existing entry alone and reports false. Names are compared decoded,
        // so "a=1&%61=2" is a repeat.
        if (!fields.emplace(*name, *value).second)
            return "The field \"" + *name + "\" is given twice.";
    }
    return fields;
}

FormFields parseCookies(std::string_view header) {
    FormFields cookies;
    while (!header.empty() && cookies.size() < kMaxCookies) {
        const std::size_t end = header.find(';');
        const std::string_view piece = trimmed(header.substr(0, end));
        header = end == std::string_view::npos ? std::string_view{} : header.substr(end + 1);
        const std::size_t equals = piece.find('=');
        // An empty name, a missing "=" and oversized parts are skipped. The npos test precedes the
        // subtraction, which relies on `equals` being a position inside the piece.
        if (equals == 0 || equals == std::string_view::npos || equals > kMaxFormName ||
            piece.size() - equals - 1 > kMaxFormValue)
            continue;
        // When a cookie name repeats, the first value stays.
        cookies.emplace(std::string(piece.substr(0, equals)),
                        std::string(piece.substr(equals + 1)));
    }
    return cookies;
}

std::string formEncode(std::string_view text) {
    static const char* const digits = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        // A plain char may be negative, which std::isalnum does not accept and which would spoil
        // the index into `digits`. The byte 0xC3 becomes "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 15];
        }
    }
    return encoded;
}

std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string body;
    // The body is empty only before the first pair, since each pair adds at least "=".
    for (const auto& [name, value] : pairs)
        body += (body.empty() ? "" : "&") + formEncode(name) + "=" + formEncode(value);
    return body;
}

// The view points into the map's own string, so it lasts only as long as that entry.
std::optional<std::string_view> field(const FormFields& fields, std::string_view name) {
    const auto found = fields.find(name);
    if (found == fields.end())
        return std::nullopt;
    return found->second;
}

} // namespace forms
