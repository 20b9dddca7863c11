#pragma once

#include "tests/platform/loopback_server.h"

#include <cstdint>
#include <memory>
#include <string>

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

    std::uint16_t port() const { return server_.port(); }

  private:
    struct Connection;

    const std::string reply_;
    const Afterwards afterwards_;
    // Declared last: it serves with the fields above.
    LoopbackServer server_;
};

} // namespace platform_tests
