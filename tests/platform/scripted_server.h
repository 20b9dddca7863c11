#pragma once

#include "transport/stream.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform_tests {

// A stand-in for a server that misbehaves: it reads each request and answers every one with
// the same bytes, or with nothing at all; plain, or over TLS with a certificate of the test's.
class ScriptedServer {
  public:
    enum class Afterwards {
        KeepOpen,
        // The connection is dropped after each answer, as a server gone away does: no TLS
        // close_notify, no HTTP "Connection: close".
        Drop,
    };

    // An empty `reply` never answers. With `tls` each connection first shakes hands with it.
    explicit ScriptedServer(std::string reply, std::shared_ptr<transport::TlsContext> tls = {},
                            Afterwards afterwards = Afterwards::KeepOpen);
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;
    ~ScriptedServer();

    std::uint16_t port() const { return port_; }

  private:
    struct Connection;
    void accept();

    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    std::string reply_;
    std::shared_ptr<transport::TlsContext> tls_;
    Afterwards afterwards_;
    std::vector<std::shared_ptr<Connection>> connections_;
    std::thread thread_;
};

} // namespace platform_tests
