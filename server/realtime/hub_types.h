#pragma once

#include "wire/realtime_values.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

// Vocabulary shared by the room hub and the chat hub. Both are transport-free and
// single-threaded by contract: the transport owns the threads and calls in from one place.
namespace realtime {

// Monotonic time given by the caller (ms since any fixed origin): the hubs never read a clock.
using Time = std::chrono::milliseconds;

// A connected client as the transport knows it; never reused within a hub.
using SessionId = std::uint64_t;

// What a hub serves: clients must name its application id and version. Their tokens are bound
// to `tokenAppId`, which differs from `appId` where a service accepts another's tokens (chat
// takes the room service's).
struct ServiceIdentity {
    std::string appId;
    std::string appVersion;
    std::string tokenAppId;
};

// The backend's check: the player id the token was issued to, when it is genuine and
// bound to `username` and `appId`.
using TokenVerifier = std::function<std::optional<std::string>(
    const std::string& token, const std::string& username, const std::string& appId)>;

template <typename T> using Result = std::variant<T, Failure>;

// A fixed one-second window counting what one party did, to bound the work it can cause.
struct RateWindow {
    Time start{};
    int count = 0;

    // Counts one more at `now` when fewer than `perSecond` were counted in its second.
    bool admit(Time now, int perSecond) {
        if (now - start >= Time{1000}) {
            start = now;
            count = 0;
        }
        if (count >= perSecond) {
            return false;
        }
        ++count;
        return true;
    }
};

// Checks the presented credentials; gives the user id on success.
Result<std::string> authenticate(const TokenVerifier& verifier, const ServiceIdentity& served,
                                 const Credentials& credentials, std::size_t maxUsernameLength,
                                 std::size_t maxTokenLength);

} // namespace realtime
