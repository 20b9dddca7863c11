#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace web {

// The longest address taken: longer ones are refused rather than sent.
inline constexpr std::size_t kMaxUrlLength = 2048;

// An address the game reaches over HTTP: http or https only.
struct WebUrl {
    bool secure = false;
    std::string host; // without brackets for an IPv6 address
    std::uint16_t port = 0;
    std::string target; // path and query, starting with '/'

    // "HOST" or "HOST:PORT" when the port is not the scheme's own, for the Host header.
    std::string authority() const;
    std::string text() const;
};

// `text` read as an absolute http or https address, or why it is not one the game reaches
// (another scheme, user credentials in it, a bad port, spaces or control characters).
std::variant<WebUrl, std::string> parseWebUrl(std::string_view text);

// Where a redirect from `from` with the Location `location` leads: an absolute address, one
// without scheme ("//host/…"), a path from the root or one relative to `from`'s folder.
std::variant<WebUrl, std::string> resolveRedirect(const WebUrl& from, std::string_view location);

} // namespace web
