#pragma once

#include "transport/stream.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace platform_tests {

// The listening half of the tests' stand-in servers: accepts connections on a loopback port,
// plain or shaking hands over TLS with a certificate of the test's, and hands each one that is
// ready to `serve` on the server's own thread. A failed handshake closes the connection.
class LoopbackServer {
  public:
    using Serve = std::function<void(std::shared_ptr<transport::Stream>)>;

    LoopbackServer(std::shared_ptr<transport::TlsContext> tls, Serve serve);
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    // Stops the thread; the connections close with it.
    ~LoopbackServer();

    std::uint16_t port() const { return port_; }
    bool secure() const { return tls_ != nullptr; }
    boost::asio::io_context& io() { return io_; }

  private:
    void accept();

    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    std::shared_ptr<transport::TlsContext> tls_;
    Serve serve_;
    std::vector<std::shared_ptr<transport::Stream>> connections_;
    std::thread thread_;
};

} // namespace platform_tests
