/*
 * Parses the fields text of a graph query in one pass from left to right, with an index `at` that
 * the small readers move past what they accept. parseGraphFields reads a name, its modifiers and
 * then a comma, and stops at the first mistake with a sentence in place of a partial list.
 */
#include "social_network/graph_fields.h"

#include <cctype>

namespace social_network {

namespace {

bool isNameChar(char c) {
    return std::islower(static_cast<unsigned char>(c)) || c == '_' ||
           std::isdigit(static_cast<unsigned char>(c));
}

// Reads a name at `at`; empty when there is none.
std::string_view readName(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    // Lets in one character more than kMaxFieldName, so that a 33-character name reaches the
    // caller as too long instead of being cut at 32.
    while (at < text.size() && isNameChar(text[at]) && at - start <= kMaxFieldName)
        ++at;
    return text.substr(start, at - start);
}

// Reads "(N)" at `at`; nothing when it is not there or N is out of range.
std::optional<int> readSide(std::string_view text, std::size_t& at) {
    if (at >= text.size() || text[at] != '(')
        return std::nullopt;
    ++at;
    int value = 0;
    std::size_t digits = 0;
    // Five digits cannot overflow an int. A sixth is left unread, fails the test for ')' and so
    // refuses the size.
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && digits < 5) {
        value = value * 10 + (text[at] - '0');
        ++at;
        ++digits;
    }
    if (digits == 0 || at >= text.size() || text[at] != ')' || value < 1 || value > kMaxPictureSide)
        return std::nullopt;
    ++at;
    return value;
}

} // namespace

std::variant<std::vector<GraphField>, std::string> parseGraphFields(std::string_view text) {
    if (text.size() > kMaxFieldsText)
        return "The fields are over " + std::to_string(kMaxFieldsText) +
               " characters; ask for fewer.";
    std::vector<GraphField> fields;
    std::size_t at = 0;
    // The second condition lets an empty text in once, to be refused as a missing name and not
    // returned as an empty list.
    while (at < text.size() || fields.empty()) {
        const std::string_view name = readName(text, at);
        if (name.empty() || name.size() > kMaxFieldName)
            return "The fields are not a list of names such as \"id,name\"; check the spelling "
                   "near character " +
                   std::to_string(at + 1) + ".";
        GraphField field{std::string(name), std::nullopt, std::nullopt};
        while (at < text.size() && text[at] == '.') {
            ++at;
            const std::string_view modifier = readName(text, at);
            const std::optional<int> side = readSide(text, at);
            // The size is demanded whatever the modifier is called: "picture.foo(10)" passes and
            // is ignored, "picture.foo" is refused. A repeated width or height keeps the last
            // value.
            if (modifier.empty() || !side)
                return "A picture size is written width(N) or height(N) with N from 1 to " +
                       std::to_string(kMaxPictureSide) + ".";
            if (modifier == "width")
                field.width = side;
            else if (modifier == "height")
                field.height = side;
        }
        if (fields.size() == kMaxFields)
            return "At most " + std::to_string(kMaxFields) + " fields can be asked at once.";
        fields.push_back(std::move(field));
        if (at == text.size())
            break;
        // The second test catches a trailing comma, as in "id,"; the doubled one in "id,,name"
        // fails at the next name.
        if (text[at] != ',' || at + 1 == text.size())
            return "Fields are separated by single commas; check near character " +
                   std::to_string(at + 1) + ".";
        ++at;
    }
    return fields;
}

} // namespace social_network
