/*
 * Turns claims into a signed line of text and back. Reading goes in a fixed order: length, split
 * at the dot, decoding, tag, and then the fields, so no field is parsed before the tag has been
 * verified. A refusal does not say which check failed.
 */
#include "server/backend/realtime_token.h"

#include "server/backend/secrets.h"

#include <charconv>
#include <vector>

namespace backend::realtime_token {

namespace {

constexpr std::string_view kVersion = "rt2";

// The parts are views into `text`, which must outlive them. Empty parts are kept: "a\n\nb" gives
// "a", "" and "b".
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// from_chars stops at the first character that does not fit, so the end is compared too: "12x" is
// refused, not read as 12.
bool readNumber(std::string_view text, std::int64_t& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::string issue(std::string_view key, const Claims& claims) {
    const std::string payload = std::string(kVersion) + '\n' + claims.playerId + '\n' +
                                claims.appId + '\n' + std::to_string(claims.issuedMs) + '\n' +
                                std::to_string(claims.expiresMs);
    return secrets::toBase64Url(payload) + '.' +
           secrets::toBase64Url(secrets::authenticate(key, payload));
}

std::optional<Claims> read(std::string_view key, std::string_view token) {
    if (token.size() > kMaxLength)
        return std::nullopt;
    // Base64url has no dot, so a second one makes the tag fail to decode.
    const std::size_t dot = token.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const auto payload = secrets::fromBase64Url(token.substr(0, dot));
    const auto tag = secrets::fromBase64Url(token.substr(dot + 1));
    if (!payload || !tag || !secrets::authentic(key, *payload, *tag))
        return std::nullopt;
    const auto parts = splitLines(*payload);
    // A line feed inside an id would give more than five parts and end here.
    if (parts.size() != 5 || parts[0] != kVersion)
        return std::nullopt;
    Claims claims{std::string(parts[1]), std::string(parts[2]), 0, 0};
    if (!readNumber(parts[3], claims.issuedMs) || !readNumber(parts[4], claims.expiresMs))
        return std::nullopt;
    return claims;
}

} // namespace backend::realtime_token
