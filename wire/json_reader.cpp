#include "wire/json_reader.h"

#include <algorithm>
#include <limits>

namespace backend::wire {

JsonReader::JsonReader(const nlohmann::json& in, std::string where)
    : in_(in), where_(std::move(where)) {
    if (!in_.is_object())
        throw WireError(where_.empty() ? "The body must be a JSON object."
                                       : "The field \"" + where_ + "\" must be an object.");
}

void JsonReader::operator()(const char* name, std::string& value) {
    const nlohmann::json& field = member(name);
    if (!field.is_string())
        refuse(name, "must be a text");
    value = field.get<std::string>();
}

void JsonReader::operator()(const char* name, bool& value) {
    const nlohmann::json& field = member(name);
    if (!field.is_boolean())
        refuse(name, "must be true or false");
    value = field.get<bool>();
}

void JsonReader::operator()(const char* name, std::int64_t& value) {
    const nlohmann::json& field = member(name);
    // Unsigned JSON numbers above the int64 range are refused along with negatives.
    if (field.is_number_unsigned() &&
        field.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        value = std::int64_t(field.get<std::uint64_t>());
    else if (field.is_number_integer() && !field.is_number_unsigned() &&
             field.get<std::int64_t>() >= 0)
        value = field.get<std::int64_t>();
    else
        refuse(name, "must be a whole number of 0 or more");
}

void JsonReader::operator()(const char* name, std::map<std::string, std::string>& value) {
    const nlohmann::json& object = member(name);
    if (!object.is_object())
        refuse(name, "must be an object of texts");
    value.clear();
    for (const auto& [key, item] : object.items()) {
        if (!item.is_string())
            throw WireError("The field \"" + path(name) + "." + key + "\" must be a text.");
        value.emplace(key, item.get<std::string>());
    }
}

void JsonReader::choice(const char* name, bool& value, std::string_view ifFalse,
                        std::string_view ifTrue) {
    const nlohmann::json& field = member(name);
    const std::string* text = field.get_ptr<const std::string*>();
    if (text != nullptr && *text == ifTrue)
        value = true;
    else if (text != nullptr && *text == ifFalse)
        value = false;
    else
        refuse(name, "must be \"" + std::string(ifTrue) + "\" or \"" + std::string(ifFalse) + "\"");
}

void JsonReader::finish() const {
    for (const auto& [key, item] : in_.items()) {
        if (std::find(read_.begin(), read_.end(), key) == read_.end())
            throw WireError("The field \"" + path(key.c_str()) + "\" is not part of this message.");
    }
}

const nlohmann::json& JsonReader::member(const char* name) {
    const auto found = in_.find(name);
    if (found == in_.end())
        throw WireError("The field \"" + path(name) + "\" is missing.");
    read_.push_back(name);
    return *found;
}

std::string JsonReader::path(const char* name) const {
    return where_.empty() ? std::string(name) : where_ + "." + name;
}

void JsonReader::refuse(const char* name, std::string_view what) const {
    throw WireError("The field \"" + path(name) + "\" " + std::string(what) + ".");
}

} // namespace backend::wire
