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

template <typename Hub> SessionId connectAs(Hub& hub, const std::string& user, Time now = 0ms) {
    auto result = hub.connect(Credentials{user, tokenFor(user)}, now);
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
