/*
 * Checks what a provider sends and turns it into values the game can use or sentences it can show.
 * A log-in passes through in steps: the redirect's query yields a code, the token answer a token
 * with its lifetime, and userinfo the person's id. The functions share no state. A missing field
 * or one of the wrong type mostly becomes an empty text, which the checks that follow refuse, so a
 * bad answer ends as a message and not as a parser's exception.
 */
#include "platform/social/oauth_answers.h"

#include "platform/social/pkce.h"
#include "wire/form_fields.h"
#include "wire/json_codec.h"
#include "wire/wire_error.h"

#include <algorithm>
#include <cctype>

namespace social {

namespace {

constexpr std::size_t kMaxShownText = 200;

// Outside text as it may be shown in a message: control characters dropped, cut to a length.
std::string shown(std::string_view text) {
    std::string out;
    // The cut comes first, so 200 bytes with five control characters among them show as 195. The
    // cast keeps bytes from 0x80 up, which a signed char would make negative and so drop.
    for (const char c : text.substr(0, kMaxShownText))
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            out += c;
    return out;
}

// Valid JSON of another kind, such as an array, gives nullopt just as text that does not parse
// does.
std::optional<nlohmann::json> jsonObject(std::string_view body) {
    try {
        nlohmann::json parsed = backend::wire::parseJson(body);
        if (parsed.is_object())
            return parsed;
    } catch (const backend::wire::WireError&) {
    }
    return std::nullopt;
}

// A missing field and one that is not a string both read as "": {"id": 12} has no text under "id".
std::string textOf(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

bool sameLetters(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

bool isPlainToken(std::string_view text, std::size_t limit) {
    // Accepts 0x21 to 0x7E, which leaves out spaces, line breaks and non-ASCII bytes.
    return !text.empty() && text.size() <= limit &&
           std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return c > 0x20 && c < 0x7F; });
}

std::pair<std::string_view, std::string_view> splitTarget(std::string_view target) {
    // Only the first '?' splits: "/cb?a=b?c" gives "/cb" and "a=b?c". Both views point into the
    // caller's text and last no longer than it does.
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos)
        return {target, {}};
    return {target.substr(0, question), target.substr(question + 1)};
}

std::variant<RedirectCode, RedirectRefused> readRedirectQuery(std::string_view query,
                                                              std::string_view expectedState) {
    const auto parsed = forms::parseFormFields(query);
    const auto* fields = std::get_if<forms::FormFields>(&parsed);
    if (!fields)
        return RedirectRefused{false, "The browser came back with an address the game cannot "
                                      "read (" +
                                          std::get<std::string>(parsed) + "): log in again."};
    const std::string_view state = forms::field(*fields, "state").value_or("");
    // The state is checked before anything else in the query is acted on, so a redirect that
    // belongs to another log-in can neither cancel this one nor put its error text before the
    // player.
    if (!pkce::sameSecret(state, expectedState))
        return RedirectRefused{false, "The browser came back from another log-in than the one "
                                      "the game started (its state differs), so it was not "
                                      "accepted: log in again."};
    if (const auto error = forms::field(*fields, "error")) {
        // OAuth's code for a person who said no, so it counts as cancelled and carries no error
        // text.
        if (*error == "access_denied")
            return RedirectRefused{true, {}};
        const std::string description =
            shown(forms::field(*fields, "error_description").value_or(""));
        return RedirectRefused{false, "The social network refused the log-in (" + shown(*error) +
                                          (description.empty() ? "" : ": " + description) +
                                          "). Try again, or tell the game's operator."};
    }
    // A missing code reads as empty, which isPlainToken refuses along with an overlong one.
    const std::string_view code = forms::field(*fields, "code").value_or("");
    if (!isPlainToken(code, kMaxCodeLength))
        return RedirectRefused{false, "The social network came back without a usable code: "
                                      "log in again."};
    return RedirectCode{std::string(code)};
}

std::variant<TokenGrant, std::string> readTokenAnswer(unsigned status, std::string_view body) {
    if (status != 200)
        return "The social network did not accept the log-in: " + providerRefusal(status, body);
    const auto answer = jsonObject(body);
    if (!answer)
        return std::string("The social network's token answer is not a JSON object: log in "
                           "again, or tell the game's operator.");
    // The lifetime stays 0 until expires_in has been checked below.
    TokenGrant grant{textOf(*answer, "access_token"), 0};
    if (!isPlainToken(grant.accessToken, kMaxTokenLength))
        return "The social network's token answer holds no usable access token (at most " +
               std::to_string(kMaxTokenLength) +
               " printable characters): tell the game's operator.";
    // OAuth lets the type's name come in any case, so "bearer" is accepted too.
    if (!sameLetters(textOf(*answer, "token_type"), "Bearer"))
        return std::string("The social network gave a token of another type than Bearer, which "
                           "the game cannot use: tell the game's operator.");
    const auto expires = answer->find("expires_in");
    // The type is tested before get(), which would throw on a string. 3600 passes; 0, "3600" and a
    // missing field are refused.
    if (expires == answer->end() || !expires->is_number_integer() ||
        expires->get<std::int64_t>() < 1)
        return std::string("The social network's token answer says no lifetime (expires_in): "
                           "tell the game's operator.");
    // Capping the lifetime also limits what is later added to the clock for the expiry.
    grant.expiresIn = std::min(expires->get<std::int64_t>(), kMaxTokenLifetime);
    return grant;
}

std::variant<UserInfo, std::string> readUserInfo(unsigned status, std::string_view body) {
    if (status != 200)
        return "The social network did not say who logged in: " + providerRefusal(status, body);
    const auto answer = jsonObject(body);
    // An answer that is not an object and one without "sub" both leave the id empty and meet the
    // same refusal.
    const std::string id = answer ? textOf(*answer, "sub") : "";
    if (!isPlainToken(id, kMaxUserIdLength))
        return "The social network did not say who logged in (no usable \"sub\" of at most " +
               std::to_string(kMaxUserIdLength) + " characters): tell the game's operator.";
    return UserInfo{id};
}

std::string discoveryProblem(unsigned status, std::string_view body) {
    if (status != 200)
        return "the provider's description is missing: " + providerRefusal(status, body);
    const auto document = jsonObject(body);
    // The two addresses need only be present and not empty; their values are not examined here.
    if (!document || textOf(*document, "authorization_endpoint").empty() ||
        textOf(*document, "token_endpoint").empty())
        return "the answer at /.well-known/openid-configuration is not a provider's description";
    return {};
}

// Understands two forms of error: {"error": {"message": "Bad link"}} gives "Bad link", and
// {"error": "invalid_grant", "error_description": "expired"} gives "invalid_grant: expired". Any
// other body leaves the status alone to report.
std::string providerRefusal(unsigned status, std::string_view body) {
    std::string message;
    if (const auto answer = jsonObject(body)) {
        const auto error = answer->find("error");
        if (error != answer->end() && error->is_object())
            message = textOf(*error, "message");
        else if (error != answer->end() && error->is_string()) {
            const std::string description = textOf(*answer, "error_description");
            message = error->get<std::string>() + (description.empty() ? "" : ": " + description);
        }
    }
    // Run over the joined text, so the length limit covers code and description together.
    message = shown(message);
    const std::string answered = "it answered HTTP " + std::to_string(status);
    if (message.empty())
        return answered + " without saying why: try again later, or tell the game's operator.";
    return answered + " (" + message + ").";
}

std::optional<std::string> readPostId(std::string_view body) {
    const auto answer = jsonObject(body);
    const std::string id = answer ? textOf(*answer, "id") : "";
    // A post's id is held to the same length limit as a person's id.
    if (!isPlainToken(id, kMaxUserIdLength))
        return std::nullopt;
    return id;
}

} // namespace social
