/*
 * Carries one WebSocket connection through connecting, the TLS and WebSocket handshakes, a
 * standing read and queued writes, down to a single closed(). Each pending operation holds a
 * shared pointer to the socket, so it has to be owned by a shared_ptr before connect() and lives
 * until its last handler has run. The stage decides whether an error is reported: once it is
 * Closing or Done, handlers go to finish() without calling failed(). There are no locks, as all of
 * it runs on one IO thread.
 */
#include "load_socket.h"

#include "transport/client_tls.h"
#include "wire/frame_codec.h"

#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/error.hpp>

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;

namespace {

// Frames waiting to be written; more means this client's thread cannot keep up.
constexpr std::size_t kMaxQueuedWrites = 1024;
// The connection pings after half this time without a frame from the server (the hubs end a
// session not heard from for 10 s) and gives up after all of it.
constexpr std::chrono::seconds kIdleTimeout{8};

} // namespace

// Keeps references to `target` and `listener`, so both must outlive the socket.
LoadSocket::LoadSocket(net::io_context& io, const Target& target, LoadSocketListener& listener)
    : ws_(transport::clientStream(beast::tcp_stream(io), target.server.tls, target.server.host)),
      target_(target), listener_(listener) {}

void LoadSocket::connect() {
    // This one expiry covers connecting and the TLS handshake together; the WebSocket handshake
    // then gets the same time again, so with 10 s opening may take up to 20 s.
    ws_.next_layer().tcp().expires_after(target_.handshakeTimeout);
    ws_.next_layer().tcp().async_connect(
        target_.server.endpoint,
        beast::bind_front_handler(&LoadSocket::onConnect, shared_from_this()));
}

void LoadSocket::onConnect(beast::error_code error) {
    // close() may have come while the connect was under way, even after it succeeded, so the stage
    // is checked as well as the error.
    if (error || ending()) {
        if (!ending())
            listener_.failed("cannot connect to " + target_.server.url() + ": " + error.message());
        return finish();
    }
    // Frames are small; waiting to fill a segment would only add latency.
    beast::error_code ignored;
    ws_.next_layer().tcp().socket().set_option(net::ip::tcp::no_delay(true), ignored);
    // Plain completes at once.
    ws_.next_layer().async_handshake(
        net::ssl::stream_base::client,
        beast::bind_front_handler(&LoadSocket::onTlsHandshake, shared_from_this()));
}

void LoadSocket::onTlsHandshake(beast::error_code error) {
    if (error || ending()) {
        if (!ending())
            listener_.failed(ws_.next_layer().tls()
                                 ? transport::handshakeFailure(*ws_.next_layer().tls(), error,
                                                               target_.server.url())
                                 : error.message());
        return finish();
    }
    // From here the WebSocket stream keeps its own timeouts; the TCP expiry left running would cut
    // off a healthy connection.
    ws_.next_layer().tcp().expires_never();
    websocket::stream_base::timeout timeouts;
    timeouts.handshake_timeout = target_.handshakeTimeout;
    timeouts.idle_timeout = kIdleTimeout;
    timeouts.keep_alive_pings = true;
    ws_.set_option(timeouts);
    ws_.read_message_max(realtime::wire::kMaxFrameBytes);
    ws_.async_handshake(target_.server.hostAndPort(), target_.path,
                        beast::bind_front_handler(&LoadSocket::onHandshake, shared_from_this()));
}

void LoadSocket::onHandshake(beast::error_code error) {
    if (error) {
        if (!ending())
            listener_.failed("the WebSocket handshake failed: " + error.message());
        return finish();
    }
    // Set even when closing has begun: the WebSocket now exists, so it is ended by a closing
    // handshake.
    open_ = true;
    if (ending())
        return startClose();
    stage_ = Stage::Open;
    listener_.opened();
    read();
}

void LoadSocket::send(std::string frame) {
    if (ending())
        return;
    // The count includes the frame being written. The new frame is dropped and the listener told,
    // but the connection goes on.
    if (queue_.size() >= kMaxQueuedWrites)
        return listener_.failed("over " + std::to_string(kMaxQueuedWrites) +
                                " frames wait to be written: the client threads cannot keep up");
    queue_.push_back(std::move(frame));
    // Otherwise the write in flight goes on with this frame when it is done, or the first
    // starts once the handshake is done.
    if (queue_.size() == 1 && open_)
        writeFront();
}

void LoadSocket::close() {
    if (ending())
        return;
    stage_ = Stage::Closing;
    // The frame being written (the queue's first) stays; nothing behind it is sent any more.
    if (!queue_.empty())
        queue_.resize(open_ ? 1 : 0);
    // The cancelled connect or handshake ends in its handler, which sees the stage and calls
    // finish() without reporting a failure.
    if (!open_)
        return ws_.next_layer().tcp().cancel();
    // With a frame still in flight, onWrite() starts the close after it.
    if (queue_.empty())
        startClose();
}

// Starts no close of its own: the standing read meets the server's close and onRead() finishes
// quietly. A later close() does nothing, as the stage is already Closing.
void LoadSocket::expectEnd() {
    if (!ending())
        stage_ = Stage::Closing;
}

void LoadSocket::read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
        self->onRead(error);
    });
}

void LoadSocket::onRead(beast::error_code error) {
    if (error) {
        if (!ending()) {
            if (error == beast::error::timeout)
                listener_.failed("the server sent nothing, not even a pong, for " +
                                 std::to_string(kIdleTimeout.count()) + " s");
            else if (error == websocket::error::closed)
                listener_.failed("the server closed the connection: " +
                                 std::string(ws_.reason().reason.c_str()));
            else
                listener_.failed("the connection ended: " + error.message());
        }
        return finish();
    }
    const std::string text = beast::buffers_to_string(buffer_.data());
    // Emptied before the next read, which would append its frame to this one.
    buffer_.consume(buffer_.size());
    listener_.received(text);
    // Reading goes on while closing, so late frames still reach the listener.
    if (stage_ != Stage::Done)
        read();
}

void LoadSocket::writeFront() {
    ws_.text(true);
    // The buffer only points into the queue's first string, which must stay in place until
    // onWrite(); adding to or cutting the deque's far end does not move it.
    ws_.async_write(net::buffer(queue_.front()),
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                        self->onWrite(error);
                    });
}

void LoadSocket::onWrite(beast::error_code error) {
    queue_.pop_front();
    if (error) {
        if (!ending())
            listener_.failed("cannot write to the server: " + error.message());
        return finish();
    }
    if (!queue_.empty())
        return writeFront();
    if (stage_ == Stage::Closing)
        startClose();
}

// Reached from onHandshake(), close() and onWrite(); the flag allows one closing handshake only.
void LoadSocket::startClose() {
    if (closeStarted_ || stage_ == Stage::Done)
        return;
    closeStarted_ = true;
    ws_.async_close(websocket::close_code::normal,
                    [self = shared_from_this()](beast::error_code) { self->finish(); });
}

// A read, a write and a close may each end here when the connection breaks; only the first gets
// past the check. The stage is set before closed() is called, so a send() or close() from inside
// it does nothing.
void LoadSocket::finish() {
    if (stage_ == Stage::Done)
        return;
    stage_ = Stage::Done;
    ws_.next_layer().close();
    listener_.closed();
}
