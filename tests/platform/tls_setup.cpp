/*
 * Builds the TLS contexts for both ends of a test connection from one set of certificates, made on
 * first use. Loading gives either a result or an error text, and the text is thrown as
 * std::runtime_error.
 */
#include "tests/platform/tls_setup.h"

#include "transport/client_tls.h"

#include <stdexcept>
#include <string>
#include <variant>

namespace platform_tests {

testing_support::TestCertificates& testCertificates() {
    static testing_support::TestCertificates made;
    return made;
}

std::shared_ptr<transport::TlsContext> trustingTestAuthority() {
    auto made = transport::makeClientTls(testCertificates().authority());
    if (const auto* problem = std::get_if<std::string>(&made))
        throw std::runtime_error(*problem);
    return std::get<std::shared_ptr<transport::TlsContext>>(made);
}

std::shared_ptr<transport::ServerTls>
serverTls(const testing_support::TestCertificates::Pair& pair) {
    auto loaded = transport::ServerTls::load(pair.certificate, pair.key);
    if (const auto* problem = std::get_if<std::string>(&loaded))
        throw std::runtime_error(*problem);
    // The move is required: a unique_ptr cannot be copied, and the shared_ptr returned takes over
    // its ownership.
    return std::move(std::get<std::unique_ptr<transport::ServerTls>>(loaded));
}

} // namespace platform_tests
