/*
 * Makes one blocking HTTP call at a time out of asynchronous operations, by running a private
 * io_context inside call(). A first call connects, shakes hands and then exchanges request and
 * response; later ones go straight to the exchange while the connection is kept alive. A
 * connection failure comes back as a Reply with its reason, and the next call then connects anew;
 * nothing is retried here.
 */
#include "load_client.h"

#include "transport/client_tls.h"
#include "wire/backend_protocol.h"

#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <stdexcept>

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

LoadClient::LoadClient(BenchServer server, std::chrono::milliseconds timeout)
    : server_(std::move(server)), timeout_(timeout) {}

LoadClient::Reply LoadClient::call(const std::string& name, const nlohmann::json& body) {
    http::request<http::string_body> request{http::verb::post,
                                             std::string(backend::wire::kPathPrefix) + name, 11};
    request.set(http::field::host, server_.hostAndPort());
    request.set(http::field::content_type, "application/json");
    request.set(std::string(backend::wire::kProtocolHeader),
                std::to_string(backend::wire::kProtocolVersion));
    if (!ticket_.empty())
        request.set(std::string(backend::wire::kTicketHeader), ticket_);
    request.keep_alive(true);
    request.body() = body.dump();
    request.prepare_payload();

    http::response<http::string_body> response;
    // Stays empty until the chain of operations has ended; an error code without an error means
    // that the whole response was read.
    std::optional<beast::error_code> result;
    std::string failure;
    // Shared by both routes below: directly on a kept connection, or after the handshake on a
    // fresh one.
    auto exchange = [&] {
        http::async_write(*stream_, request, [&](beast::error_code error, std::size_t) {
            if (error) {
                result = error;
                return;
            }
            http::async_read(*stream_, buffer_, response,
                             [&](beast::error_code read, std::size_t) { result = read; });
        });
    };
    const bool fresh = !connected_;
    if (fresh) {
        try {
            stream_.emplace(
                transport::clientStream(beast::tcp_stream(io_), server_.tls, server_.host));
        } catch (const std::runtime_error& refused) {
            return {false, 0, {}, refused.what()};
        }
        // Set once for connecting, the handshake and the exchange together, so a fresh connection
        // gets no more time than a kept one.
        stream_->tcp().expires_after(timeout_);
        stream_->tcp().async_connect(server_.endpoint, [&](beast::error_code error) {
            if (error) {
                result = error;
                failure = "cannot connect to " + server_.url() + ": " + error.message() +
                          " (is a server listening there?)";
                return;
            }
            stream_->async_handshake(net::ssl::stream_base::client, [&](beast::error_code shaken) {
                if (!shaken)
                    return exchange();
                result = shaken;
                failure = stream_->tls()
                              ? transport::handshakeFailure(*stream_->tls(), shaken, server_.url())
                              : shaken.message();
            });
        });
    } else {
        stream_->tcp().expires_after(timeout_);
        exchange();
    }
    // A context that ran out of work in the last call stays stopped, and would run nothing without
    // this.
    io_.restart();
    // The stream's expiry ends the operations in time; this only guards against a bug.
    io_.run_for(timeout_ * 2);
    // The handlers refer to this call's local variables, so they must all have run before it
    // returns: cancel what is pending and wait for it.
    if (!result) {
        stream_->tcp().cancel();
        io_.restart();
        io_.run();
    }
    if (!result || *result) {
        connected_ = false;
        stream_->close();
        // Bytes left from the broken connection would otherwise be read as the start of the next
        // response.
        buffer_.clear();
        if (failure.empty())
            failure = "the request to " + server_.url() +
                      " failed: " + (result ? result->message() : std::string("no end in time"));
        // A TLS server ends a plain connection without a word.
        if (fresh && !server_.secure() && result == beast::error_code(http::error::end_of_stream))
            failure +=
                "; if the server serves TLS there, give --server https://" + server_.hostAndPort();
        return {false, 0, {}, failure};
    }
    // When the server does not keep the connection, the next call makes a new stream.
    connected_ = response.keep_alive();
    if (!connected_)
        stream_->close();
    // Parsing without exceptions turns a body that is not JSON into a discarded value; the reply
    // still counts as answered, and the caller has to check the body.
    return {
        true, response.result_int(), nlohmann::json::parse(response.body(), nullptr, false), {}};
}
