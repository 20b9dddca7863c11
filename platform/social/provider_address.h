#pragma once

#include "platform/web/web_url.h"

#include <string>
#include <string_view>
#include <variant>

namespace social {

// The longest base address and graph query taken: together they stay within what an address
// the game reaches may be (web::kMaxUrlLength).
inline constexpr std::size_t kMaxProviderUrl = 512;
inline constexpr std::size_t kMaxGraphQuery = 1024;

// The provider's base address as an operator gives it: http or https with a host and perhaps a
// path, no query or fragment, at most kMaxProviderUrl characters. Plain http only to this computer
// (localhost, 127.0.0.0/8, ::1): anyone on the way to another could read the tokens. Why not, in
// words that follow the flag.
std::variant<web::WebUrl, std::string> parseProviderUrl(std::string_view text);

// The address of `path` ("oauth/token", "/me?fields=name,email") below the provider's base.
web::WebUrl providerAddress(const web::WebUrl& provider, std::string_view path);

// Why a graph query as the game gives it ("me?fields=name,email", "/me/feed") is not one the
// connector sends, empty when it is: it must stay below the provider's base, so no scheme, no
// "//", no "." or ".." segment, no escapes in its path, only printable ASCII without spaces.
std::string graphQueryProblem(std::string_view query);

} // namespace social
