#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The small rules of OAuth 2.0 that the authorization server applies to what clients send.
namespace social_network::oauth {

inline constexpr std::string_view kProfileScope = "public_profile";
inline constexpr std::string_view kEmailScope = "email";
inline constexpr std::size_t kMaxRedirectUri = 512;
inline constexpr std::size_t kMaxState = 512;

// A loopback redirect of a native app (RFC 8252 §7.3): http://127.0.0.1:PORT/path or
// http://[::1]:PORT/path, any port, no user info, query or fragment. "localhost" is refused, as
// the RFC advises, since it may not name the loopback interface.
bool isLoopbackRedirect(std::string_view uri);

// A PKCE code verifier (RFC 7636 §4.1): 43 to 128 unreserved characters.
bool isValidVerifier(std::string_view verifier);
// The S256 challenge of a verifier: base64url(SHA-256(verifier)), unpadded.
std::string s256Challenge(std::string_view verifier);
// A challenge as S256 makes one: 43 base64url characters.
bool isValidChallenge(std::string_view challenge);

// The scopes asked for, space-separated, in a canonical order; "public_profile" when none is
// asked. Nothing when a scope is unknown (invalid_scope).
std::optional<std::string> normaliseScopes(std::string_view requested);
bool hasScope(std::string_view scopes, std::string_view scope);

// The client id and secret of an "Authorization: Basic" header (RFC 6749 §2.3.1), decoded.
std::optional<std::pair<std::string, std::string>> basicCredentials(std::string_view header);

// What is stored in place of a code, token or cookie: the hex SHA-256 of its value. The values
// are 32 random bytes, so no key or salt is needed.
std::string secretDigest(std::string_view value);
// A new secret value: 32 random bytes in base64url.
std::string newSecretValue();
// Compares in time independent of where they differ.
bool sameSecret(std::string_view a, std::string_view b);

} // namespace social_network::oauth
