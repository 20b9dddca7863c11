/*
 * Writes and reads the JSON object with a single member that wraps an answer. Both writers share
 * one way of turning JSON into text; readAnswer parses a body, checks its shape and returns the
 * data or the error, throwing WireError on a malformed envelope.
 */
#include "wire/answer_envelope.h"

#include "wire/json_codec.h"

#include <cstdint>
#include <limits>

namespace backend::wire {

namespace {

struct ErrorAnswer {
    // Wider than the enum's int, so that 2147483648, say, can be read whole and then refused by
    // readAnswer.
    std::int64_t code = 0;
    std::string message;
};

// Stored texts normally arrived as JSON and so are UTF-8; anything else is replaced rather
// than failing the answer.
std::string answerText(const nlohmann::json& answer) {
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

// Stands outside the unnamed namespace because a specialization must be declared in a namespace
// that encloses its template.
template <> struct Fields<ErrorAnswer> {
    static void visit(auto& s, auto& m) {
        s("code", m.code);
        s("message", m.message);
    }
};

std::string dataAnswerText(const nlohmann::json& data) {
    return answerText(nlohmann::json{{"data", data}});
}

std::string errorAnswerText(ErrorCode code, std::string_view message) {
    const ErrorAnswer error{static_cast<std::int64_t>(code), std::string(message)};
    return answerText(nlohmann::json{{"error", write(error)}});
}

std::variant<nlohmann::json, Error> readAnswer(std::string_view body) {
    nlohmann::json answer = parseJson(body);
    // Exactly one member is allowed, so a body with both "data" and "error" is refused instead of
    // one of them winning.
    if (!answer.is_object() || answer.size() != 1)
        throw WireError("An answer must be an object with \"data\" or \"error\" alone.");
    if (const auto data = answer.find("data"); data != answer.end())
        return std::move(*data);
    const auto error = answer.find("error");
    if (error == answer.end())
        throw WireError("An answer must be an object with \"data\" or \"error\" alone.");
    const ErrorAnswer read = wire::read<ErrorAnswer>(*error);
    if (read.code > std::numeric_limits<int>::max())
        throw WireError("The error code is out of range.");
    // The number is not compared with the named codes, so callers may get a value that has no
    // enumerator.
    return Error{static_cast<ErrorCode>(read.code), read.message};
}

} // namespace backend::wire
