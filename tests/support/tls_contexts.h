#pragma once

#include "tests/support/test_certificates.h"
#include "transport/client_tls.h"
#include "transport/server_tls.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

// The TLS contexts of both ends made from TestCertificates' files, for the tests that link
// ludo_transport. Each throws std::runtime_error with the reason when it cannot be made.
namespace testing_support {

// A server's context serving `pair`.
inline std::shared_ptr<transport::TlsContext> servingContext(const TestCertificates::Pair& pair) {
    auto loaded = transport::ServerTls::load(pair.certificate, pair.key);
    if (const auto* problem = std::get_if<std::string>(&loaded))
        throw std::runtime_error(*problem);
    return std::get<0>(loaded)->current();
}

// The game's context, trusting `authority` besides the system's.
inline std::shared_ptr<transport::TlsContext>
trustingContext(const std::optional<std::filesystem::path>& authority) {
    auto made = transport::makeClientTls(authority);
    if (const auto* problem = std::get_if<std::string>(&made))
        throw std::runtime_error(*problem);
    return std::get<0>(made);
}

} // namespace testing_support
