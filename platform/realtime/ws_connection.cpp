/*
 * Runs one WebSocket session as a chain of asynchronous steps on its own thread: name lookup, TCP
 * connect, TLS, WebSocket handshake, then reading, writing and pinging, which keep restarting
 * themselves. Public calls only post work to io_, so after construction the session's state is
 * touched by the IO thread alone and needs no lock. Outgoing frames wait in outgoing_ until open_
 * is set. done_ marks the end, set by fail() when the session is lost or by shutdown() when the
 * owner lets go, and completions arriving after it report nothing.
 */
#include "platform/realtime/ws_connection.h"

#include "transport/client_tls.h"
#include "wire/frame_codec.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/error.hpp>

#include <chrono>
#include <exception>
#include <stdexcept>

namespace realtime_clients {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

namespace {

constexpr auto kConnectTimeout = 5s;
constexpr auto kCloseWait = 500ms;

} // namespace

// The work guard keeps io_.run() from returning while nothing is pending. The first frame is put
// in the queue here, so frames sent later line up behind it.
WsConnection::WsConnection(ServerEndpoint server, std::string path, std::string service,
                           std::string firstFrame, Handlers handlers)
    : server_(std::move(server)), path_(std::move(path)), service_(std::move(service)),
      handlers_(std::move(handlers)), work_(net::make_work_guard(io_)), resolver_(io_),
      pingTimer_(io_), closeTimer_(io_), outgoing_{std::move(firstFrame)},
      thread_([this] { io_.run(); }) {
    net::post(io_, [this] { connect(); });
}

// The shutdown is posted because the session's state belongs to the IO thread. Dropping the work
// guard lets run() return once the last pending operation has finished, and the join waits for
// that. A handler must not destroy the connection: the IO thread would be joining itself.
WsConnection::~WsConnection() {
    net::post(io_, [this] { shutdown(); });
    work_.reset();
    thread_.join();
}

void WsConnection::send(std::string frame) {
    net::post(io_, [this, frame = std::move(frame)]() mutable {
        // After a loss the frame is dropped here without a report; onClosed is the one notice the
        // owner gets.
        if (done_)
            return;
        outgoing_.push_back(std::move(frame));
        writeNext();
    });
}

void WsConnection::connect() {
    resolver_.async_resolve(
        server_.host, std::to_string(server_.port),
        [this](beast::error_code error, tcp::resolver::results_type endpoints) {
            if (done_)
                return;
            if (error)
                return fail("Cannot find the " + service_ + " at " + server_.host + ": " +
                            error.message() + ". Check the server address.");
            // An exception escaping a completion handler would leave io_.run() and end the whole
            // program, so it becomes an ordinary failure.
            try {
                ws_.emplace(
                    transport::clientStream(beast::tcp_stream(io_), server_.tls, server_.host));
            } catch (const std::runtime_error& refused) {
                return fail("Cannot connect to the " + service_ + ": " + refused.what() +
                            ". Check the server address.");
            }
            // TCP, TLS and the WebSocket handshake each get their own 5 seconds, so together they
            // may take up to 15, with the name lookup not counted.
            tcpLayer().expires_after(kConnectTimeout);
            tcpLayer().async_connect(
                endpoints, [this](beast::error_code connected, const tcp::endpoint&) {
                    if (connected)
                        return fail("Cannot reach the " + service_ + " at " + server_.address() +
                                    ": " + connected.message() + ". Check that the server runs.");
                    // Small frames go out at once rather than waiting to be coalesced.
                    beast::error_code ignored;
                    tcpLayer().socket().set_option(tcp::no_delay(true), ignored);
                    handshake();
                });
        });
}

void WsConnection::handshake() {
    // TLS first (a plain stream passes at once), then the WebSocket's own.
    tcpLayer().expires_after(kConnectTimeout);
    ws_->next_layer().async_handshake(net::ssl::stream_base::client, [this](
                                                                         beast::error_code error) {
        if (error)
            return fail(transport::handshakeFailure(
                *ws_->next_layer().tls(), error, "the " + service_ + " at " + server_.address()));
        // The TCP layer's timer is turned off before the WebSocket's own timeouts take over; left
        // running, it would cut the open connection after 5 seconds.
        tcpLayer().expires_never();
        // The stream's own idle timer counts only whole messages, not the pongs that answer our
        // pings, so it would cut a quiet but live connection: the silence is watched here
        // instead (ping()).
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = kConnectTimeout;
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        ws_->set_option(timeouts);
        // Beast calls this from within a read, so pongs are noticed only while a read is pending.
        ws_->control_callback([this](websocket::frame_type, beast::string_view) { heard(); });
        ws_->read_message_max(realtime::wire::kMaxFrameBytes);
        ws_->async_handshake(server_.address(), path_, [this](beast::error_code shaken) {
            if (shaken)
                return failWith(shaken);
            onConnected();
        });
    });
}

// The order matters: writeNext() does nothing until open_ is set, and without the first heard()
// the silence would be measured from the clock's epoch.
void WsConnection::onConnected() {
    open_ = true;
    heard();
    writeNext();
    read();
    ping();
}

void WsConnection::read() {
    ws_->async_read(buffer_, [this](beast::error_code error, std::size_t) {
        if (done_)
            return;
        if (error)
            return failWith(error);
        heard();
        const std::string frame = beast::buffers_to_string(buffer_.data());
        // async_read appends to the buffer, so it must be emptied or the next frame would arrive
        // glued to this one.
        buffer_.consume(buffer_.size());
        try {
            handlers_.onFrame(frame);
        } catch (const std::exception& unreadable) {
            return fail("The " + service_ + " sent a frame this game cannot read (" +
                        unreadable.what() + "). Update the game, then connect again.");
        }
        read();
    });
}

// Beast allows one write at a time, which writing_ enforces; the completion handler starts the
// next. The frame stays at the front until its write completes, since the buffer only points at
// it, and push_back on a deque does not move it meanwhile.
void WsConnection::writeNext() {
    if (!open_ || writing_ || done_ || outgoing_.empty())
        return;
    writing_ = true;
    ws_->text(true);
    ws_->async_write(net::buffer(outgoing_.front()), [this](beast::error_code error, std::size_t) {
        writing_ = false;
        if (done_)
            return;
        if (error)
            return failWith(error);
        outgoing_.pop_front();
        writeNext();
    });
}

void WsConnection::ping() {
    pingTimer_.expires_after(std::chrono::seconds(kPingSeconds));
    pingTimer_.async_wait([this](beast::error_code error) {
        if (error || done_)
            return;
        // Checked at each tick, every 5 seconds, against a limit of 15, so a dead connection is
        // noticed roughly 15 to 20 seconds after the last sign of life.
        if (std::chrono::steady_clock::now() - lastHeard_ > std::chrono::seconds(kSilenceSeconds))
            return fail("The " + service_ + " stopped answering. Check the network, then " +
                        "connect again.");
        ws_->async_ping({}, [this](beast::error_code pinged) {
            if (pinged && !done_)
                return failWith(pinged);
        });
        ping();
    });
}

void WsConnection::heard() {
    lastHeard_ = std::chrono::steady_clock::now();
}

void WsConnection::shutdown() {
    // Read before done_ is set. A connection that never opened or already failed has no session to
    // close politely, so its socket is closed at once.
    const bool wasOpen = open_ && !done_;
    done_ = true;
    pingTimer_.cancel();
    resolver_.cancel();
    if (!wasOpen)
        return closeSocket();
    ws_->async_close(websocket::close_code::normal, [this](beast::error_code) {
        closeTimer_.cancel();
        closeSocket();
    });
    // A server that does not answer the close does not hold the game.
    closeTimer_.expires_after(kCloseWait);
    closeTimer_.async_wait([this](beast::error_code error) {
        // Cancelling the timer also runs this handler, but with an error; only a wait that ran its
        // full 500 ms closes the socket here.
        if (!error)
            closeSocket();
    });
}

void WsConnection::failWith(const beast::error_code& error) {
    if (error == websocket::error::closed) {
        // The server's close reason goes on the end when there is one: "full" gives "closed the
        // connection: full", and an empty one ends in a full stop.
        const std::string said = ws_->reason().reason.c_str();
        return fail("The " + service_ + " closed the connection" +
                    (said.empty() ? "." : ": " + said));
    }
    if (error == beast::error::timeout)
        return fail("The " + service_ +
                    " stopped answering. Check the network, then connect "
                    "again.");
    fail("Lost the connection to the " + service_ + ": " + error.message() + ". Connect again.");
}

void WsConnection::fail(const std::string& reason) {
    if (done_)
        return;
    // Set before the socket is closed, because the reads and writes this aborts come back with
    // errors and would otherwise report a second loss.
    done_ = true;
    open_ = false;
    pingTimer_.cancel();
    closeSocket();
    handlers_.onClosed(reason);
}

void WsConnection::closeSocket() {
    // The stream does not exist until the host name is resolved, and both fail() and shutdown()
    // can come earlier.
    if (ws_)
        ws_->next_layer().close();
}

beast::tcp_stream& WsConnection::tcpLayer() {
    return ws_->next_layer().tcp();
}

} // namespace realtime_clients
