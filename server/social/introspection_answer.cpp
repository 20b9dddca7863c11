/*
 * Turns the body of an introspection answer into one verdict: accepted with the person's id,
 * refused, or unavailable. The checks run in a fixed order and the first that fails decides, so
 * each later one may rely on those before it. An answer that cannot be understood gives
 * unavailable, while a fault of the token itself gives refused. No exception from parsing leaves
 * as a WireError.
 */
#include "server/social/introspection_answer.h"

#include "wire/json_codec.h"
#include "wire/wire_error.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace social_check {

namespace {

using backend::SocialTokenVerdict;

// Whether the space-separated `scopes` hold `wanted` as a whole word.
bool hasScope(std::string_view scopes, std::string_view wanted) {
    // Compares one word per turn. With "email public_profile" the first turn sees "email" and cuts
    // six characters, the second matches. Whole words are compared, so "public_profile_extra" does
    // not pass for "public_profile".
    while (!scopes.empty()) {
        const std::size_t end = scopes.find(' ');
        if (scopes.substr(0, end) == wanted)
            return true;
        // The last word has no space after it; without this stop, end + 1 would wrap to 0 and the
        // loop would never finish.
        if (end == std::string_view::npos)
            break;
        scopes.remove_prefix(end + 1);
    }
    return false;
}

// Gives a pointer into `object`, valid only while that object lives unchanged, or nullptr when the
// member is absent.
const nlohmann::json* member(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

} // namespace

SocialTokenVerdict readIntrospection(std::string_view body, const std::string& clientId,
                                     std::int64_t nowSeconds) {
    nlohmann::json answer;
    try {
        answer = backend::wire::parseJson(body);
    } catch (const backend::wire::WireError&) {
        return SocialTokenVerdict::unavailable("the introspection answer is not JSON");
    }
    if (!answer.is_object())
        return SocialTokenVerdict::unavailable("the introspection answer is not a JSON object");
    // Only a JSON boolean counts: the text "true" or the number 1 makes the answer unavailable,
    // not the token active.
    const nlohmann::json* active = member(answer, "active");
    if (active == nullptr || !active->is_boolean())
        return SocialTokenVerdict::unavailable(
            "the introspection answer has no true or false \"active\"");
    if (!active->get<bool>())
        return SocialTokenVerdict::refused("the token is not active: expired, withdrawn or "
                                           "never issued");
    // A missing client_id is refused just like a different one.
    const nlohmann::json* client = member(answer, "client_id");
    if (client == nullptr || !client->is_string() || client->get<std::string>() != clientId)
        return SocialTokenVerdict::refused("the token was issued to another client");
    const nlohmann::json* expiry = member(answer, "exp");
    if (expiry == nullptr || !expiry->is_number_integer())
        return SocialTokenVerdict::refused("the token has no expiry");
    // Unsigned values past the signed range read as far in the future, never as negative.
    const bool expired = expiry->is_number_unsigned()
                             ? expiry->get<std::uint64_t>() <=
                                   static_cast<std::uint64_t>(std::max<std::int64_t>(nowSeconds, 0))
                             : expiry->get<std::int64_t>() <= nowSeconds;
    // The expiry second itself is already too late: with nowSeconds 1000, an exp of 1000 is
    // expired and 1001 is not.
    if (expired)
        return SocialTokenVerdict::refused("the token has expired");
    const nlohmann::json* scope = member(answer, "scope");
    if (scope == nullptr || !scope->is_string() ||
        !hasScope(scope->get_ref<const std::string&>(), "public_profile"))
        return SocialTokenVerdict::refused("the token was not granted public_profile");
    // By now the token has passed every other check, so a missing or malformed id is blamed on the
    // provider and gives unavailable rather than refused.
    const nlohmann::json* subject = member(answer, "sub");
    if (subject == nullptr || !subject->is_string() ||
        !backend::isSocialIdForm(subject->get_ref<const std::string&>()))
        return SocialTokenVerdict::unavailable(
            "the introspection answer names the person by no id of 1 to 64 plain characters");
    return SocialTokenVerdict::accepted(subject->get<std::string>());
}

} // namespace social_check
