#pragma once

#include "server/ws/realtime_service.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <memory>
#include <thread>
#include <vector>

namespace realtime::ws {

struct WsServerOptions {
    boost::asio::ip::tcp::endpoint endpoint{boost::asio::ip::make_address_v4("127.0.0.1"), 0};
    int threads = 2;
};

// The realtime services on a listening address of their own, on IO threads of their own.
// Answers every HTTP request that is not an upgrade to kRoomsPath or kChatPath with 404.
class WsServer {
  public:
    // Binds and listens at once; throws std::runtime_error when it cannot.
    WsServer(RealtimeServiceConfig config, WsServerOptions options);
    WsServer(const WsServer&) = delete;
    WsServer& operator=(const WsServer&) = delete;
    ~WsServer();

    const boost::asio::ip::tcp::endpoint& endpoint() const { return endpoint_; }
    void stop();

  private:
    void accept();

    boost::asio::io_context io_;
    std::shared_ptr<RealtimeService> service_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::ip::tcp::endpoint endpoint_;
    std::vector<std::thread> threads_;
};

} // namespace realtime::ws
