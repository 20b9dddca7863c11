#pragma once

#include "wire/fields.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace backend::wire {

// Writes the fields of one message into a JSON object.
class JsonWriter {
  public:
    explicit JsonWriter(nlohmann::json& out) : out_(out) { out_ = nlohmann::json::object(); }

    void operator()(const char* name, const std::string& value) { out_[name] = value; }
    void operator()(const char* name, bool value) { out_[name] = value; }
    void operator()(const char* name, std::int64_t value) { out_[name] = value; }
    void operator()(const char* name, const std::map<std::string, std::string>& value) {
        out_[name] = value;
    }
    template <typename T> void operator()(const char* name, const std::map<std::string, T>& value) {
        nlohmann::json& object = out_[name] = nlohmann::json::object();
        for (const auto& [key, item] : value) {
            JsonWriter nested(object[key]);
            Fields<T>::visit(nested, item);
        }
    }
    template <typename T> void operator()(const char* name, const std::vector<T>& value) {
        nlohmann::json& array = out_[name] = nlohmann::json::array();
        for (const T& item : value) {
            JsonWriter nested(array.emplace_back());
            Fields<T>::visit(nested, item);
        }
    }
    // A two-valued field carried as one of two names.
    void choice(const char* name, bool value, std::string_view ifFalse, std::string_view ifTrue) {
        out_[name] = value ? ifTrue : ifFalse;
    }

  private:
    nlohmann::json& out_;
};

} // namespace backend::wire
