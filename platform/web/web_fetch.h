#pragma once

#include "platform/web/web_url.h"
#include "transport/stream.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/verb.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace web {

using Reply = boost::beast::http::response<boost::beast::http::string_body>;
using ReplyHeader = boost::beast::http::response_header<>;

// What one request may take of what the other end controls.
struct FetchLimits {
    // Followed for GET, up to this many (more fail the request). With none, and for any other
    // method, a redirect is the reply itself.
    int redirects = 3;
    std::chrono::milliseconds total{10000};
    std::size_t maxBytes = 1u << 20;
    std::size_t maxHeader = 8u << 10;
};

struct FetchRequest {
    boost::beast::http::verb method = boost::beast::http::verb::get;
    WebUrl url;
    // Besides Host and User-Agent, which every request carries.
    std::vector<std::pair<std::string, std::string>> headers;
    // The body, under the Content-Type `contentType` when one is given.
    std::string body;
    std::string contentType;
    // What the answer is called in reasons: "no picture within 10000 ms".
    std::string what = "answer";
};

// One request over HTTP or HTTPS on an IO context, within limits on everything the other end
// controls: redirects followed, the whole time taken, the header and body sizes. A new
// connection for every hop; nothing is kept afterwards.
class WebFetch : public std::enable_shared_from_this<WebFetch> {
  public:
    // The whole reply, or none and why (in words for the log).
    using Completion = std::function<void(std::optional<Reply> reply, std::string reason)>;
    // Looks at a reply's header before its body is read: why it is not wanted, or empty.
    using HeaderCheck = std::function<std::string(const ReplyHeader&)>;

    // `tls` is the game's client context; without one, https addresses are refused.
    static void start(boost::asio::io_context& io, std::shared_ptr<transport::TlsContext> tls,
                      FetchRequest request, FetchLimits limits, HeaderCheck check, Completion done);

    WebFetch(boost::asio::io_context& io, std::shared_ptr<transport::TlsContext> tls,
             FetchRequest request, FetchLimits limits, HeaderCheck check, Completion done);

  private:
    void hop();
    void handshake();
    void send();
    void readHeader();
    void readBody();
    void fail(const std::string& reason);
    void failed(const boost::beast::error_code& error, const std::string& doing);
    void finish(std::optional<Reply> reply, std::string reason);
    std::string tooLarge() const;

    boost::asio::io_context& io_;
    std::shared_ptr<transport::TlsContext> tls_;
    FetchRequest request_;
    FetchLimits limits_;
    HeaderCheck check_;
    Completion done_;
    int redirects_ = 0;
    bool timedOut_ = false;
    boost::asio::ip::tcp::resolver resolver_;
    boost::asio::steady_timer deadline_;
    std::optional<transport::Stream> stream_;
    boost::beast::flat_buffer buffer_;
    boost::beast::http::request<boost::beast::http::string_body> outgoing_;
    std::optional<boost::beast::http::response_parser<boost::beast::http::string_body>> parser_;
};

// The value of `name` in `header`, empty when it has none.
std::string_view headerField(const ReplyHeader& header, boost::beast::http::field name);

} // namespace web
