/*
 * Sends one JSON POST at a time over a reused HTTP connection and blocks until it has ended. The
 * operations are asynchronous and run on the client's own io_context, so the stream's expiry can
 * bound them while the caller sees a plain function call. The first call connects, as does the
 * next one after a failure or a response that ends keep-alive.
 */
#include "load_client.h"

#include "wire/backend_protocol.h"

#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <optional>

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

LoadClient::LoadClient(const net::ip::tcp::endpoint& server, std::chrono::milliseconds timeout)
    : server_(server), timeout_(timeout), stream_(io_) {}

LoadClient::Reply LoadClient::call(const std::string& name, const nlohmann::json& body) {
    http::request<http::string_body> request{http::verb::post,
                                             std::string(backend::wire::kPathPrefix) + name, 11};
    request.set(http::field::host, server_.address().to_string());
    request.set(http::field::content_type, "application/json");
    request.set(std::string(backend::wire::kProtocolHeader),
                std::to_string(backend::wire::kProtocolVersion));
    if (!ticket_.empty())
        request.set(std::string(backend::wire::kTicketHeader), ticket_);
    request.keep_alive(true);
    request.body() = body.dump();
    request.prepare_payload();

    http::response<http::string_body> response;
    // Empty while the exchange is under way; a value holding no error means success, so the check
    // below tests both.
    std::optional<beast::error_code> result;
    // Set once, so connecting, writing and reading share a single allowance.
    stream_.expires_after(timeout_);
    auto exchange = [&] {
        http::async_write(stream_, request, [&](beast::error_code error, std::size_t) {
            if (error) {
                result = error;
                return;
            }
            http::async_read(stream_, buffer_, response,
                             [&](beast::error_code read, std::size_t) { result = read; });
        });
    };
    if (connected_) {
        exchange();
    } else {
        stream_.async_connect(server_, [&](beast::error_code error) {
            if (error)
                result = error;
            else
                exchange();
        });
    }
    io_.restart();
    // The stream's expiry ends the operations in time; this only guards against a bug.
    io_.run_for(timeout_ * 2);
    // The handlers refer to this call's local variables, so cancelled operations must finish
    // before it returns.
    if (!result) {
        stream_.cancel();
        io_.restart();
        io_.run();
    }
    if (!result || *result) {
        connected_ = false;
        stream_.close();
        buffer_.clear();
        return {};
    }
    connected_ = response.keep_alive();
    if (!connected_)
        stream_.close();
    // With exceptions off, a body that is not JSON becomes a discarded value instead of a throw.
    return {true, response.result_int(), nlohmann::json::parse(response.body(), nullptr, false)};
}
