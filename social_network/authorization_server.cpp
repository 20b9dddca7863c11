/*
 * Signs people in for one registered client and vouches for the tokens it hands out. A request
 * read by readAuthorize ends in approve or decline, both of which give a redirect back to the
 * client; the code from approve is then traded once for an access token in exchange, and
 * introspect and bearer look that token up through liveToken. The store carries the state between
 * these calls and receives codes and tokens only as digests, so the plain values exist only in the
 * answers.
 */
#include "social_network/authorization_server.h"

#include "social_network/oauth_checks.h"

namespace social_network {

namespace {

// Lifetimes are in seconds but times in milliseconds: a code lifetime of 60 s adds 60000.
std::int64_t millis(std::chrono::seconds duration) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

OAuthAnswer oauthError(int status, std::string_view code, std::string_view description) {
    return {status, {{"error", code}, {"error_description", description}}};
}

// Loopback redirects carry no query, so the parameters always start one.
std::string redirectWith(const std::string& uri, const FormFields& parameters) {
    std::string target = uri + "?";
    // The first parameter follows the "?" directly and later ones get "&", as in
    // uri?code=x&state=y. The test on the last character relies on formEncode leaving no bare "?"
    // at the end of a value. Names are not encoded, so they must be plain words.
    for (const auto& [name, value] : parameters)
        target += (target.back() == '?' ? "" : "&") + name + "=" + formEncode(value);
    return target;
}

// Makes a missing field and an empty one look alike; where presence itself matters, the callers
// use field() instead.
std::string_view valueOr(const FormFields& fields, std::string_view name) {
    return field(fields, name).value_or(std::string_view{});
}

} // namespace

AuthorizationServer::AuthorizationServer(ProviderStore& store, ClientRegistration client,
                                         GrantLifetimes lifetimes)
    : store_(store), client_(std::move(client)), lifetimes_(lifetimes) {}

std::variant<AuthorizeRequest, AuthorizeRefusal>
AuthorizationServer::readAuthorize(const FormFields& query) const {
    const std::string_view clientId = valueOr(query, "client_id");
    const std::string_view redirectUri = valueOr(query, "redirect_uri");
    // The client and the redirect are checked before anything else, because until both hold there
    // is no address that may be answered; these two refusals therefore carry no redirect.
    if (clientId != client_.id)
        return AuthorizeRefusal{"This application is not registered with the social network: "
                                "check the client id it was given.",
                                std::nullopt};
    if (!oauth::isLoopbackRedirect(redirectUri))
        return AuthorizeRefusal{"This application asked to return to an address that is not "
                                "its own on this computer (http://127.0.0.1:PORT/ or "
                                "http://[::1]:PORT/); nothing was sent to it.",
                                std::nullopt};
    const std::string state(valueOr(query, "state"));
    // Echoes the state whenever one was sent, even one refused for its length, so that the client
    // can match the answer to its request. The parameters hold their own copy of the message,
    // which is why it can be moved out afterwards.
    const auto refuse = [&](std::string_view code, std::string message) {
        FormFields parameters{{"error", std::string(code)}, {"error_description", message}};
        if (!state.empty())
            parameters.emplace("state", state);
        return AuthorizeRefusal{std::move(message),
                                redirectWith(std::string(redirectUri), parameters)};
    };
    if (valueOr(query, "response_type") != "code")
        return refuse("unsupported_response_type", "Only response_type=code is served.");
    if (state.empty() || state.size() > oauth::kMaxState)
        return refuse("invalid_request", "A state of 1 to " + std::to_string(oauth::kMaxState) +
                                             " characters is required.");
    if (valueOr(query, "code_challenge_method") != "S256" ||
        !oauth::isValidChallenge(valueOr(query, "code_challenge")))
        return refuse("invalid_request",
                      "PKCE is required: code_challenge_method=S256 and a code_challenge.");
    const std::optional<std::string> scopes = oauth::normaliseScopes(valueOr(query, "scope"));
    if (!scopes)
        return refuse("invalid_scope", "The scopes served are public_profile and email.");
    return AuthorizeRequest{std::string(clientId), std::string(redirectUri), state,
                            std::string(valueOr(query, "code_challenge")), *scopes};
}

std::string AuthorizationServer::approve(std::int64_t person, const AuthorizeRequest& request,
                                         std::int64_t nowMs) {
    store_.authorise(person, request.clientId, request.scopes, nowMs);
    const std::string code = oauth::newSecretValue();
    // The redirect and the challenge are stored with the code so that exchange can demand the same
    // redirect and the matching verifier.
    store_.addCode(oauth::secretDigest(code),
                   Grant{person, request.clientId, request.scopes, nowMs + millis(lifetimes_.code),
                         request.redirectUri, request.challenge});
    return redirectWith(request.redirectUri, {{"code", code}, {"state", request.state}});
}

std::string AuthorizationServer::decline(const AuthorizeRequest& request) const {
    return redirectWith(request.redirectUri,
                        {{"error", "access_denied"},
                         {"error_description", "The person declined to sign in."},
                         {"state", request.state}});
}

AuthorizationServer::ClientCheck
AuthorizationServer::checkClient(const FormFields& body, std::string_view authorization) const {
    std::optional<std::pair<std::string, std::string>> credentials;
    // A header, when present, decides alone: an unreadable one is refused without falling back to
    // the form, and so is a secret sent in both places.
    if (!authorization.empty()) {
        credentials = oauth::basicCredentials(authorization);
        if (!credentials || field(body, "client_secret"))
            return ClientCheck::Refused;
    } else if (const auto secret = field(body, "client_secret")) {
        credentials = std::pair{std::string(valueOr(body, "client_id")), std::string(*secret)};
    }
    // No secret was offered, so the id alone can make the client Public but never Authenticated.
    if (!credentials)
        return valueOr(body, "client_id") == client_.id ? ClientCheck::Public
                                                        : ClientCheck::Refused;
    const bool known =
        credentials->first == client_.id &&
        oauth::sameSecret(oauth::secretDigest(credentials->second), client_.secretDigest);
    return known ? ClientCheck::Authenticated : ClientCheck::Refused;
}

OAuthAnswer AuthorizationServer::exchange(const FormFields& body, std::string_view authorization,
                                          std::int64_t nowMs) {
    const ClientCheck check = checkClient(body, authorization);
    // Public is enough here, since the verifier checked below ties the caller to the request that
    // obtained the code.
    if (check == ClientCheck::Refused)
        return oauthError(401, "invalid_client",
                          "The client is unknown or its credentials are wrong.");
    if (valueOr(body, "grant_type") != "authorization_code")
        return oauthError(400, "unsupported_grant_type",
                          "Only grant_type=authorization_code is served.");
    const std::string_view code = valueOr(body, "code");
    const std::string_view verifier = valueOr(body, "code_verifier");
    // Only the presence of redirect_uri is tested here; its value is compared with the grant's
    // once the code is taken.
    if (code.empty() || !oauth::isValidVerifier(verifier) || !field(body, "redirect_uri"))
        return oauthError(400, "invalid_request",
                          "code, redirect_uri and a code_verifier of 43 to 128 characters are "
                          "required.");
    // Taken before it is checked: a code that fails once cannot be tried again.
    const std::optional<Grant> grant = store_.takeCode(oauth::secretDigest(code), nowMs);
    // The missing grant must be tested first, as the other conditions dereference it. The verifier
    // is hashed the way the client hashed it for its challenge, so the two are equal only for the
    // same verifier.
    if (!grant || grant->client != client_.id ||
        grant->redirectUri != valueOr(body, "redirect_uri") ||
        !oauth::sameSecret(oauth::s256Challenge(verifier), grant->challenge))
        return oauthError(400, "invalid_grant",
                          "The code is unknown, expired, already used, or was issued for "
                          "another redirect or verifier: sign in again.");
    const std::string token = oauth::newSecretValue();
    const std::int64_t expiresMs = nowMs + millis(lifetimes_.token);
    // The redirect and challenge stay empty: they bind a code, not a token. With the default two
    // hours the client reads expires_in 7200 while the store gets nowMs + 7200000.
    store_.addToken(oauth::secretDigest(token),
                    Grant{grant->person, grant->client, grant->scopes, expiresMs, "", ""});
    return {200,
            {{"access_token", token},
             {"token_type", "Bearer"},
             {"expires_in", lifetimes_.token.count()},
             {"scope", grant->scopes}}};
}

OAuthAnswer AuthorizationServer::introspect(const FormFields& body, std::string_view authorization,
                                            std::int64_t nowMs) {
    if (checkClient(body, authorization) != ClientCheck::Authenticated)
        return oauthError(401, "invalid_client",
                          "Introspection is for the registered client with its secret.");
    const std::string_view token = valueOr(body, "token");
    if (token.empty())
        return oauthError(400, "invalid_request", "The token to introspect is required.");
    const std::optional<Grant> grant = liveToken(token, nowMs);
    // A token that is not live is a normal answer, not an error, and no reason is given.
    if (!grant)
        return {200, {{"active", false}}};
    // exp is in whole seconds, rounded down: 5999 ms becomes 5.
    return {200,
            {{"active", true},
             {"sub", std::to_string(grant->person)},
             {"scope", grant->scopes},
             {"client_id", grant->client},
             {"token_type", "Bearer"},
             {"exp", grant->expiresMs / 1000}}};
}

std::optional<Grant> AuthorizationServer::bearer(std::string_view authorization,
                                                 std::int64_t nowMs) {
    constexpr std::string_view kScheme = "Bearer ";
    // The scheme must match exactly, letter case and single space included. A header shorter than
    // the scheme merely compares unequal, and one over 7 + 256 = 263 characters is turned away
    // before its token is hashed.
    if (authorization.substr(0, kScheme.size()) != kScheme ||
        authorization.size() > kScheme.size() + 256)
        return std::nullopt;
    return liveToken(authorization.substr(kScheme.size()), nowMs);
}

std::optional<Grant> AuthorizationServer::liveToken(std::string_view token, std::int64_t nowMs) {
    return store_.token(oauth::secretDigest(token), nowMs);
}

} // namespace social_network
