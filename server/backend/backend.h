#pragma once

#include "server/backend/outbox.h"
#include "server/backend/store.h"
#include "wire/backend_results.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The player backend's logic, written once and reached in-process or over HTTP. It knows no
// transport: each operation takes the caller's session ticket (where one is needed) and
// returns a result or an error. Safe to call from several threads.
namespace backend {

// Bounds on every request; over them the answer is LimitExceeded.
struct Limits {
    std::size_t maxKeysPerUpdate = 32;
    std::size_t maxKeysPerPlayer = 256;
    std::size_t maxKeyLength = 64;
    std::size_t maxValueLength = 8 * 1024;
    std::size_t maxDisplayNameLength = 64;
    std::size_t maxEmailLength = 254;
    std::size_t maxPasswordLength = 128;
    std::size_t minPasswordLength = 6;
    std::size_t maxCustomIdLength = 128;
    std::size_t maxFriends = 500;
};

struct Config {
    std::string titleId;             // requests naming another title are refused
    std::filesystem::path outboxDir; // recovery mails, one file each
    std::string secret;              // signs realtime tokens; 32 random bytes or more
    std::chrono::seconds ticketLifetime{24 * 3600};
    std::chrono::seconds tokenLifetime{24 * 3600};
    std::chrono::seconds recoveryCodeLifetime{3600};
    // Password hashing cost (libsodium argon2id): interactive by default; tests may lower it.
    bool fastPasswordHashing = false;
    Limits limits;
    std::function<std::int64_t()> nowMs; // unix time in ms; the system clock when empty
};

class Backend {
  public:
    Backend(Store& store, Config config);

    Result<Login> loginWithCustomId(const std::string& titleId, const std::string& customId,
                                    bool createAccount);
    Result<Login> loginWithEmail(const std::string& titleId, const std::string& email,
                                 const std::string& password);
    Result<Login> registerUser(const std::string& titleId, const std::string& email,
                               const std::string& password);
    Result<Done> sendAccountRecoveryEmail(const std::string& titleId, const std::string& email);
    Result<Done> resetPassword(const std::string& titleId, const std::string& code,
                               const std::string& newPassword);

    Result<Done> updateDisplayName(const std::string& ticket, const std::string& displayName);
    Result<PlayerData> getUserData(const std::string& ticket, const std::string& playerId);
    Result<Done> updateUserData(const std::string& ticket,
                                const std::map<std::string, std::string>& data, bool publicRead);
    Result<std::vector<Friend>> getFriendsList(const std::string& ticket);
    Result<Done> addFriend(const std::string& ticket, const std::string& friendId);
    Result<Done> removeFriend(const std::string& ticket, const std::string& friendId);
    Result<std::string> getRealtimeToken(const std::string& ticket, const std::string& appId);

    // For the room and chat services: the player id the token was issued to, when `token` is
    // genuine, unexpired, for `appId` and for `username`.
    std::optional<std::string> verifyRealtimeToken(const std::string& token,
                                                   const std::string& username,
                                                   const std::string& appId) const;

  private:
    std::int64_t nowMs() const;
    std::int64_t expiryAfter(std::chrono::seconds lifetime) const;
    std::optional<Error> checkTitle(const std::string& titleId) const;
    // The player whose session `ticket` opened; empty for a missing, expired or forged one.
    std::optional<std::string> signedInPlayer(const std::string& ticket);
    Result<Login> openSession(const std::string& playerId, bool newlyCreated);
    // Stores `account` under a fresh player id, which it then holds; the outcome names a unique
    // field already taken.
    CreateOutcome createAccount(NewAccount& account);

    Store& store_;
    Config config_;
    Outbox outbox_;
    std::string tokenKey_;  // signs realtime tokens
    std::string digestKey_; // keys the digests of tickets and recovery codes
};

} // namespace backend
