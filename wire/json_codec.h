#pragma once

#include "wire/fields.h"
#include "wire/json_reader.h"
#include "wire/json_writer.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace backend::wire {

template <typename Message> nlohmann::json write(const Message& message) {
    nlohmann::json out;
    json_fields::writeObject<JsonWriter>(out, message);
    return out;
}

// Throws WireError naming the first field that is missing, mistyped, out of range or unknown.
template <typename Message> Message read(const nlohmann::json& in) {
    return json_fields::readObject<JsonReader, Message>(in);
}

// Parses untrusted text; refuses what is not JSON or nests deeper than kMaxJsonDepth.
nlohmann::json parseJson(std::string_view text);

// JSON text of `value`; throws WireError when a text in it is not UTF-8, which JSON cannot carry.
std::string toJsonText(const nlohmann::json& value);

} // namespace backend::wire
