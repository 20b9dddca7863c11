/*
 * Listens on a TCP endpoint and runs the realtime service on its own IO threads. Control goes from
 * accept() to readUpgrade(), which reads one HTTP request and either passes the stream to
 * RealtimeService or answers 404. The handlers of accept() hold a plain `this`, so stop() has to
 * join the threads before the members are destroyed; the destructor sees to that.
 */
#include "server/ws/ws_server.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <stdexcept>
#include <thread>

namespace realtime::ws {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// One deadline for reading the request and, if it is refused, writing the answer.
constexpr std::chrono::seconds kHandshakeTimeout{10};
constexpr std::size_t kMaxUpgradeHeader = 8 * 1024;
// Shorter than the 5 seconds a session allows its own close, so at shutdown this limit is the one
// that counts.
constexpr std::chrono::seconds kStopGrace{1};

// Reads one HTTP request and hands it to the service when it is an upgrade it serves.
void readUpgrade(std::shared_ptr<RealtimeService> service, tcp::socket socket) {
    // Shared by the handlers, because the asynchronous calls keep references to these members
    // until they complete.
    struct Reading {
        explicit Reading(tcp::socket socket) : stream(std::move(socket)) {}
        beast::tcp_stream stream;
        beast::flat_buffer buffer;
        http::request_parser<http::string_body> parser;
        http::response<http::string_body> refusal;
    };
    auto reading = std::make_shared<Reading>(std::move(socket));
    reading->parser.header_limit(kMaxUpgradeHeader);
    // A request that brings a body fails the read.
    reading->parser.body_limit(0);
    reading->stream.expires_after(kHandshakeTimeout);
    http::async_read(reading->stream, reading->buffer, reading->parser,
                     [service, reading](beast::error_code error, std::size_t) {
                         // Returning drops the last reference to `reading`, which closes the
                         // socket without a reply.
                         if (error)
                             return;
                         UpgradeRequest request = reading->parser.release();
                         if (beast::websocket::is_upgrade(request) &&
                             RealtimeService::serves(std::string_view(request.target().data(),
                                                                      request.target().size()))) {
                             // The WebSocket stream sets timeouts of its own in WsSession::run();
                             // this deadline would otherwise go on to cut the open connection.
                             reading->stream.expires_never();
                             return service->upgrade(transport::Stream(std::move(reading->stream)),
                                                     std::move(request));
                         }
                         reading->refusal = {http::status::not_found, request.version()};
                         reading->refusal.set(http::field::content_type, "text/plain");
                         reading->refusal.body() =
                             "Only WebSocket upgrades to /v1/rooms and /v1/chat are served here.";
                         reading->refusal.keep_alive(false);
                         // Sets Content-Length from the body, so it must follow the body's
                         // assignment.
                         reading->refusal.prepare_payload();
                         http::async_write(reading->stream, reading->refusal,
                                           [reading](beast::error_code, std::size_t) {
                                               beast::error_code ignored;
                                               reading->stream.socket().shutdown(
                                                   tcp::socket::shutdown_both, ignored);
                                           });
                     });
}

} // namespace

WsServer::WsServer(RealtimeServiceConfig config, WsServerOptions options)
    : service_(std::make_shared<RealtimeService>(io_, std::move(config))),
      acceptor_(net::make_strand(io_)) {
    // The first step that fails leaves its error here and the later ones are skipped. The throw
    // comes before any thread starts, so none is left to join.
    beast::error_code error;
    acceptor_.open(options.endpoint.protocol(), error);
    if (!error)
        acceptor_.set_option(net::socket_base::reuse_address(true), error);
    if (!error)
        acceptor_.bind(options.endpoint, error);
    if (!error)
        acceptor_.listen(net::socket_base::max_listen_connections, error);
    // Asked back from the socket because port 0 lets the system choose one.
    if (!error)
        endpoint_ = acceptor_.local_endpoint(error);
    if (error)
        throw std::runtime_error("cannot listen on " + options.endpoint.address().to_string() +
                                 ":" + std::to_string(options.endpoint.port()) + ": " +
                                 error.message());
    service_->start();
    net::post(acceptor_.get_executor(), [this] { accept(); });
    // A count of 0 or less still gives one thread, without which nothing posted above would run.
    for (int i = 0; i < std::max(1, options.threads); ++i)
        threads_.emplace_back([this] { io_.run(); });
}

WsServer::~WsServer() {
    stop();
}

void WsServer::stop() {
    // A repeated call, such as the destructor's after an explicit stop(), does nothing. Call it
    // from outside the IO threads, since it joins them.
    if (threads_.empty())
        return;
    net::post(acceptor_.get_executor(), [this] {
        beast::error_code ignored;
        acceptor_.close(ignored);
    });
    service_->stop();
    // Clients that never answer the close are not waited for beyond a moment.
    const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
    // The IO threads must still be running here, as they carry out the closing handshakes.
    while (service_->openSessions() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Handlers still pending are abandoned, and run() returns in the threads joined next.
    io_.stop();
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
}

void WsServer::accept() {
    // A strand per connection keeps its handlers from running at the same time on two IO threads.
    acceptor_.async_accept(net::make_strand(io_),
                           [this](beast::error_code error, tcp::socket socket) {
                               // An accept that had already succeeded when the acceptor closed
                               // carries no abort error, hence the second test.
                               if (error == net::error::operation_aborted || !acceptor_.is_open())
                                   return;
                               if (!error)
                                   readUpgrade(service_, std::move(socket));
                               // Reached after other errors too, so one failed accept does not end
                               // the listening.
                               accept();
                           });
}

} // namespace realtime::ws
