// The game's reader of the backend's answers: the input's first line names the operation, the
// rest is the answer's body. A body is read as data or an error, or refused with a reason; what
// is read, written as the server writes it, reads back the same.
#include "fuzz/backend_answers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace wire = backend::wire;
    const auto [operation, body] = fuzz::headed(fuzz::text(data, size));
    std::variant<nlohmann::json, backend::Error> answer;
    try {
        answer = wire::readAnswer(body);
    } catch (const wire::WireError& refused) {
        fuzz::check(*refused.what() != '\0', "a refused answer is told why", body);
        return 0;
    }
    if (const backend::Error* error = std::get_if<backend::Error>(&answer)) {
        const nlohmann::json sent = wire::parseJson(body)["error"]["code"];
        fuzz::check(sent.get<std::int64_t>() == std::int64_t(error->code),
                    "the error code read is the code sent", body);
        const std::string text = wire::errorAnswerText(error->code, error->message);
        const auto again = wire::readAnswer(text);
        const backend::Error* read = std::get_if<backend::Error>(&again);
        fuzz::check(read && read->code == error->code && read->message == error->message,
                    "an error written and read again is unchanged", text);
        return 0;
    }
    fuzz::withAnswerType(operation, [&](auto* type) {
        fuzz::readAnswerData<std::remove_pointer_t<decltype(type)>>(std::get<0>(answer));
    });
    return 0;
}
