#pragma once

#include "server/http/listener.h"
#include "server/http/messages.h"
#include "server/http/server_log.h"
#include "server/http/session.h"
#include "transport/server_tls.h"
#include "wire/backend_protocol.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace backend::web {

struct HttpServerOptions {
    boost::asio::ip::tcp::endpoint endpoint{boost::asio::ip::make_address_v4("127.0.0.1"), 7350};
    int threads = 4;
    // Threads that run the handler (hashing passwords, writing the database), apart from the IO
    // threads.
    int workThreads = 8;
    // Connections beyond these are told so and closed as soon as they are accepted: in all,
    // and from one client address (so that one client cannot lock the others out).
    std::size_t maxConnections = 1024;
    std::size_t maxConnectionsPerAddress = kDefaultConnectionsPerAddress;
    std::chrono::milliseconds timeout = wire::kServerReadTimeout;
    ServerLog log; // empty: no lines
    // WebSocket services sharing the address; their connections leave the server's count.
    std::optional<UpgradeHook> upgrade;
    // The certificate every connection is served with (HTTPS, and secure WebSocket through the
    // upgrade hook); null: plain.
    std::shared_ptr<transport::ServerTls> tls;
    std::string serverName = "ludo-server"; // the Server header of every answer
};

// What a service answers: every request read whole, and the refusals of those that were not.
struct HttpHandlers {
    RequestHandler handle;
    RefusalWriter refuse;
};

// An HTTP server: listens, and answers with `handlers` on `threads` IO threads of its own.
class HttpServer {
  public:
    // Binds, listens and starts serving; throws std::runtime_error when it cannot listen.
    // Whatever the handlers use must outlive the server.
    HttpServer(HttpHandlers handlers, HttpServerOptions options);
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    ~HttpServer();

    // The address served, with the actual port when 0 was asked.
    const boost::asio::ip::tcp::endpoint& endpoint() const { return listener_->endpoint(); }

    // Stops accepting, lets every request in hand be answered, closes every connection and
    // returns once the IO threads have finished; connections still open after a few seconds
    // are cut.
    void stop();

  private:
    void serve();

    boost::asio::io_context io_;
    // After io_, so that it is gone first: its jobs end by posting to io_.
    boost::asio::thread_pool work_;
    std::shared_ptr<SessionSettings> settings_;
    std::shared_ptr<Listener> listener_;
    std::vector<std::thread> threads_;
};

} // namespace backend::web
