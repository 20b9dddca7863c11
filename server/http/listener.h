#pragma once

#include "server/http/session.h"
#include "server/http/session_set.h"
#include "transport/server_tls.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <cstddef>
#include <memory>
#include <string>

namespace backend::web {

// Accepts connections and starts a session for each, each on a strand of its own. Its own
// work runs on one strand, so stopping and accepting never overlap. With `tls` every
// connection is TLS, with the certificate loaded last when it was accepted.
class Listener : public std::enable_shared_from_this<Listener> {
  public:
    // Binds and listens at once; throws std::runtime_error naming the address and the cause.
    Listener(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint,
             std::shared_ptr<const SessionSettings> settings, std::size_t maxConnections,
             std::size_t maxConnectionsPerAddress, std::shared_ptr<transport::ServerTls> tls);

    // The address listened on, with the port the system chose when 0 was asked.
    const boost::asio::ip::tcp::endpoint& endpoint() const { return endpoint_; }

    void run();
    // Stops accepting and asks every open session to finish. Safe from any thread.
    void stop();

  private:
    void accept();
    void onAccept(boost::beast::error_code error, boost::asio::ip::tcp::socket socket);
    transport::Stream streamOf(boost::asio::ip::tcp::socket socket) const;
    // Tells a connection over a limit why, then closes it.
    void turnAway(boost::asio::ip::tcp::socket socket, boost::beast::http::status status,
                  std::string message);

    boost::asio::io_context& io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    // After a failed accept (out of descriptors, say) the next waits a moment.
    boost::asio::steady_timer retry_;
    boost::asio::ip::tcp::endpoint endpoint_;
    std::shared_ptr<const SessionSettings> settings_;
    std::size_t maxConnections_;
    std::shared_ptr<transport::ServerTls> tls_; // null: plain
    ConnectionQuota quota_;
    SessionSet sessions_;
    bool stopped_ = false;
};

} // namespace backend::web
