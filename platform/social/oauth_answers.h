#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

// What the provider and the browser send back during a log-in and after it, read as outside
// input: every value bounded, every refusal said in words a player can act on.
namespace social {

inline constexpr std::size_t kMaxCodeLength = 512;
inline constexpr std::size_t kMaxTokenLength = 512;
inline constexpr std::size_t kMaxUserIdLength = 128;
// A year: a token said to live longer is taken to live that long.
inline constexpr std::int64_t kMaxTokenLifetime = 366 * 24 * 3600;

// Whether `text` is a value the connector takes from the provider and sends on (a code, a
// token, an id): 1 to `limit` printable ASCII characters, no spaces.
bool isPlainToken(std::string_view text, std::size_t limit);

// The browser came back with a code to exchange.
struct RedirectCode {
    std::string code;
};
// The browser came back without one: the person cancelled, or the provider refused.
struct RedirectRefused {
    bool cancelled = false;
    std::string error;
};

// The query of the request the browser made to the loopback redirect (RFC 6749 §4.1.2): a
// `state` other than `expectedState` is an error whatever else it says, so that no other page
// or program can end this log-in with its own code.
std::variant<RedirectCode, RedirectRefused> readRedirectQuery(std::string_view query,
                                                              std::string_view expectedState);

// The path of a request target and its query ("/done?code=1" → "/done", "code=1").
std::pair<std::string_view, std::string_view> splitTarget(std::string_view target);

struct TokenGrant {
    std::string accessToken;
    std::int64_t expiresIn = 0; // seconds
};

// The token endpoint's answer (RFC 6749 §5.1, §5.2): a bearer token and its lifetime, or why
// the code was refused.
std::variant<TokenGrant, std::string> readTokenAnswer(unsigned status, std::string_view body);

struct UserInfo {
    std::string id; // "sub": the person's id on the provider
};

// The userinfo answer (OpenID Connect Core §5.3.2), or why there is none.
std::variant<UserInfo, std::string> readUserInfo(unsigned status, std::string_view body);

// Why the provider's discovery document (/.well-known/openid-configuration) does not show a
// provider the game can log in with, empty when it does.
std::string discoveryProblem(unsigned status, std::string_view body);

// Why a call was refused, from its status and the provider's error body
// ({"error": {"message", ...}} or {"error", "error_description"}), as the end of a sentence
// about the provider: "it answered HTTP 401 (The access token is expired.)."
std::string providerRefusal(unsigned status, std::string_view body);

// The "id" of a shared post, if the answer names one.
std::optional<std::string> readPostId(std::string_view body);

} // namespace social
