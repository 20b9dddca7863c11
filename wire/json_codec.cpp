#include "wire/json_codec.h"

#include "wire/backend_protocol.h"

namespace backend::wire {

namespace {

// nlohmann's messages start with an "[json.exception....] " tag that says nothing to a client.
std::string withoutTag(const char* message) {
    const std::string_view text(message);
    const auto end = text.find("] ");
    return std::string(end == std::string_view::npos ? text : text.substr(end + 2));
}

} // namespace

nlohmann::json parseJson(std::string_view text) {
    const nlohmann::json::parser_callback_t limitDepth =
        [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > kMaxJsonDepth)
                throw WireError("The body nests deeper than " + std::to_string(kMaxJsonDepth) +
                                " levels.");
            return true;
        };
    try {
        return nlohmann::json::parse(text, limitDepth);
    } catch (const nlohmann::json::parse_error& error) {
        throw WireError("The body is not valid JSON: " + withoutTag(error.what()));
    } catch (const nlohmann::json::out_of_range&) {
        // The only range the parser checks is a number's: 1e999 has no double to stand for it.
        throw WireError("The body is not valid JSON: a number is out of range; numbers must fit "
                        "a 64-bit float.");
    }
}

std::string toJsonText(const nlohmann::json& value) {
    try {
        return value.dump();
    } catch (const nlohmann::json::type_error&) {
        throw WireError("Every text sent to the server must be UTF-8.");
    }
}

} // namespace backend::wire
