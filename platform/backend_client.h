#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// What the backend answers when a request fails: a code from BackendErrorCode and a message
// the player may be shown.
struct BackendError {
    int code = 0;
    std::string message;
};

// The error codes of the player backend, the same on every transport.
enum class BackendErrorCode : int {
    InvalidRequest = 1000,     // malformed, missing or out-of-range fields
    NotSignedIn = 1001,        // no session ticket, or an expired or forged one
    NotAllowed = 1002,         // signed in, but the data or list is another player's
    AccountNotFound = 1003,    // no account for this custom id, e-mail address or player id
    InvalidCredentials = 1004, // e-mail address and password do not match
    EmailTaken = 1005,         // registration with an address that has an account
    InvalidEmail = 1006,
    InvalidPassword = 1007,
    LimitExceeded = 1008,   // too large, too many keys, too long
    InvalidCode = 1009,     // unknown, used or expired recovery code
    UnknownTitle = 1010,    // the request names another game
    Busy = 1011,            // the server hashes as many passwords as it can; try again soon
    TooManyAttempts = 1012, // too many failures or requests for an account or address for now
    // The social network does not vouch for the access token: expired, unknown, forged, issued
    // to another application or without the "public_profile" permission.
    InvalidSocialToken = 1013,
    SocialSignInNotOffered = 1014, // this server has no social network set up
    // Linking without forcing: the social-network login belongs to another account, or this
    // account has another one.
    SocialLinkConflict = 1015,
    Unavailable = 1500, // the service (or the social network behind it) could not be reached
};

enum class DataPermission { Private, Public };

// One entry of a player's user data as the backend keeps it; the game reads only the value.
struct UserDataRecord {
    std::string value;
    std::int64_t lastUpdated = 0; // unix time in milliseconds
    DataPermission permission = DataPermission::Private;
};

using UserData = std::map<std::string, UserDataRecord>;

struct LoginResult {
    std::string PlayFabId;
    bool NewlyCreated = false;
    std::string SessionTicket;
};

struct FriendInfo {
    std::string FriendPlayFabId;
    std::string TitleDisplayName;
};

// The player backend. Every answer, result or error, is delivered later on the App's main
// thread during one of its frames: never inside the call that asked, never from another thread.
// Each request gets exactly one of its two callbacks, unless the App stops first.
// A successful sign-in makes the client present that session ticket with every later call.
class BackendClient {
  public:
    template <typename T> using OnResult = std::function<void(const T&)>;
    using OnDone = std::function<void()>;
    using OnError = std::function<void(const BackendError&)>;

    virtual ~BackendClient() = default;

    // Sign-in and accounts.
    virtual void LoginWithCustomID(const std::string& customId, bool createAccount,
                                   OnResult<LoginResult> onResult, OnError onError) = 0;
    virtual void LoginWithEmailAddress(const std::string& email, const std::string& password,
                                       OnResult<LoginResult> onResult, OnError onError) = 0;
    // Registration signs the new account in.
    virtual void RegisterPlayFabUser(const std::string& email, const std::string& password,
                                     OnResult<LoginResult> onResult, OnError onError) = 0;
    // Signs in with the access token of a social-network login, which the backend verifies at
    // the social network itself: the account bound to that login, made (NewlyCreated) when
    // there is none and `createAccount`.
    virtual void LoginWithFacebook(const std::string& accessToken, bool createAccount,
                                   OnResult<LoginResult> onResult, OnError onError) = 0;
    // Binds the social-network login of `accessToken` to the signed-in account, so that signing
    // in with it leads here. With `forceLink` a login bound to another account moves here (that
    // account keeps everything else); without, that is refused with SocialLinkConflict.
    virtual void LinkFacebookAccount(const std::string& accessToken, bool forceLink, OnDone onDone,
                                     OnError onError) = 0;
    virtual void SendAccountRecoveryEmail(const std::string& email, OnDone onDone,
                                          OnError onError) = 0;
    // Sets a new password with the one-time code of a recovery mail.
    virtual void ResetPassword(const std::string& code, const std::string& newPassword,
                               OnDone onDone, OnError onError) = 0;
    virtual void UpdateUserTitleDisplayName(const std::string& displayName, OnDone onDone,
                                            OnError onError) = 0;

    // Player data: any player's may be read; only the signed-in player's own is written, merged
    // key by key.
    virtual void GetUserData(const std::string& playerId, OnResult<UserData> onResult,
                             OnError onError) = 0;
    virtual void UpdateUserData(const std::map<std::string, std::string>& data,
                                DataPermission permission, OnDone onDone, OnError onError) = 0;

    // The signed-in player's friends.
    virtual void GetFriendsList(OnResult<std::vector<FriendInfo>> onResult, OnError onError) = 0;
    virtual void AddFriend(const std::string& friendPlayFabId, OnDone onDone, OnError onError) = 0;
    virtual void RemoveFriend(const std::string& friendPlayFabId, OnDone onDone,
                              OnError onError) = 0;

    // A token for the realtime services of application `appId`, bound to the signed-in player.
    virtual void GetPhotonAuthenticationToken(const std::string& appId,
                                              OnResult<std::string> onResult, OnError onError) = 0;
};
