#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Tokens for the room and chat services: "<payload>.<tag>", both base64url without padding.
// The payload is "rt2", the player id, the application id, the issue time and the expiry (unix
// ms), joined by line feeds; the tag is its HMAC under the token key. Text-safe in URLs, headers
// and JSON.
namespace backend::realtime_token {

struct Claims {
    std::string playerId;
    std::string appId;
    std::int64_t issuedMs = 0; // so that the tokens of a player can be revoked up to a time
    std::int64_t expiresMs = 0;
};

// Longer texts are refused unread.
constexpr std::size_t kMaxLength = 512;

// `claims.appId` holds no line feed (application ids are checked before).
std::string issue(std::string_view key, const Claims& claims);
// The claims of a token made with `key`; empty for anything else. Expiry is the caller's to
// check.
std::optional<Claims> read(std::string_view key, std::string_view token);

} // namespace backend::realtime_token
