#include "server/realtime/hub_types.h"

namespace realtime {

Result<std::string> authenticate(const TokenVerifier& verifier, const std::string& appId,
                                 const Credentials& credentials, std::size_t maxUsernameLength,
                                 std::size_t maxTokenLength) {
    if (credentials.username.empty() || credentials.username.size() > maxUsernameLength) {
        return Failure{HubError::AuthenticationFailed,
                       "The username is empty or too long; sign in again."};
    }
    if (credentials.token.empty() || credentials.token.size() > maxTokenLength) {
        return Failure{HubError::AuthenticationFailed,
                       "The token is empty or too long; ask the backend for a new one."};
    }
    const std::optional<std::string> userId =
        verifier ? verifier(credentials.token, credentials.username, appId) : std::nullopt;
    if (!userId || *userId != credentials.username) {
        return Failure{HubError::AuthenticationFailed,
                       "The token was refused for this username; sign in again."};
    }
    return *userId;
}

} // namespace realtime
