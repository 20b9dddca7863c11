#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream_base.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include <memory>
#include <utility>
#include <variant>

namespace transport {

using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;
using TlsContext = boost::asio::ssl::context;

// A connection that is either plain TCP or TLS over TCP, chosen when it is made, so that one
// session class serves both. It reads and writes as the layer it holds; HTTP and WebSocket run
// over it unchanged. Timeouts are the TCP stream's: `tcp().expires_after` bounds the next
// operation whichever layer is on top.
class Stream {
  public:
    using executor_type = boost::asio::any_io_executor;

    // Plain.
    explicit Stream(boost::beast::tcp_stream tcp) : layer_(std::move(tcp)) {}
    // TLS with `context`, which the stream keeps: the server may load a new certificate while
    // this connection still uses the old one.
    Stream(boost::beast::tcp_stream tcp, std::shared_ptr<TlsContext> context)
        : context_(std::move(context)),
          layer_(std::in_place_type<TlsStream>, std::move(tcp), *context_) {}
    Stream(Stream&&) = default;
    Stream& operator=(Stream&&) = delete;

    bool secure() const { return std::holds_alternative<TlsStream>(layer_); }
    TlsStream* tls() { return std::get_if<TlsStream>(&layer_); }
    boost::beast::tcp_stream& tcp() {
        if (TlsStream* secured = tls())
            return secured->next_layer();
        return std::get<boost::beast::tcp_stream>(layer_);
    }

    executor_type get_executor() { return tcp().get_executor(); }

    template <typename MutableBuffers, typename Handler>
    void async_read_some(const MutableBuffers& buffers, Handler&& handler) {
        std::visit(
            [&](auto& layer) { layer.async_read_some(buffers, std::forward<Handler>(handler)); },
            layer_);
    }

    template <typename ConstBuffers, typename Handler>
    void async_write_some(const ConstBuffers& buffers, Handler&& handler) {
        std::visit(
            [&](auto& layer) { layer.async_write_some(buffers, std::forward<Handler>(handler)); },
            layer_);
    }

    // The TLS handshake; a plain stream completes at once, without error.
    template <typename Handler>
    void async_handshake(boost::asio::ssl::stream_base::handshake_type side, Handler&& handler) {
        if (TlsStream* secured = tls())
            return secured->async_handshake(side, std::forward<Handler>(handler));
        boost::asio::post(get_executor(), [handler = std::forward<Handler>(handler)]() mutable {
            handler(boost::beast::error_code());
        });
    }

    // Tells the peer the TLS session ends (close_notify); a plain stream completes at once.
    template <typename Handler> void async_shutdown(Handler&& handler) {
        if (TlsStream* secured = tls())
            return secured->async_shutdown(std::forward<Handler>(handler));
        boost::asio::post(get_executor(), [handler = std::forward<Handler>(handler)]() mutable {
            handler(boost::beast::error_code());
        });
    }

    // Closes the socket at once, whichever layer is on top.
    void close() {
        boost::beast::error_code ignored;
        tcp().socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
        tcp().close();
    }

    // How a WebSocket over this stream ends its connection.
    friend void teardown(boost::beast::role_type role, Stream& stream,
                         boost::beast::error_code& error) {
        using boost::beast::websocket::teardown;
        if (TlsStream* secured = stream.tls())
            return teardown(role, *secured, error);
        teardown(role, stream.tcp().socket(), error);
    }

    template <typename Handler>
    friend void async_teardown(boost::beast::role_type role, Stream& stream, Handler&& handler) {
        using boost::beast::websocket::async_teardown;
        if (TlsStream* secured = stream.tls())
            return async_teardown(role, *secured, std::forward<Handler>(handler));
        async_teardown(role, stream.tcp().socket(), std::forward<Handler>(handler));
    }

    // What a WebSocket's own timeout calls to cut a connection that took too long.
    friend void beast_close_socket(Stream& stream) { stream.close(); }

  private:
    // Before the layer, so that it outlives the TLS stream made with it.
    std::shared_ptr<TlsContext> context_;
    std::variant<boost::beast::tcp_stream, TlsStream> layer_;
};

} // namespace transport
