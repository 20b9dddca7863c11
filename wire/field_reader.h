#pragma once

#include "wire/wire_error.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace json_fields {

// The message `in` holds; `where` names it in refusals, empty for the outermost object.
template <typename Reader, typename Message>
Message readObject(const nlohmann::json& in, std::string where = "");

// Reads the fields of one untrusted JSON object. Every field asked for is required and must
// have its type; finish() refuses the names no field asked for. Each refusal is a WireError
// naming the field by its path. The backend's bodies (JsonReader) and the realtime frames
// (FrameReader) each add the kinds of field they carry; a reader says in `FieldsOf` where its
// messages list their fields.
class FieldReader {
  public:
    // How refusals speak of the outermost object, and a member of it that names the object
    // itself rather than a field (the "type" of a frame).
    struct Kind {
        std::string_view notAnObject;
        std::string_view unknownField;
        std::string_view ownName;
    };

    void operator()(const char* name, std::string& value);
    void operator()(const char* name, bool& value);

    void finish() const;

  protected:
    // `where` names the object in refusals: empty for the outermost one.
    FieldReader(const nlohmann::json& in, std::string where, const Kind& kind);

    // The field, or null when it is absent; either way it counts as asked for.
    const nlohmann::json* find(const char* name);
    const nlohmann::json& member(const char* name);
    std::string path(std::string_view name) const;
    [[noreturn]] void refuse(std::string_view name, std::string_view what) const;

    // A list of objects, each read by a nested Reader of the same kind.
    template <typename Reader, typename T>
    void objects(const char* name, std::vector<T>& value, std::string_view refusal) {
        const nlohmann::json& array = member(name);
        if (!array.is_array())
            refuse(name, refusal);
        value.clear();
        for (const nlohmann::json& item : array)
            value.push_back(
                readObject<Reader, T>(item, path(name) + "[" + std::to_string(value.size()) + "]"));
    }

  private:
    const nlohmann::json& in_;
    std::string where_;
    Kind kind_;
    std::vector<std::string_view> read_;
};

// A JSON number as a whole number from `low` to `high`; empty for anything else (fractions,
// numbers out of the range, other values).
std::optional<std::int64_t> wholeNumber(const nlohmann::json& value, std::int64_t low,
                                        std::int64_t high);

template <typename Reader, typename Message>
Message readObject(const nlohmann::json& in, std::string where) {
    Message message{};
    Reader reader(in, std::move(where));
    Reader::template FieldsOf<Message>::visit(reader, message);
    reader.finish();
    return message;
}

} // namespace json_fields
