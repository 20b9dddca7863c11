#pragma once

#include "server/realtime/hub_types.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace realtime_testing {

using namespace realtime;
using namespace std::chrono_literals;

inline const std::string kAppId = "ludo-rooms";
inline const std::string kChatAppId = "ludo-chat";
inline const std::string kVersion = "1.4";
// The room service, and the chat service that takes the room service's tokens.
inline const ServiceIdentity kRooms{kAppId, kVersion, kAppId};
inline const ServiceIdentity kChat{kChatAppId, kVersion, kAppId};

inline std::string tokenFor(const std::string& user) {
    return "token:" + user;
}

// Accepts exactly the tokens tokenFor makes, and only for this app.
inline std::optional<std::string> fakeVerify(const std::string& token, const std::string& username,
                                             const std::string& appId) {
    if (appId != kAppId || token != tokenFor(username)) {
        return std::nullopt;
    }
    return username;
}

// What a client of `served` presents.
inline Credentials credentials(const ServiceIdentity& served, const std::string& user,
                               const std::string& token) {
    return Credentials{user, token, served.appId, served.appVersion};
}

template <typename Hub> SessionId connectAs(Hub& hub, const std::string& user, Time now = 0ms) {
    auto result = hub.connect(credentials(hub.identity(), user, tokenFor(user)), now);
    if (const auto* failure = std::get_if<Failure>(&result)) {
        ADD_FAILURE() << user << " refused: " << failure->message;
        return 0;
    }
    return std::get<SessionId>(result);
}

// The messages of one kind among those drained.
template <typename T, typename Message> std::vector<T> only(const std::vector<Message>& messages) {
    std::vector<T> found;
    for (const Message& message : messages) {
        if (const auto* item = std::get_if<T>(&message)) {
            found.push_back(*item);
        }
    }
    return found;
}

} // namespace realtime_testing
