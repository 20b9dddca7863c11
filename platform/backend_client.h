#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

struct BackendError {
    int code = 0;
    std::string message;
};

enum class DataPermission { Private, Public };

// One entry of a player's user data as the backend keeps it; the game reads only the value.
struct UserDataRecord {
    std::string value;
    std::int64_t lastUpdated = 0; // unix time in milliseconds
    DataPermission permission = DataPermission::Private;
};

using UserData = std::map<std::string, UserDataRecord>;

// The player backend. Every answer, result or error, is delivered later on the App's main
// thread during one of its frames: never inside the call that asked, never from another thread.
// Each request gets exactly one of its two callbacks, unless the App stops first.
class BackendClient {
  public:
    virtual ~BackendClient() = default;

    virtual void GetUserData(const std::string& playerId,
                             std::function<void(const UserData&)> onResult,
                             std::function<void(const BackendError&)> onError) = 0;
};
