#pragma once

#include "server/backend/backend.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

// The answers the backend's operations share, and the one place where internal failures turn
// into a generic answer.
namespace backend {

inline Error fail(ErrorCode code, std::string message) {
    return Error{code, std::move(message)};
}

inline Error tooLong(const std::string& what, std::size_t limit) {
    return fail(ErrorCode::LimitExceeded,
                what + " is too long: at most " + std::to_string(limit) + " bytes.");
}

inline Error notSignedIn() {
    return fail(ErrorCode::NotSignedIn,
                "You are not signed in, or your session has ended. Sign in again.");
}

inline Error unavailable() {
    return fail(ErrorCode::Unavailable, "The player service failed. Try again in a moment.");
}

inline Error busy() {
    return fail(ErrorCode::Busy,
                "The server has too much to do just now. Try again in a few seconds.");
}

// `waitMs` until the window ends, said in whole minutes.
inline Error tooManyAttempts(const std::string& what, std::int64_t waitMs) {
    const std::int64_t minutes = std::max<std::int64_t>(1, (waitMs + 59999) / 60000);
    return fail(ErrorCode::TooManyAttempts, what + " Wait " + std::to_string(minutes) +
                                                (minutes == 1 ? " minute" : " minutes") +
                                                ", then try again.");
}

inline Error tooManyNewAccounts(std::int64_t waitMs) {
    return tooManyAttempts("Too many new accounts were made from your network.", waitMs);
}

// Runs one operation. A store failure (already logged) or an outbox failure (logged here)
// becomes Unavailable; the player never sees the cause.
template <typename T, typename Work> Result<T> guarded(Store& store, Work&& work) {
    try {
        return work();
    } catch (const StoreFailure&) {
        return unavailable();
    } catch (const OutboxFailure& e) {
        store.log(std::string("recovery mail not sent: ") + e.what());
        return unavailable();
    }
}

} // namespace backend
