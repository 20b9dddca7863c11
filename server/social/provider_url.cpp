/*
 * Reads the provider's base address into scheme, host, port and path, and writes those parts back
 * as text. Parsing works from the front: the scheme is cut off, the rest is split at the first
 * slash, and each part is checked before it is stored. The first fault found ends the parse with a
 * message in place of a URL. The written form is normalized, so it may differ from the text that
 * was read.
 */
#include "server/social/provider_url.h"

#include <charconv>

namespace social_check {

namespace {

constexpr std::size_t kMaxLength = 1024;

// Checks characters only, not the shape of the name. Names outside ASCII must be given in their
// ASCII form.
bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

// The dot admits an IPv4 tail; a percent sign is missing, so zone ids are refused.
bool isIpv6Character(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
           c == '.';
}

// Printable ASCII other than the space and what would end the path.
bool isPathCharacter(char c) {
    // Bytes above 0x7f fail whether char is signed (negative, so below the space) or unsigned (too
    // large).
    return c > ' ' && c < 0x7f && c != '?' && c != '#' && c != '\\';
}

} // namespace

std::string ProviderUrl::authority() const {
    // Only an IPv6 host can hold a colon after parsing, so the colon decides on the brackets,
    // without which its groups could not be told from the port.
    const std::string name = host.find(':') == std::string::npos ? host : "[" + host + "]";
    const std::uint16_t ownPort = secure ? 443 : 80;
    return port == ownPort ? name : name + ":" + std::to_string(port);
}

std::string ProviderUrl::text() const {
    return (secure ? "https://" : "http://") + authority() + basePath;
}

std::variant<ProviderUrl, std::string> parseProviderUrl(std::string_view text) {
    if (text.size() > kMaxLength)
        return "the address is longer than " + std::to_string(kMaxLength) + " characters";
    ProviderUrl url;
    if (text.starts_with("https://")) {
        url.secure = true;
        text.remove_prefix(8);
    } else if (text.starts_with("http://")) {
        text.remove_prefix(7);
    } else {
        return std::string("the address must begin with http:// or https://");
    }
    const std::size_t pathStart = text.find('/');
    std::string_view authority = text.substr(0, pathStart);
    // Without a slash pathStart is npos, and substr(npos) would throw, hence the separate empty
    // case.
    std::string_view path = pathStart == std::string_view::npos ? "" : text.substr(pathStart);
    // Looks only before the first slash; an @ in the path is allowed.
    if (authority.find('@') != std::string_view::npos)
        return std::string("the address must not carry a user name or password");
    std::string_view portText;
    if (authority.starts_with("[")) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::string("an IPv6 address must be closed with ]");
        url.host = std::string(authority.substr(1, close - 1));
        for (const char c : url.host) {
            if (!isIpv6Character(c))
                return std::string("the IPv6 address has a character it cannot have");
        }
        authority.remove_prefix(close + 1);
        if (!authority.empty() && !authority.starts_with(":"))
            return std::string("only a port may follow the IPv6 address");
        portText = authority.empty() ? authority : authority.substr(1);
    } else {
        // Splits at the first colon, so an IPv6 address without brackets does not get through:
        // "1:2:3" leaves "2:3" as the port, which is refused below.
        const std::size_t colon = authority.find(':');
        url.host = std::string(authority.substr(0, colon));
        for (const char c : url.host) {
            if (!isHostCharacter(c))
                return std::string("the host name has a character it cannot have");
        }
        portText = colon == std::string_view::npos ? "" : authority.substr(colon + 1);
    }
    if (url.host.empty())
        return std::string("the address names no host");
    url.port = url.secure ? 443 : 80;
    // An empty port text, from no colon or from a bare trailing one, keeps the scheme's default.
    if (!portText.empty()) {
        unsigned port = 0;
        const auto [end, error] =
            std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // The end check refuses "80x", which from_chars would read as 80. The range check must
        // precede the cast to 16 bits, where 65616 would turn into 80.
        if (error != std::errc() || end != portText.data() + portText.size() || port == 0 ||
            port > 65535)
            return std::string("the port must be a number from 1 to 65535");
        url.port = static_cast<std::uint16_t>(port);
    }
    for (const char c : path) {
        if (!isPathCharacter(c))
            return std::string("the path must be plain: no spaces, query or fragment");
    }
    // Drops all trailing slashes: "/a//" becomes "/a" and "/" becomes empty, so that a path
    // beginning with a slash can be appended directly.
    while (path.ends_with("/"))
        path.remove_suffix(1);
    url.basePath = std::string(path);
    return url;
}

} // namespace social_check
