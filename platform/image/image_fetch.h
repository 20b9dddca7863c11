#pragma once

#include "platform/image/image_url.h"
#include "transport/stream.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace images {

// One picture fetched over HTTP or HTTPS on an IO context, within limits on everything the
// other end controls: redirects followed, the whole time taken, the header and body sizes, the
// content type (PNG or JPEG). A new connection for every hop; nothing is kept afterwards.
class ImageFetch : public std::enable_shared_from_this<ImageFetch> {
  public:
    struct Limits {
        int redirects = 3;
        std::chrono::milliseconds total{10000};
        std::size_t maxBytes = 1u << 20;
        std::size_t maxHeader = 8u << 10;
    };
    // The body, or none and why (in words for the log).
    using Completion = std::function<void(std::optional<std::string> body, std::string reason)>;

    // `tls` is the game's client context; without one, https addresses are refused.
    static void start(boost::asio::io_context& io, std::shared_ptr<transport::TlsContext> tls,
                      ImageUrl url, Limits limits, Completion done);

    ImageFetch(boost::asio::io_context& io, std::shared_ptr<transport::TlsContext> tls,
               ImageUrl url, Limits limits, Completion done);

  private:
    void hop();
    void handshake();
    void send();
    void readHeader();
    void readBody();
    void fail(const std::string& reason);
    void failed(const boost::beast::error_code& error, const std::string& doing);
    void finish(std::optional<std::string> body, std::string reason);

    boost::asio::io_context& io_;
    std::shared_ptr<transport::TlsContext> tls_;
    ImageUrl url_;
    Limits limits_;
    Completion done_;
    int redirects_ = 0;
    bool timedOut_ = false;
    boost::asio::ip::tcp::resolver resolver_;
    boost::asio::steady_timer deadline_;
    std::optional<transport::Stream> stream_;
    boost::beast::flat_buffer buffer_;
    boost::beast::http::request<boost::beast::http::empty_body> request_;
    std::optional<boost::beast::http::response_parser<boost::beast::http::string_body>> parser_;
};

} // namespace images
