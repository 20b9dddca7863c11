#include "server/http/listener.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/bind_handler.hpp>

#include <stdexcept>

namespace backend::web {

namespace beast = boost::beast;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr std::chrono::milliseconds kAcceptRetry{100};

[[noreturn]] void cannotListen(const tcp::endpoint& endpoint, const beast::error_code& error) {
    throw std::runtime_error("cannot listen on " + endpoint.address().to_string() + ":" +
                             std::to_string(endpoint.port()) + ": " + error.message());
}

} // namespace

Listener::Listener(net::io_context& io, const tcp::endpoint& endpoint,
                   std::shared_ptr<const SessionSettings> settings, std::size_t maxConnections)
    : io_(io), acceptor_(net::make_strand(io)), retry_(acceptor_.get_executor()),
      settings_(std::move(settings)), maxConnections_(maxConnections) {
    beast::error_code error;
    acceptor_.open(endpoint.protocol(), error);
    if (!error)
        acceptor_.set_option(net::socket_base::reuse_address(true), error);
    if (!error)
        acceptor_.bind(endpoint, error);
    if (!error)
        acceptor_.listen(net::socket_base::max_listen_connections, error);
    if (!error)
        endpoint_ = acceptor_.local_endpoint(error);
    if (error)
        cannotListen(endpoint, error);
}

void Listener::run() {
    net::dispatch(acceptor_.get_executor(),
                  beast::bind_front_handler(&Listener::accept, shared_from_this()));
}

void Listener::stop() {
    net::dispatch(acceptor_.get_executor(), [self = shared_from_this()] {
        self->stopped_ = true;
        beast::error_code ignored;
        self->acceptor_.close(ignored);
        self->retry_.cancel();
        self->sessions_.stopAll();
    });
}

void Listener::accept() {
    if (stopped_)
        return;
    acceptor_.async_accept(net::make_strand(io_),
                           beast::bind_front_handler(&Listener::onAccept, shared_from_this()));
}

void Listener::onAccept(beast::error_code error, tcp::socket socket) {
    if (stopped_ || error == net::error::operation_aborted)
        return;
    if (error) {
        settings_->log(LogLevel::Warning, "accepting a connection failed: " + error.message());
        retry_.expires_after(kAcceptRetry);
        retry_.async_wait([self = shared_from_this()](beast::error_code waited) {
            if (!waited)
                self->accept();
        });
        return;
    }
    if (sessions_.count() >= maxConnections_) {
        settings_->log(LogLevel::Warning,
                       "refused a connection: " + std::to_string(maxConnections_) +
                           " connections are open already");
    } else {
        auto session = std::make_shared<Session>(std::move(socket), settings_);
        sessions_.add(session);
        session->run();
    }
    accept();
}

} // namespace backend::web
