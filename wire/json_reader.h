#pragma once

#include "wire/fields.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace backend::wire {

// Reads the fields of one message from a JSON object. Every field is required and must have
// its type; names the message does not have are refused by finish(). Each refusal is a
// WireError naming the field.
class JsonReader {
  public:
    // `where` names the object in messages: empty for the body itself.
    JsonReader(const nlohmann::json& in, std::string where);

    void operator()(const char* name, std::string& value);
    void operator()(const char* name, bool& value);
    // Counts and times: whole numbers of 0 or more.
    void operator()(const char* name, std::int64_t& value);
    void operator()(const char* name, std::map<std::string, std::string>& value);
    template <typename T> void operator()(const char* name, std::map<std::string, T>& value) {
        const nlohmann::json& object = member(name);
        if (!object.is_object())
            refuse(name, "must be an object");
        value.clear();
        for (const auto& [key, item] : object.items()) {
            JsonReader nested(item, path(name) + "." + key);
            Fields<T>::visit(nested, value[key]);
            nested.finish();
        }
    }
    template <typename T> void operator()(const char* name, std::vector<T>& value) {
        const nlohmann::json& array = member(name);
        if (!array.is_array())
            refuse(name, "must be a list");
        value.clear();
        for (const nlohmann::json& item : array) {
            JsonReader nested(item, path(name) + "[" + std::to_string(value.size()) + "]");
            Fields<T>::visit(nested, value.emplace_back());
            nested.finish();
        }
    }
    void choice(const char* name, bool& value, std::string_view ifFalse, std::string_view ifTrue);

    // Refuses any name that no field asked for.
    void finish() const;

  private:
    const nlohmann::json& member(const char* name);
    std::string path(const char* name) const;
    [[noreturn]] void refuse(const char* name, std::string_view what) const;

    const nlohmann::json& in_;
    std::string where_;
    std::vector<std::string_view> read_;
};

} // namespace backend::wire
