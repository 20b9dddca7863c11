#pragma once

#include "server/realtime/hub_types.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <variant>

// Two players signed in to a hub, as the room and chat frame targets drive them.
namespace fuzz {

inline const std::string kAppId = "ludo-rooms";
inline const realtime::ServiceIdentity kIdentity{kAppId, "1.4", kAppId};

// Accepts every username with the token "t".
inline std::optional<std::string> acceptAll(const std::string& token, const std::string& user,
                                            const std::string&) {
    if (token != "t")
        return std::nullopt;
    return user;
}

template <typename Hub> realtime::SessionId signIn(Hub& hub, const std::string& user) {
    const auto result =
        hub.connect(realtime::Credentials{user, "t", kIdentity.appId, kIdentity.appVersion}, {});
    if (const auto* session = std::get_if<realtime::SessionId>(&result))
        return *session;
    std::abort();
}

} // namespace fuzz
