#pragma once

#include "tests/support/temp_dir.h"

#include <filesystem>
#include <string>

namespace testing_support {

// A throwaway certificate authority and server certificates, made with the openssl command in a
// folder of their own. Every certificate names localhost and 127.0.0.1 unless said otherwise.
class TestCertificates {
  public:
    struct Pair {
        std::filesystem::path certificate;
        std::filesystem::path key; // owner-only
    };

    // Makes the authority and `good`; throws std::runtime_error when openssl fails.
    TestCertificates();

    const std::filesystem::path& authority() const { return authority_; }
    // Valid for two days, signed by authority().
    const Pair& good() const { return good_; }

    // Further certificates, made on demand under `name`.
    Pair expired(const std::string& name = "expired");
    Pair forHost(const std::string& dnsName, const std::string& name = "other-host");
    // Signed by an authority of its own, which nothing trusts.
    Pair fromUnknownAuthority(const std::string& name = "unknown-ca");
    // Another valid certificate by authority(), for replacing good() on disk.
    Pair renewed(const std::string& name = "renewed");

    const std::filesystem::path& folder() const { return dir_.path(); }

  private:
    Pair issue(const std::string& name, const std::string& authorityName,
               const std::string& altNames, int days);
    void makeAuthority(const std::string& name);

    TempDir dir_;
    std::filesystem::path authority_;
    Pair good_;
};

} // namespace testing_support
