#include "server/http/http_server.h"

#include <algorithm>
#include <exception>

namespace backend::web {

namespace {

// Connections still open this long after a stop are cut: a client that never reads its
// answer, or one that never answers the close of a WebSocket taken over by an upgrade hook.
constexpr std::chrono::seconds kStopGrace{3};

} // namespace

HttpServer::HttpServer(HttpHandlers handlers, HttpServerOptions options)
    : io_(std::max(1, options.threads)), work_(std::size_t(std::max(1, options.workThreads))) {
    ServerLog log = options.log ? options.log : [](LogLevel, const std::string&) {};
    settings_ = std::make_shared<SessionSettings>(SessionSettings{
        std::move(handlers.handle), std::move(handlers.refuse), log, options.timeout,
        std::move(options.upgrade), work_.get_executor(), std::move(options.serverName)});
    listener_ =
        std::make_shared<Listener>(io_, options.endpoint, settings_, options.maxConnections,
                                   options.maxConnectionsPerAddress, std::move(options.tls));
    listener_->run();
    for (int i = 0; i < std::max(1, options.threads); ++i)
        threads_.emplace_back([this] { serve(); });
}

HttpServer::~HttpServer() {
    stop();
}

void HttpServer::stop() {
    if (threads_.empty())
        return;
    listener_->stop();
    // The IO threads return by themselves once every connection has closed.
    const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
    while (!io_.stopped() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    io_.stop();
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
    work_.join();
}

void HttpServer::serve() {
    // A failure escaping one connection's handler must not take the server down with it.
    for (;;) {
        try {
            io_.run();
            return;
        } catch (const std::exception& failure) {
            settings_->log(LogLevel::Error, std::string("an IO thread caught: ") + failure.what());
        }
    }
}

} // namespace backend::web
