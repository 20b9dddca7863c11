#include "tests/platform/raw_http.h"

#include "transport/client_tls.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

#include <optional>
#include <stdexcept>

namespace platform_tests {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

bool runUntil(net::io_context& io, transport::Stream& stream,
              const std::optional<beast::error_code>& result, std::chrono::milliseconds timeout) {
    io.restart();
    io.run_for(timeout);
    if (result)
        return true;
    stream.tcp().cancel();
    io.restart();
    io.run();
    return false;
}

RawConnection::RawConnection(std::uint16_t port, std::string_view from)
    : stream_(beast::tcp_stream(io_)) {
    connect(port, from);
}

RawConnection::RawConnection(std::uint16_t port,
                             const std::shared_ptr<transport::TlsContext>& trusted,
                             const std::string& host)
    : stream_(transport::clientStream(beast::tcp_stream(io_), trusted, host)) {
    connect(port, "127.0.0.1");
    std::optional<beast::error_code> result;
    stream_.async_handshake(net::ssl::stream_base::client,
                            [&](beast::error_code error) { result = error; });
    if (!runUntil(io_, stream_, result, std::chrono::seconds(5)))
        handshakeFailure_ = "no handshake within 5 s";
    else if (*result)
        handshakeFailure_ = transport::handshakeFailure(*stream_.tls(), *result, host);
}

void RawConnection::connect(std::uint16_t port, std::string_view from) {
    net::ip::tcp::socket& socket = stream_.tcp().socket();
    socket.open(net::ip::tcp::v4());
    socket.bind({net::ip::make_address_v4(from), 0});
    socket.connect({net::ip::make_address_v4("127.0.0.1"), port});
}

void RawConnection::send(std::string_view bytes) {
    std::optional<beast::error_code> result;
    net::async_write(stream_, net::buffer(bytes.data(), bytes.size()),
                     [&](beast::error_code error, std::size_t) { result = error; });
    if (!runUntil(io_, stream_, result, std::chrono::seconds(5)) || *result)
        throw std::runtime_error("the request could not be sent");
}

RawReply RawConnection::receive(std::chrono::milliseconds timeout) {
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    std::optional<beast::error_code> result;
    http::async_read(stream_, buffer_, parser,
                     [&](beast::error_code error, std::size_t) { result = error; });
    runUntil(io_, stream_, result, timeout);
    RawReply reply;
    if (result && !*result) {
        const auto& response = parser.get();
        reply.status = response.result_int();
        for (const auto& field : response)
            reply.headers[std::string(field.name_string())] = std::string(field.value());
        reply.body = response.body();
        reply.keepAlive = response.keep_alive();
    }
    return reply;
}

RawConnection::Ending RawConnection::endingWithin(std::chrono::milliseconds timeout) {
    char byte = 0;
    std::optional<beast::error_code> result;
    stream_.async_read_some(net::buffer(&byte, 1),
                            [&](beast::error_code error, std::size_t) { result = error; });
    if (!runUntil(io_, stream_, result, timeout))
        return Ending::StillOpen;
    // Over TLS the close_notify reads as the end of the stream.
    if (*result == net::error::eof)
        return Ending::Ended;
    if (*result == net::error::connection_reset || *result == net::ssl::error::stream_truncated)
        return Ending::Cut;
    return Ending::StillOpen;
}

std::string postText(std::string_view path, std::string_view body, std::string_view headers) {
    return "POST " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + std::string(headers) +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

} // namespace platform_tests
