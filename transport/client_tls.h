#pragma once

#include "transport/stream.h"

#include <boost/beast/core/error.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace transport {

// What the game trusts when it speaks TLS: the system's certificate authorities and, when
// given, one more file of them (a private CA). TLS 1.2 or newer, the library's default ciphers,
// and always a verified peer: there is no way to turn that off.
// The context, or why it cannot be made (a CA file missing or not PEM, say).
std::variant<std::shared_ptr<TlsContext>, std::string>
makeClientTls(const std::optional<std::filesystem::path>& extraAuthorities);

// Why a client handshake with `peer` failed, in words a player can act on: the certificate's
// fault when verification refused it (expired, for another host, an unknown authority), else
// the connection's.
std::string handshakeFailure(TlsStream& stream, const boost::beast::error_code& error,
                             const std::string& peer);

// A stream to `host`: with `context`, TLS that asks for `host` by name (SNI) and accepts only a
// certificate made out to it (a name or an IP address); plain without. Throws
// std::runtime_error when TLS cannot be asked to check that host.
Stream clientStream(boost::beast::tcp_stream tcp, const std::shared_ptr<TlsContext>& context,
                    const std::string& host);

// Whether `host` names this computer beyond doubt: "localhost", 127.0.0.0/8 or ::1 (also as an
// IPv4-mapped IPv6 address). Any other name could resolve to another computer, so the game
// speaks plain HTTP only to these.
bool isLoopbackHost(std::string_view host);

} // namespace transport
