#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform_tests {

// A stand-in for a server that misbehaves: it reads each request and answers every one with
// the same bytes, or with nothing at all.
class ScriptedServer {
  public:
    // An empty `reply` never answers.
    explicit ScriptedServer(std::string reply);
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
    std::vector<std::shared_ptr<Connection>> connections_;
    std::thread thread_;
};

} // namespace platform_tests
