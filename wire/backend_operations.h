#pragma once

#include "wire/backend_messages.h"
#include "wire/backend_results.h"

#include <string_view>
#include <vector>

// Every operation of the protocol: its name (the path after kPathPrefix), what its request
// carries and what its answer's "data" carries. The router and the HTTP client both work from
// this list, so a request or answer type cannot differ between them.
namespace backend::wire {

template <typename RequestMessage, typename AnswerMessage> struct Operation {
    using Request = RequestMessage;
    using Answer = AnswerMessage;
    std::string_view name;
};

namespace ops {
inline constexpr Operation<CustomIdSignIn, Login> LoginWithCustomID{"LoginWithCustomID"};
inline constexpr Operation<EmailSignIn, Login> LoginWithEmailAddress{"LoginWithEmailAddress"};
inline constexpr Operation<EmailSignIn, Login> RegisterPlayFabUser{"RegisterPlayFabUser"};
inline constexpr Operation<SocialSignIn, Login> LoginWithFacebook{"LoginWithFacebook"};
inline constexpr Operation<SocialLink, Done> LinkFacebookAccount{"LinkFacebookAccount"};
inline constexpr Operation<RecoveryRequest, Done> SendAccountRecoveryEmail{
    "SendAccountRecoveryEmail"};
inline constexpr Operation<PasswordReset, Done> ResetPassword{"ResetPassword"};
inline constexpr Operation<DisplayNameChange, Done> UpdateUserTitleDisplayName{
    "UpdateUserTitleDisplayName"};
inline constexpr Operation<UserDataQuery, PlayerData> GetUserData{"GetUserData"};
inline constexpr Operation<UserDataChange, Done> UpdateUserData{"UpdateUserData"};
inline constexpr Operation<NoFields, std::vector<Friend>> GetFriendsList{"GetFriendsList"};
inline constexpr Operation<FriendChange, Done> AddFriend{"AddFriend"};
inline constexpr Operation<FriendChange, Done> RemoveFriend{"RemoveFriend"};
inline constexpr Operation<RealtimeTokenQuery, RealtimeTokenAnswer> GetPhotonAuthenticationToken{
    "GetPhotonAuthenticationToken"};
} // namespace ops

} // namespace backend::wire
