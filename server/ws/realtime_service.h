#pragma once

#include "server/http/connection_quota.h"
#include "server/ws/hub_driver.h"
#include "server/ws/ws_session.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace realtime::ws {

// The WebSocket paths of the two services.
inline constexpr std::string_view kRoomsPath = "/v1/rooms";
inline constexpr std::string_view kChatPath = "/v1/chat";

struct RealtimeServiceConfig {
    RoomHubConfig rooms;
    ChatHubConfig chat;
    // How often silent sessions are looked for.
    std::chrono::milliseconds tickInterval{250};
    // Connections from one client address beyond this are refused with a close reason.
    std::size_t maxConnectionsPerAddress = backend::web::kDefaultConnectionsPerAddress;
    // Connections in all, signed in or not: what bounds the service's memory (each connection
    // holds at most about half a MiB) whatever the number of client addresses.
    std::size_t maxConnections = 10000;
};

// The room hub and the chat hub behind WebSocket: takes over upgraded connections and runs
// the hubs' timer on a strand of its own.
class RealtimeService : public std::enable_shared_from_this<RealtimeService> {
  public:
    RealtimeService(boost::asio::io_context& io, RealtimeServiceConfig config);

    // Whether `target` is one of the services' paths.
    static bool serves(std::string_view target);
    // Hands an upgrade request for kRoomsPath or kChatPath, read whole from `stream` (plain, or
    // TLS with its handshake done), to a new session.
    void upgrade(transport::Stream&& stream, UpgradeRequest request);

    void start();
    // Stops the timer and closes every connection. Safe from any thread.
    void stop();
    // Connections not yet fully closed.
    std::size_t openSessions();

  private:
    void scheduleTick();

    RoomDriver rooms_;
    ChatDriver chat_;
    boost::asio::steady_timer timer_;
    bool ticking_ = true; // on the timer's strand
    std::chrono::milliseconds tickInterval_;
    backend::web::ConnectionQuota quota_;
    const std::size_t maxConnections_;
    std::mutex sessionsMutex_;
    std::vector<std::weak_ptr<WsSession>> sessions_;
    bool stopped_ = false;
};

} // namespace realtime::ws
