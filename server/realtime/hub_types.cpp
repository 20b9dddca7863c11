/*
 * Decides whether presented credentials may open a session and under which user id. The
 * application and version are compared first, then the lengths of username and token, and the
 * verifier is called last, so it is never handed an empty or overlong one. The first check that
 * fails supplies the reason.
 */
#include "server/realtime/hub_types.h"

#include <string>

namespace realtime {

namespace {

// Ids and versions are short; a longer one is cut in messages so a client cannot fill them.
constexpr std::size_t kShownLength = 64;

// The result is at most 66 characters, 64 of the text and two quotes; a shorter text is quoted
// whole.
std::string shown(const std::string& text) {
    std::string quoted = "'";
    quoted.append(text, 0, kShownLength);
    quoted += '\'';
    return quoted;
}

} // namespace

Result<std::string> authenticate(const TokenVerifier& verifier, const ServiceIdentity& served,
                                 const Credentials& credentials, std::size_t maxUsernameLength,
                                 std::size_t maxTokenLength) {
    if (credentials.appId != served.appId) {
        return Failure{HubError::AuthenticationFailed,
                       "This server does not serve the application " + shown(credentials.appId) +
                           "; check the game's server settings."};
    }
    if (credentials.appVersion != served.appVersion) {
        return Failure{HubError::AuthenticationFailed,
                       "This game's version " + shown(credentials.appVersion) +
                           " is not served here (the server runs " + shown(served.appVersion) +
                           "); update the game."};
    }
    if (credentials.username.empty() || credentials.username.size() > maxUsernameLength) {
        return Failure{HubError::AuthenticationFailed,
                       "The username is empty or too long; sign in again."};
    }
    if (credentials.token.empty() || credentials.token.size() > maxTokenLength) {
        return Failure{HubError::AuthenticationFailed,
                       "The token is empty or too long; ask the backend for a new one."};
    }
    // A missing verifier refuses everyone, since calling an empty std::function would throw. The
    // token is checked against tokenAppId, not against the appId the client named.
    const std::optional<std::string> userId =
        verifier ? verifier(credentials.token, credentials.username, served.tokenAppId)
                 : std::nullopt;
    // The verifier's id must equal the username exactly, so the user id given on success is the
    // username itself.
    if (!userId || *userId != credentials.username) {
        return Failure{HubError::AuthenticationFailed,
                       "The token was refused for this username; sign in again."};
    }
    return *userId;
}

} // namespace realtime
