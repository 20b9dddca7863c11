#pragma once

#include "tests/platform/loopback_server.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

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

    // "http://127.0.0.1:PORT/path", https with TLS.
    std::string url(const std::string& path) const;

  private:
    struct Connection;

    const std::map<std::string, Route> routes_;
    // Declared last: it serves with the routes.
    LoopbackServer server_;
};

} // namespace platform_tests
