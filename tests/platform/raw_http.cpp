#include "tests/platform/raw_http.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

#include <optional>

namespace platform_tests {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

RawConnection::RawConnection(std::uint16_t port, std::string_view from) : stream_(io_) {
    stream_.socket().open(net::ip::tcp::v4());
    stream_.socket().bind({net::ip::make_address_v4(from), 0});
    stream_.socket().connect({net::ip::make_address_v4("127.0.0.1"), port});
}

void RawConnection::send(std::string_view bytes) {
    net::write(stream_.socket(), net::buffer(bytes.data(), bytes.size()));
}

RawReply RawConnection::receive(std::chrono::milliseconds timeout) {
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    std::optional<beast::error_code> result;
    http::async_read(stream_, buffer_, parser,
                     [&](beast::error_code error, std::size_t) { result = error; });
    io_.restart();
    io_.run_for(timeout);
    if (!result) {
        stream_.cancel();
        io_.restart();
        io_.run();
    }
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

bool RawConnection::closedWithin(std::chrono::milliseconds timeout) {
    char byte = 0;
    std::optional<beast::error_code> result;
    stream_.socket().async_read_some(net::buffer(&byte, 1),
                                     [&](beast::error_code error, std::size_t) { result = error; });
    io_.restart();
    io_.run_for(timeout);
    if (!result) {
        stream_.socket().cancel();
        io_.restart();
        io_.run();
        return false;
    }
    return *result == net::error::eof || *result == net::error::connection_reset;
}

std::string postText(std::string_view path, std::string_view body, std::string_view headers) {
    return "POST " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + std::string(headers) +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

} // namespace platform_tests
