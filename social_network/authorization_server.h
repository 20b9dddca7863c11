#pragma once

#include "social_network/form_fields.h"
#include "social_network/provider_store.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The OAuth 2.0 authorization server for the game: the authorization-code grant with PKCE
// (S256) and loopback redirects, opaque access tokens, and their introspection. Knows nothing
// of HTTP beyond the parameters and answers; time is given, so that expiry is testable.
namespace social_network {

// The one client registered: the game, and the player backend behind it, which alone knows
// the secret. Only the secret's digest is kept.
struct ClientRegistration {
    std::string id;
    std::string secretDigest;
};

struct GrantLifetimes {
    std::chrono::seconds code{60};
    std::chrono::seconds token{std::chrono::hours(2)};
};

// A valid request of the authorization endpoint, waiting for the person's consent.
struct AuthorizeRequest {
    std::string clientId;
    std::string redirectUri;
    std::string state;
    std::string challenge;
    std::string scopes;
};

// A refused authorization request. When the client and its redirect are known the refusal
// goes back to it (RFC 6749 §4.1.2.1); otherwise the person is told and nothing is redirected.
struct AuthorizeRefusal {
    std::string message;
    std::optional<std::string> redirect;
};

// An answer of the token or introspection endpoint: 200, or an RFC 6749 §5.2 error.
struct OAuthAnswer {
    int status = 200;
    nlohmann::json body;
};

class AuthorizationServer {
  public:
    // `store` must outlive the server.
    AuthorizationServer(ProviderStore& store, ClientRegistration client, GrantLifetimes lifetimes);

    std::variant<AuthorizeRequest, AuthorizeRefusal> readAuthorize(const FormFields& query) const;
    // After the person consented: records the authorization and issues a code; the redirect
    // that carries it and the state back.
    std::string approve(std::int64_t person, const AuthorizeRequest& request, std::int64_t nowMs);
    // After the person declined: the redirect that says so.
    std::string decline(const AuthorizeRequest& request) const;

    // The token endpoint: `body` is the form, `authorization` the Authorization header if any.
    OAuthAnswer exchange(const FormFields& body, std::string_view authorization,
                         std::int64_t nowMs);
    // The introspection endpoint (RFC 7662), for the client with its secret only.
    OAuthAnswer introspect(const FormFields& body, std::string_view authorization,
                           std::int64_t nowMs);
    // The grant of an "Authorization: Bearer" header, when its token is live.
    std::optional<Grant> bearer(std::string_view authorization, std::int64_t nowMs);
    // The grant of an access token, when it is live.
    std::optional<Grant> liveToken(std::string_view token, std::int64_t nowMs);

    const std::string& clientId() const { return client_.id; }

  private:
    enum class ClientCheck { Public, Authenticated, Refused };
    // A client authenticates with its secret in Basic or in the form; the game, a public
    // client, sends only its id and proves itself with PKCE.
    ClientCheck checkClient(const FormFields& body, std::string_view authorization) const;

    ProviderStore& store_;
    ClientRegistration client_;
    GrantLifetimes lifetimes_;
};

} // namespace social_network
