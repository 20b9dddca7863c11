#pragma once

#include "tests/support/test_certificates.h"
#include "transport/server_tls.h"

#include <memory>

namespace platform_tests {

// The test authority and its certificates, made once per test program.
testing_support::TestCertificates& testCertificates();
// What a client of these tests trusts: the system's authorities and the test one.
std::shared_ptr<transport::TlsContext> trustingTestAuthority();
// A server's certificate from `pair`; throws std::runtime_error when it cannot be loaded.
std::shared_ptr<transport::ServerTls>
serverTls(const testing_support::TestCertificates::Pair& pair);

} // namespace platform_tests
