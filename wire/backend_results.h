#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

// The player backend's results, the same whether it answers in this process or over HTTP.
namespace backend {

// The same numbers as the game's BackendErrorCode.
enum class ErrorCode : int {
    InvalidRequest = 1000,
    NotSignedIn = 1001,
    NotAllowed = 1002,
    AccountNotFound = 1003,
    InvalidCredentials = 1004,
    EmailTaken = 1005,
    InvalidEmail = 1006,
    InvalidPassword = 1007,
    LimitExceeded = 1008,
    InvalidCode = 1009,
    UnknownTitle = 1010,
    Busy = 1011,               // every password-hashing thread is taken; try again in a moment
    TooManyAttempts = 1012,    // throttled: too many failures or requests for an account or address
    InvalidSocialToken = 1013, // the social network does not vouch for the access token
    SocialSignInNotOffered = 1014, // no social network is set up on this server
    SocialLinkConflict = 1015,     // linking without forcing a login bound elsewhere
    Unavailable = 1500,
};

struct Error {
    ErrorCode code = ErrorCode::InvalidRequest;
    std::string message; // fit to show a player; internal causes go to the server log only
};

template <typename T> using Result = std::variant<T, Error>;
struct Done {};

struct Login {
    std::string playerId;
    bool newlyCreated = false;
    std::string sessionTicket;
};

struct DataEntry {
    std::string value;
    std::int64_t lastUpdatedMs = 0;
    bool publicRead = false;
};
using PlayerData = std::map<std::string, DataEntry>;

struct Friend {
    std::string playerId;
    std::string displayName;
};

} // namespace backend
