#include "server/http/http_server.h"

#include <algorithm>
#include <exception>

namespace backend::web {

HttpServer::HttpServer(Backend& backend, HttpServerOptions options)
    : io_(std::max(1, options.threads)) {
    ServerLog log = options.log ? options.log : [](LogLevel, const std::string&) {};
    settings_ = std::make_shared<SessionSettings>(
        SessionSettings{Router(backend, log), log, options.timeout});
    listener_ =
        std::make_shared<Listener>(io_, options.endpoint, settings_, options.maxConnections);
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
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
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
