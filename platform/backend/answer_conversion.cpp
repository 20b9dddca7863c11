/*
 * Translates the service's results into the types the game knows, so that the code above both
 * connectors sees one set of types whichever way an answer came. Most conversions copy field by
 * field. Error codes instead cross as plain integers, which is correct only because the
 * compile-time checks at the top hold both enumerations to the same numbers. None of the functions
 * keeps state.
 */
#include "platform/backend/answer_conversion.h"

namespace backend_clients {

namespace {

// The game and the service number their errors alike; a change on one side shows here.
constexpr bool sameCode(backend::ErrorCode service, BackendErrorCode game) {
    // The two enumerations are distinct types and cannot be compared directly, so both go through
    // int. Being constexpr, the comparison can stand in the static_asserts below.
    return static_cast<int>(service) == static_cast<int>(game);
}
// One check per code: renumbering either side stops the build here, before a wrong number can
// reach the game. A code added to both enumerations is covered only once it gets a line of its
// own.
static_assert(sameCode(backend::ErrorCode::InvalidRequest, BackendErrorCode::InvalidRequest));
static_assert(sameCode(backend::ErrorCode::NotSignedIn, BackendErrorCode::NotSignedIn));
static_assert(sameCode(backend::ErrorCode::NotAllowed, BackendErrorCode::NotAllowed));
static_assert(sameCode(backend::ErrorCode::AccountNotFound, BackendErrorCode::AccountNotFound));
static_assert(sameCode(backend::ErrorCode::InvalidCredentials,
                       BackendErrorCode::InvalidCredentials));
static_assert(sameCode(backend::ErrorCode::EmailTaken, BackendErrorCode::EmailTaken));
static_assert(sameCode(backend::ErrorCode::InvalidEmail, BackendErrorCode::InvalidEmail));
static_assert(sameCode(backend::ErrorCode::InvalidPassword, BackendErrorCode::InvalidPassword));
static_assert(sameCode(backend::ErrorCode::LimitExceeded, BackendErrorCode::LimitExceeded));
static_assert(sameCode(backend::ErrorCode::InvalidCode, BackendErrorCode::InvalidCode));
static_assert(sameCode(backend::ErrorCode::UnknownTitle, BackendErrorCode::UnknownTitle));
static_assert(sameCode(backend::ErrorCode::Busy, BackendErrorCode::Busy));
static_assert(sameCode(backend::ErrorCode::TooManyAttempts, BackendErrorCode::TooManyAttempts));
static_assert(sameCode(backend::ErrorCode::InvalidSocialToken,
                       BackendErrorCode::InvalidSocialToken));
static_assert(sameCode(backend::ErrorCode::SocialSignInNotOffered,
                       BackendErrorCode::SocialSignInNotOffered));
static_assert(sameCode(backend::ErrorCode::SocialLinkConflict,
                       BackendErrorCode::SocialLinkConflict));
static_assert(sameCode(backend::ErrorCode::Unavailable, BackendErrorCode::Unavailable));

} // namespace

// The braces fill the fields by position, so the order here has to follow the declaration of
// LoginResult.
LoginResult toClient(const backend::Login& login) {
    return LoginResult{login.playerId, login.newlyCreated, login.sessionTicket};
}

UserData toClient(const backend::PlayerData& data) {
    UserData records;
    for (const auto& [key, entry] : data) {
        // The service's yes-or-no publicRead becomes the game's two-valued permission: true gives
        // Public, false gives Private. Keys and timestamps pass through unchanged.
        records.emplace(key, UserDataRecord{entry.value, entry.lastUpdatedMs,
                                            entry.publicRead ? DataPermission::Public
                                                             : DataPermission::Private});
    }
    return records;
}

std::vector<FriendInfo> toClient(const std::vector<backend::Friend>& friends) {
    std::vector<FriendInfo> infos;
    infos.reserve(friends.size());
    for (const backend::Friend& entry : friends)
        infos.push_back(FriendInfo{entry.playerId, entry.displayName});
    return infos;
}

BackendError toClient(const backend::Error& error) {
    // The bare cast relies on the static_asserts above; without equal numbering the game would
    // take one error for another.
    return BackendError{static_cast<int>(error.code), error.message};
}

BackendError unavailable() {
    // Both connectors borrow this message for their own Unavailable errors, so a change of wording
    // here shows in both.
    return BackendError{static_cast<int>(BackendErrorCode::Unavailable),
                        "The game server cannot be reached. Check your connection and try again."};
}

} // namespace backend_clients
