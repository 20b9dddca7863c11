#include "server/ws/ws_session.h"

#include "wire/frame_codec.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/error.hpp>

#include <algorithm>

namespace realtime::ws {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;

namespace {

// What one frame's place in the queue costs besides its text: the queue's slot, the frame
// object and its sharing, counted so that many small frames are bounded as well as few large.
constexpr std::size_t kFrameOverhead = 128;
constexpr std::size_t kReadChunk = 16 * 1024;
constexpr std::chrono::seconds kCloseDeadline{5};
// A close frame carries at most 123 bytes of reason.
constexpr std::size_t kMaxCloseReason = 123;

websocket::close_reason closeReason(websocket::close_code code, std::string reason) {
    if (reason.size() > kMaxCloseReason)
        reason.resize(kMaxCloseReason);
    return websocket::close_reason(code, reason);
}

} // namespace

WsSession::WsSession(transport::Stream&& stream, HubPort& port,
                     std::optional<backend::web::ConnectionQuota::Ticket> place)
    : ws_(std::move(stream)), timer_(ws_.get_executor()), port_(port), place_(std::move(place)) {
    // Events are small and must go out at once: without this, Nagle's algorithm and delayed
    // acknowledgements hold them back for tens of milliseconds.
    beast::error_code ignored;
    ws_.next_layer().tcp().socket().set_option(net::ip::tcp::no_delay(true), ignored);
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
    timer_.expires_after(kPingInterval);
    timer_.async_wait([self = shared_from_this()](beast::error_code error) {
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
            send(writtenFrame(wire::writeConnectFailed(*failure)));
            return closeAfterWrites(websocket::close_code::policy_error, failure->message);
        }
        session_ = std::get<SessionId>(result);
    } catch (const wire::WireError& refused) {
        send(writtenFrame(wire::writeErrorFrame(refused.what())));
    } catch (const std::exception&) {
        // An unforeseen failure must not cut the connection unannounced: the client hears it,
        // the close frees its seat at once, and the text (which may quote the frame) stays out.
        const std::string message = "The server failed to handle a frame; reconnect.";
        send(writtenFrame(wire::writeErrorFrame(message)));
        closeAfterWrites(websocket::close_code::internal_error, message);
    }
}

std::size_t WsSession::cost(const Frame& frame) {
    return frame->text().size() + kFrameOverhead;
}

void WsSession::send(Frame frame) {
    if (closing_)
        return;
    if (frame->replaceable()) {
        // The frame in flight, if any, is the front one and stays.
        const auto waiting =
            std::find_if(queue_.begin() + (writing_ ? 1 : 0), queue_.end(),
                         [](const Frame& queued) { return queued->replaceable(); });
        if (waiting != queue_.end()) {
            queuedBytes_ -= cost(*waiting);
            queue_.erase(waiting);
        }
    }
    // Written here, on the connection's strand, rather than under the hub's lock.
    const std::size_t bytes = cost(frame);
    if (queuedBytes_ + bytes > kMaxQueuedBytes)
        return closeAfterWrites(websocket::close_code::policy_error,
                                "The client reads too slowly; reconnect.");
    queuedBytes_ += bytes;
    queue_.push_back(std::move(frame));
    write();
}

void WsSession::write() {
    if (writing_ || queue_.empty())
        return;
    writing_ = true;
    ws_.text(true);
    ws_.async_write(net::buffer(queue_.front()->text()),
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                        self->onWrite(error);
                    });
}

void WsSession::onWrite(beast::error_code error) {
    writing_ = false;
    queuedBytes_ -= cost(queue_.front());
    queue_.pop_front();
    if (error) {
        queue_.clear();
        queuedBytes_ = 0;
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
    // No more pings. A client that does not read would keep its queue, its seat and a server
    // that is shutting down for as long as it stays connected: the writes left and the closing
    // handshake get kCloseDeadline, then the connection is cut.
    timer_.expires_after(kCloseDeadline);
    timer_.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error)
            self->finish();
    });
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
    timer_.cancel();
    if (session_)
        port_.close(*std::exchange(session_, std::nullopt));
    ws_.next_layer().close();
}

} // namespace realtime::ws
