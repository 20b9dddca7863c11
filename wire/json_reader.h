#pragma once

#include "wire/field_reader.h"
#include "wire/fields.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace backend::wire {

// Reads the fields of one request or answer body from a JSON object.
class JsonReader : public json_fields::FieldReader {
  public:
    template <typename T> using FieldsOf = Fields<T>;

    // `where` names the object in messages: empty for the body itself.
    JsonReader(const nlohmann::json& in, std::string where);

    using FieldReader::operator();
    // Counts and times: whole numbers of 0 or more.
    void operator()(const char* name, std::int64_t& value);
    void operator()(const char* name, std::map<std::string, std::string>& value);
    template <typename T> void operator()(const char* name, std::map<std::string, T>& value) {
        const nlohmann::json& object = member(name);
        if (!object.is_object())
            refuse(name, "must be an object");
        value.clear();
        for (const auto& [key, item] : object.items())
            value[key] = json_fields::readObject<JsonReader, T>(item, path(name) + "." + key);
    }
    template <typename T> void operator()(const char* name, std::vector<T>& value) {
        objects<JsonReader>(name, value, "must be a list");
    }
    void choice(const char* name, bool& value, std::string_view ifFalse, std::string_view ifTrue);
};

} // namespace backend::wire
