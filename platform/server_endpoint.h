#pragma once

#include "transport/stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

// Where the game's connectors reach a ludo-server, and how: over TLS when `tls` is set (it holds
// the authorities trusted and always verifies the server), plain when it is empty.
struct ServerEndpoint {
    ServerEndpoint(std::string host, std::uint16_t port,
                   std::shared_ptr<transport::TlsContext> tls = nullptr)
        : host(std::move(host)), port(port), tls(std::move(tls)) {}

    std::string host;
    std::uint16_t port;
    std::shared_ptr<transport::TlsContext> tls;

    // "HOST:PORT", an IPv6 address in brackets: for the Host header and for messages.
    std::string address() const {
        const bool v6 = host.find(':') != std::string::npos;
        return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
    }
};
