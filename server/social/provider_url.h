#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

// Where the social network serves the backend: its base URL, as the operator gives it.
namespace social_check {

struct ProviderUrl {
    bool secure = false;
    std::string host; // without brackets for an IPv6 address
    std::uint16_t port = 0;
    std::string basePath; // empty, or "/a/b": what the provider's own paths follow

    // "HOST" or "HOST:PORT" when the port is not the scheme's own, for the Host header.
    std::string authority() const;
    std::string text() const;
};

// `text` read as http(s)://HOST[:PORT][/PATH], a trailing slash dropped; or why it is not one:
// another scheme, user credentials, a query or fragment, a bad port, spaces or control
// characters, more than 1024 characters.
std::variant<ProviderUrl, std::string> parseProviderUrl(std::string_view text);

} // namespace social_check
