/*
 * Turns the counts, maps of texts and two-valued names of a backend body into C++ values, fetching
 * each field through member() and refusing a wrong type or range.
 */
#include "wire/json_reader.h"

#include <limits>

namespace backend::wire {

namespace {

constexpr json_fields::FieldReader::Kind kBody{"The body must be a JSON object.", "message", ""};

} // namespace

JsonReader::JsonReader(const nlohmann::json& in, std::string where)
    : FieldReader(in, std::move(where), kBody) {}

void JsonReader::operator()(const char* name, std::int64_t& value) {
    const auto number =
        json_fields::wholeNumber(member(name), 0, std::numeric_limits<std::int64_t>::max());
    // 0 passes and -1 is refused. refuse() must not return, since the assignment below
    // dereferences number.
    if (!number)
        refuse(name, "must be a whole number of 0 or more");
    value = *number;
}

void JsonReader::operator()(const char* name, std::map<std::string, std::string>& value) {
    const nlohmann::json& object = member(name);
    if (!object.is_object())
        refuse(name, "must be an object of texts");
    value.clear();
    for (const auto& [key, item] : object.items()) {
        // Checked per entry so that the message can name it: key "a" under the path "tags" is
        // reported as "tags.a". Entries read before it stay in value.
        if (!item.is_string())
            throw WireError("The field \"" + path(name) + "." + key + "\" must be a text.");
        value.emplace(key, item.get<std::string>());
    }
}

void JsonReader::choice(const char* name, bool& value, std::string_view ifFalse,
                        std::string_view ifTrue) {
    const nlohmann::json& field = member(name);
    // Null unless the field holds a string, so a number or a bool ends in refuse() like an unknown
    // name.
    const std::string* text = field.get_ptr<const std::string*>();
    if (text != nullptr && *text == ifTrue)
        value = true;
    else if (text != nullptr && *text == ifFalse)
        value = false;
    else
        refuse(name, "must be \"" + std::string(ifTrue) + "\" or \"" + std::string(ifFalse) + "\"");
}

} // namespace backend::wire
