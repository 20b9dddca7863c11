#pragma once

#include "server/backend/backend.h"

#include <cstddef>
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
