/*
 * Stores visited fields under their names in the caller's JSON object, the value's type choosing
 * the overload, and recurses into maps and lists of messages.
 */
#pragma once

#include "wire/field_writer.h"
#include "wire/fields.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace backend::wire {

// Writes the fields of one request or answer body into a JSON object.
class JsonWriter : public json_fields::FieldWriter {
  public:
    template <typename T> using FieldsOf = Fields<T>;

    explicit JsonWriter(nlohmann::json& out) : FieldWriter(out) {}

    using FieldWriter::operator();
    void operator()(const char* name, std::int64_t value) { out_[name] = value; }
    // Being no template, this overload wins over the one below, which would need Fields of
    // std::string.
    void operator()(const char* name, const std::map<std::string, std::string>& value) {
        out_[name] = value;
    }
    template <typename T> void operator()(const char* name, const std::map<std::string, T>& value) {
        // Made an object before the loop, so an empty map is written as an empty object and not as
        // null, which JsonReader refuses.
        nlohmann::json& object = out_[name] = nlohmann::json::object();
        for (const auto& [key, item] : value)
            json_fields::writeObject<JsonWriter>(object[key], item);
    }
    template <typename T> void operator()(const char* name, const std::vector<T>& value) {
        objects<JsonWriter>(name, value);
    }
    // A two-valued field carried as one of two names.
    void choice(const char* name, bool value, std::string_view ifFalse, std::string_view ifTrue) {
        // With ifFalse "closed" and ifTrue "open", true is written as "open".
        out_[name] = value ? ifTrue : ifFalse;
    }
};

} // namespace backend::wire
