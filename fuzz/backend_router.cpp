// The backend's request readers through its router. The input's first line names the
// operation, the rest is the body; the request carries a signed-in player's ticket and comes
// from one address, so that the server's limits on an address come into play too. Every
// answer is a JSON envelope: data with 200, or an error with a 4xx status, a code and a
// message, and the game reads the data as the operation's answer. A 500 would mean a malformed
// request reached past the readers.
#include "fuzz/backend_answers.h"
#include "fuzz/scratch_backend.h"
#include "server/http/router.h"
#include "wire/backend_protocol.h"

namespace {

namespace http = boost::beast::http;

struct Server {
    backend::web::Router router;
    std::string ticket;
};

Server& server() {
    static Server made = [] {
        backend::Backend& backend = fuzz::scratchBackend().backend();
        const auto login = backend.loginWithCustomId(fuzz::kTitleId, "fuzz", true);
        return Server{
            backend::web::Router(backend, [](backend::web::LogLevel, const std::string&) {}),
            std::get<backend::Login>(login).sessionTicket};
    }();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [operation, body] = fuzz::headed(fuzz::text(data, size));
    Server& s = server();
    backend::web::Request request(
        http::verb::post, std::string(backend::wire::kPathPrefix) + std::string(operation), 11);
    request.set(std::string(backend::wire::kProtocolHeader),
                std::to_string(backend::wire::kProtocolVersion));
    request.set(std::string(backend::wire::kTicketHeader), s.ticket);
    request.set(http::field::content_type, "application/json");
    request.body() = std::string(body);
    request.prepare_payload();

    const backend::web::Response response = s.router.handle(request, "127.0.0.1");
    const unsigned status = response.result_int();
    fuzz::check(status == 200 || (status >= 400 && status < 500), "the answer is 200 or 4xx",
                response.body());
    fuzz::check(response[http::field::content_type] == "application/json", "the answer is JSON");
    std::variant<nlohmann::json, backend::Error> answer;
    try {
        answer = backend::wire::readAnswer(response.body());
    } catch (const backend::wire::WireError&) {
        fuzz::fail("the answer is an envelope", response.body());
    }
    if (status == 200) {
        fuzz::check(answer.index() == 0, "a 200 carries data", response.body());
        const bool known = fuzz::withAnswerType(operation, [&](auto* type) {
            fuzz::check(fuzz::readAnswerData<std::remove_pointer_t<decltype(type)>>(
                            std::get<nlohmann::json>(answer))
                            .has_value(),
                        "the game reads the data of every answer", response.body());
        });
        fuzz::check(known, "only an operation is answered with data", operation);
    } else {
        const backend::Error* error = std::get_if<backend::Error>(&answer);
        fuzz::check(error != nullptr && !error->message.empty(),
                    "a refusal carries an error with a message", response.body());
    }
    return 0;
}
