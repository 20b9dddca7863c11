#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace platform_tests {

struct RawReply {
    unsigned status = 0; // 0: no whole answer came
    std::map<std::string, std::string> headers;
    std::string body;
    bool keepAlive = false;

    std::string header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? "" : found->second;
    }
};

// A client connection to 127.0.0.1 that sends exactly the bytes it is given, to see how the
// server takes what the game's client never sends. `from` is the loopback address it comes
// from, so that a test can be several clients.
class RawConnection {
  public:
    explicit RawConnection(std::uint16_t port, std::string_view from = "127.0.0.1");

    void send(std::string_view bytes);
    // One answer, waiting at most `timeout`.
    RawReply receive(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // True when the server closes the connection within `timeout`.
    bool closedWithin(std::chrono::milliseconds timeout);

  private:
    boost::asio::io_context io_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
};

inline constexpr std::string_view kProtocolHeaders =
    "X-Ludo-Protocol: 1\r\nContent-Type: application/json\r\n";

// A whole request text: POST `path` with `headers` ("Name: value\r\n" each) and `body`.
std::string postText(std::string_view path, std::string_view body,
                     std::string_view headers = kProtocolHeaders);

} // namespace platform_tests
