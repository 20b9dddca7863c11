#pragma once

#include "platform/web/web_url.h"

#include <string>
#include <string_view>
#include <variant>

namespace social {

// The provider's base address as an operator gives it: http or https with a host and perhaps a
// path, no query or fragment. Plain http only to this computer (localhost, 127.0.0.0/8, ::1):
// anyone on the way to another could read the tokens. Why not, in words that follow the flag.
std::variant<web::WebUrl, std::string> parseProviderUrl(std::string_view text);

// The address of `path` ("oauth/token", "/me?fields=name,email") below the provider's base.
web::WebUrl providerAddress(const web::WebUrl& provider, std::string_view path);

// The longest graph query taken.
inline constexpr std::size_t kMaxGraphQuery = 2048;

// Why a graph query as the game gives it ("me?fields=name,email", "/me/feed") is not one the
// connector sends, empty when it is: it must stay below the provider's base, so no scheme, no
// "//", no "." or ".." segment, no escapes in its path, only printable ASCII without spaces.
std::string graphQueryProblem(std::string_view query);

} // namespace social
