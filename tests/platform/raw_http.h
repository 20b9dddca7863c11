#pragma once

#include "transport/stream.h"

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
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
    // Over TLS, checking the server's certificate against `trusted` for `host`; the handshake
    // is done when this returns, or handshakeFailure() says why not.
    RawConnection(std::uint16_t port, const std::shared_ptr<transport::TlsContext>& trusted,
                  const std::string& host = "127.0.0.1");

    // Empty when the connection is plain or its TLS handshake succeeded.
    const std::string& handshakeFailure() const { return handshakeFailure_; }
    transport::Stream& stream() { return stream_; }

    void send(std::string_view bytes);
    // One answer, waiting at most `timeout`.
    RawReply receive(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // How the server left the connection within `timeout`: ended it (over TLS, with a
    // close_notify first), cut it (a reset; over TLS, no close_notify), or neither.
    enum class Ending { StillOpen, Ended, Cut };
    Ending endingWithin(std::chrono::milliseconds timeout);
    // True when the server closes the connection within `timeout`.
    bool closedWithin(std::chrono::milliseconds timeout) {
        return endingWithin(timeout) != Ending::StillOpen;
    }

  private:
    void connect(std::uint16_t port, std::string_view from);

    boost::asio::io_context io_;
    transport::Stream stream_;
    boost::beast::flat_buffer buffer_;
    std::string handshakeFailure_;
};

// Runs `io` until `result` is set or `timeout` passes; then cancels what `stream` has in hand
// and lets it finish. Whether `result` was set.
bool runUntil(boost::asio::io_context& io, transport::Stream& stream,
              const std::optional<boost::beast::error_code>& result,
              std::chrono::milliseconds timeout);

inline constexpr std::string_view kProtocolHeaders =
    "X-Ludo-Protocol: 1\r\nContent-Type: application/json\r\n";

// A whole request text: POST `path` with `headers` ("Name: value\r\n" each) and `body`.
std::string postText(std::string_view path, std::string_view body,
                     std::string_view headers = kProtocolHeaders);

} // namespace platform_tests
