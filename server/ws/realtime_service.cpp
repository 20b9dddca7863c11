/*
 * Takes upgraded connections, gives them to a WsSession bound to the room or chat hub, and drives
 * both hubs' periodic tick. The session list holds weak pointers under sessionsMutex_; sessions
 * live through their own pending operations. The timer and ticking_ are touched on the timer's
 * strand, which is why start() and stop() post to it.
 */
#include "server/ws/realtime_service.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include <algorithm>

namespace realtime::ws {

namespace net = boost::asio;

namespace {

// Without a '?', find() gives npos and the whole target is kept; "/v1/rooms?a=1" gives
// "/v1/rooms".
std::string_view pathOf(std::string_view target) {
    return target.substr(0, target.find('?'));
}

} // namespace

RealtimeService::RealtimeService(net::io_context& io, RealtimeServiceConfig config)
    : rooms_(std::move(config.rooms)), chat_(std::move(config.chat)), timer_(net::make_strand(io)),
      tickInterval_(config.tickInterval), quota_(config.maxConnectionsPerAddress),
      maxConnections_(config.maxConnections) {}

bool RealtimeService::serves(std::string_view target) {
    const std::string_view path = pathOf(target);
    return path == kRoomsPath || path == kChatPath;
}

void RealtimeService::upgrade(transport::Stream&& stream, UpgradeRequest request) {
    // Any path but kRoomsPath goes to chat, so the caller must have checked serves() first.
    HubPort& port =
        pathOf(std::string_view(request.target().data(), request.target().size())) == kRoomsPath
            ? static_cast<HubPort&>(rooms_)
            : static_cast<HubPort&>(chat_);
    boost::beast::error_code unknown;
    std::optional<backend::web::ConnectionQuota::Ticket> place =
        quota_.take(stream.tcp().socket().remote_endpoint(unknown).address());
    const bool refused = !place;
    auto session = std::make_shared<WsSession>(std::move(stream), port, std::move(place));
    bool full = false;
    {
        std::lock_guard lock(sessionsMutex_);
        // stop() sets the flag and copies the list under this same lock, so a session is either in
        // that copy or dropped here.
        if (stopped_)
            return;
        std::erase_if(sessions_, [](const auto& weak) { return weak.expired(); });
        // Counted before this one is added: with a limit of 10000, the newcomer that finds 9999
        // listed gets in and the next is turned away.
        full = sessions_.size() >= maxConnections_;
        sessions_.push_back(session);
    }
    if (refused)
        return session->turnAway(std::move(request),
                                 "Too many connections from your address; close some and try "
                                 "again.");
    if (full)
        return session->turnAway(std::move(request), "The server is full; try again in a moment.");
    session->run(std::move(request));
}

void RealtimeService::start() {
    net::post(timer_.get_executor(), [self = shared_from_this()] { self->scheduleTick(); });
}

void RealtimeService::stop() {
    // Copied so that the sessions are stopped without holding the lock.
    std::vector<std::weak_ptr<WsSession>> sessions;
    {
        std::lock_guard lock(sessionsMutex_);
        stopped_ = true;
        sessions = sessions_;
    }
    net::post(timer_.get_executor(), [self = shared_from_this()] {
        self->ticking_ = false;
        self->timer_.cancel();
    });
    for (const auto& weak : sessions)
        if (const auto session = weak.lock())
            session->stop("The server is shutting down; reconnect later.");
}

std::size_t RealtimeService::openSessions() {
    std::lock_guard lock(sessionsMutex_);
    std::erase_if(sessions_, [](const auto& weak) { return weak.expired(); });
    return sessions_.size();
}

void RealtimeService::scheduleTick() {
    // Counted from the end of the last tick: at 250 ms, ticks that take 40 ms start about 290 ms
    // apart.
    timer_.expires_after(tickInterval_);
    timer_.async_wait([self = shared_from_this()](boost::beast::error_code error) {
        // A tick already due when the stop came completes without an error.
        if (error || !self->ticking_)
            return;
        self->rooms_.tick();
        self->chat_.tick();
        self->scheduleTick();
    });
}

} // namespace realtime::ws
