/*
 * Listens on one endpoint and gives each accepted connection to a session or turns it away with an
 * answer. run() starts a loop in which accept() waits for one connection and onAccept() decides on
 * it, then calls accept() again. These steps, the retry timer and the body of stop() run on the
 * acceptor's strand, so stopped_ needs no lock.
 */
#include "server/http/listener.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/bind_handler.hpp>

#include <stdexcept>

namespace backend::web {

namespace beast = boost::beast;
namespace http = beast::http;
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
                   std::shared_ptr<const SessionSettings> settings, std::size_t maxConnections,
                   std::size_t maxConnectionsPerAddress, std::shared_ptr<transport::ServerTls> tls)
    : io_(io), acceptor_(net::make_strand(io)), retry_(acceptor_.get_executor()),
      settings_(std::move(settings)), maxConnections_(maxConnections), tls_(std::move(tls)),
      quota_(maxConnectionsPerAddress) {
    // The first step that fails skips the rest and its error is the one reported. The address
    // reuse option has to be set before bind() to have an effect on it, and the endpoint is read
    // back last, when the port is known.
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

// Kept apart from the constructor because shared_from_this() needs a shared_ptr that already owns
// the listener.
void Listener::run() {
    net::dispatch(acceptor_.get_executor(),
                  beast::bind_front_handler(&Listener::accept, shared_from_this()));
}

void Listener::stop() {
    net::dispatch(acceptor_.get_executor(), [self = shared_from_this()] {
        // Set before the close: an accept or a retry wait that finished earlier may have its
        // handler queued already, without an error, and this flag is what makes it return.
        self->stopped_ = true;
        beast::error_code ignored;
        self->acceptor_.close(ignored);
        self->retry_.cancel();
        self->sessions_.stopAll();
    });
}

transport::Stream Listener::streamOf(tcp::socket socket) const {
    beast::tcp_stream tcp(std::move(socket));
    if (tls_)
        return transport::Stream(std::move(tcp), tls_->current());
    return transport::Stream(std::move(tcp));
}

void Listener::turnAway(tcp::socket socket, http::status status, std::string message) {
    // Not counted among the sessions: it ends by itself once the refusal is written.
    std::make_shared<Session>(streamOf(std::move(socket)), settings_, std::nullopt)
        ->turnAway(settings_->refuse(status, message));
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
    // No accept is pending during the wait, so the timer's handler is what resumes the loop; a
    // wait cancelled by stop() arrives with an error and does not.
    if (error) {
        settings_->log(LogLevel::Warning, "accepting a connection failed: " + error.message());
        retry_.expires_after(kAcceptRetry);
        retry_.async_wait([self = shared_from_this()](beast::error_code waited) {
            if (!waited)
                self->accept();
        });
        return;
    }
    // Tested before the quota, so a full server takes no place for the address. With a limit of
    // 1024, a count of 1023 still admits a connection and 1024 refuses it.
    if (sessions_.count() >= maxConnections_) {
        settings_->log(LogLevel::Warning,
                       "refused a connection: " + std::to_string(maxConnections_) +
                           " connections are open already");
        turnAway(std::move(socket), http::status::service_unavailable,
                 "The server has too many connections open; try again in a moment.");
        return accept();
    }
    // Read before the socket is moved away. If the peer has already gone, the error is dropped and
    // the endpoint is a default one, so the connection counts under 0.0.0.0.
    beast::error_code unknown;
    const net::ip::address address = socket.remote_endpoint(unknown).address();
    if (std::optional<ConnectionQuota::Ticket> place = quota_.take(address)) {
        auto session =
            std::make_shared<Session>(streamOf(std::move(socket)), settings_, std::move(place));
        // Same strand step as the test of stopped_: a stop() either came before, and no session is
        // made, or comes after and finds this one in the set.
        sessions_.add(session);
        session->run();
    } else {
        settings_->log(LogLevel::Warning, "refused a connection: " + address.to_string() +
                                              " holds " + std::to_string(quota_.perAddress()) +
                                              " connections already");
        turnAway(std::move(socket), http::status::too_many_requests,
                 "Too many connections from your address; close some and try again.");
    }
    accept();
}

} // namespace backend::web
