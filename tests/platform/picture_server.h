#pragma once

#include "transport/stream.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform_tests {

// A web server of pictures on loopback, plain or TLS: each path answers as its route says (a
// status, a content type, a body, a Location, after a delay); any other path answers 404. One
// request per connection.
class PictureServer {
  public:
    struct Route {
        unsigned status = 200;
        std::string contentType = "image/png";
        std::string body;
        std::string location;
        std::chrono::milliseconds delay{0};
    };

    explicit PictureServer(std::map<std::string, Route> routes,
                           std::shared_ptr<transport::TlsContext> tls = {});
    PictureServer(const PictureServer&) = delete;
    PictureServer& operator=(const PictureServer&) = delete;
    ~PictureServer();

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:PORT/path", https with TLS.
    std::string url(const std::string& path) const;

  private:
    struct Connection;
    void accept();

    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    const std::map<std::string, Route> routes_;
    std::shared_ptr<transport::TlsContext> tls_;
    std::vector<std::shared_ptr<Connection>> connections_;
    std::thread thread_;
};

} // namespace platform_tests
