#pragma once

#include "server/backend/social_token_check.h"

#include <cstdint>
#include <string>
#include <string_view>

// What an RFC 7662 introspection answer says of a token, read as the backend trusts it: only
// a live token of this game's client, unexpired, with "public_profile", naming a person by an
// id of a form the backend binds. Anything else the provider says is a refusal; an answer that
// is not an introspection answer at all is the provider's fault, not the token's.
namespace social_check {

// `body` is the answer of status 200; `nowSeconds` is unix time.
backend::SocialTokenVerdict readIntrospection(std::string_view body, const std::string& clientId,
                                              std::int64_t nowSeconds);

} // namespace social_check
