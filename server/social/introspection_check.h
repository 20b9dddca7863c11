#pragma once

#include "server/backend/social_token_check.h"
#include "server/social/provider_url.h"
#include "transport/stream.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The backend's check of a social-network access token: an RFC 7662 introspection request to
// the provider (POST BASE/oauth/introspect, the client's id and secret in HTTP Basic), over
// HTTP or HTTPS, within limits on everything the other end controls. Each check runs on the
// calling thread with a connection of its own, so a slow provider holds only the thread that
// asked: the backend asks on its own small pool, never on the threads that serve connections.
namespace social_check {

struct IntrospectionSettings {
    ProviderUrl provider;
    std::string clientId;
    std::string clientSecret;
    // Checks the provider's certificate for https (transport::makeClientTls); null: https
    // addresses are refused.
    std::shared_ptr<transport::TlsContext> tls;
    // From the first byte sent to the last byte read, the connection and TLS included.
    std::chrono::milliseconds timeLimit{5000};
    std::size_t maxHeaderBytes = 8 * 1024;
    std::size_t maxBodyBytes = 64 * 1024;
    std::function<std::int64_t()> nowSeconds; // unix time; the system clock when empty
};

class IntrospectionCheck : public backend::SocialTokenCheck {
  public:
    explicit IntrospectionCheck(IntrospectionSettings settings);

    backend::SocialTokenVerdict check(const std::string& token) override;

  private:
    std::int64_t nowSeconds() const;

    IntrospectionSettings settings_;
    std::string authorization_; // the Basic credentials, made once
};

// `text` as application/x-www-form-urlencoded writes it: unreserved characters kept, the space
// as '+', every other byte %XX.
std::string formEncode(std::string_view text);

} // namespace social_check
