#include "server/ws/ws_session.h"

#include "server/ws/frame_codec.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/error.hpp>

namespace realtime::ws {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;

namespace {

// Frames waiting for a client that reads too slowly; past this it is closed, not waited for.
constexpr std::size_t kMaxQueuedFrames = 4096;
constexpr std::size_t kReadChunk = 16 * 1024;
// A close frame carries at most 123 bytes of reason.
constexpr std::size_t kMaxCloseReason = 123;

websocket::close_reason closeReason(websocket::close_code code, std::string reason) {
    if (reason.size() > kMaxCloseReason)
        reason.resize(kMaxCloseReason);
    return websocket::close_reason(code, reason);
}

} // namespace

WsSession::WsSession(net::ip::tcp::socket&& socket, HubPort& port,
                     std::optional<backend::web::ConnectionQuota::Ticket> place)
    : ws_(std::move(socket)), pingTimer_(ws_.get_executor()), port_(port),
      place_(std::move(place)) {
    // Events are small and must go out at once: without this, Nagle's algorithm and delayed
    // acknowledgements hold them back for tens of milliseconds.
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().set_option(net::ip::tcp::no_delay(true), ignored);
}

void WsSession::run(UpgradeRequest request) {
    net::dispatch(ws_.get_executor(), [self = shared_from_this(), request = std::move(request)] {
        auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
        // The hub ends sessions that fall silent; this only bounds a client that never connects.
        timeouts.idle_timeout = std::chrono::seconds(30);
        self->ws_.set_option(timeouts);
        self->ws_.read_message_max(2 * wire::kMaxFrameBytes);
        self->ws_.control_callback(
            [weak = std::weak_ptr(self)](websocket::frame_type kind, beast::string_view) {
                const auto alive = weak.lock();
                if (alive && alive->session_ && kind != websocket::frame_type::close)
                    alive->port_.heartbeat(*alive->session_);
            });
        self->ws_.async_accept(request, beast::bind_front_handler(&WsSession::onAccept, self));
    });
}

void WsSession::turnAway(UpgradeRequest request, std::string reason) {
    refusal_ = std::move(reason);
    run(std::move(request));
}

void WsSession::stop(std::string reason) {
    net::post(ws_.get_executor(), [self = shared_from_this(), reason = std::move(reason)] {
        self->closeAfterWrites(websocket::close_code::going_away, reason);
    });
}

void WsSession::deliver(std::vector<Frame> frames, std::optional<std::string> closeReason) {
    net::post(ws_.get_executor(), [self = shared_from_this(), frames = std::move(frames),
                                   closeReason = std::move(closeReason)] {
        for (const Frame& frame : frames)
            self->send(frame);
        if (closeReason) {
            // The hub has already forgotten the session.
            self->session_.reset();
            self->closeAfterWrites(websocket::close_code::normal, *closeReason);
        }
    });
}

void WsSession::onAccept(beast::error_code error) {
    if (error)
        return finish();
    if (refusal_)
        return closeAfterWrites(websocket::close_code::try_again_later, *refusal_);
    read();
    ping();
}

void WsSession::ping() {
    pingTimer_.expires_after(kPingInterval);
    pingTimer_.async_wait([self = shared_from_this()](beast::error_code error) {
        if (error || self->closing_ || self->finished_)
            return;
        // A failed ping means the connection is gone, which the read in progress reports.
        self->ws_.async_ping({}, [self](beast::error_code) {});
        self->ping();
    });
}

void WsSession::read() {
    ws_.async_read_some(
        buffer_, kReadChunk,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->onRead(error); });
}

void WsSession::onRead(beast::error_code error) {
    if (error)
        return finish();
    if (closing_)
        return read();
    if (buffer_.size() > wire::kMaxFrameBytes) {
        return closeAfterWrites(websocket::close_code::too_big,
                                "A frame is over " + std::to_string(wire::kMaxFrameBytes) +
                                    " bytes; send smaller frames.");
    }
    if (!ws_.is_message_done())
        return read();
    const std::string text = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    handle(text);
    read();
}

void WsSession::handle(const std::string& text) {
    try {
        if (session_)
            return port_.receive(*session_, text);
        const nlohmann::json frame = wire::parseFrame(text);
        if (wire::frameType(frame) != "Connect")
            throw wire::WireError("The first frame must be Connect with a username, a token, an "
                                  "app id and a version.");
        const Result<SessionId> result = port_.connect(
            wire::read<wire::Connect>(frame), std::static_pointer_cast<Outbox>(shared_from_this()));
        if (const Failure* failure = std::get_if<Failure>(&result)) {
            send(std::make_shared<const std::string>(wire::writeConnectFailed(*failure)));
            return closeAfterWrites(websocket::close_code::policy_error, failure->message);
        }
        session_ = std::get<SessionId>(result);
    } catch (const wire::WireError& refused) {
        send(std::make_shared<const std::string>(
            wire::writeFrame("Error", wire::FrameError{refused.what()})));
    }
}

void WsSession::send(Frame frame) {
    if (closing_)
        return;
    if (queue_.size() >= kMaxQueuedFrames)
        return closeAfterWrites(websocket::close_code::policy_error,
                                "The client reads too slowly; reconnect.");
    queue_.push_back(std::move(frame));
    write();
}

void WsSession::write() {
    if (writing_ || queue_.empty())
        return;
    writing_ = true;
    ws_.text(true);
    ws_.async_write(net::buffer(*queue_.front()),
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                        self->onWrite(error);
                    });
}

void WsSession::onWrite(beast::error_code error) {
    writing_ = false;
    queue_.pop_front();
    if (error) {
        queue_.clear();
        return finish();
    }
    if (!queue_.empty())
        return write();
    if (closing_)
        startClose();
}

void WsSession::closeAfterWrites(websocket::close_code code, std::string reason) {
    if (closing_)
        return;
    closing_ = closeReason(code, std::move(reason));
    // A pending ping would hold a server that is shutting down until it is due.
    pingTimer_.cancel();
    if (!writing_)
        startClose();
}

void WsSession::startClose() {
    if (closeStarted_ || finished_)
        return;
    closeStarted_ = true;
    ws_.async_close(*closing_, [self = shared_from_this()](beast::error_code) { self->finish(); });
}

void WsSession::finish() {
    if (finished_)
        return;
    finished_ = true;
    pingTimer_.cancel();
    if (session_)
        port_.close(*std::exchange(session_, std::nullopt));
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
}

} // namespace realtime::ws
