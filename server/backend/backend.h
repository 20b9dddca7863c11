#pragma once

#include "server/backend/attempt_throttle.h"
#include "server/backend/outbox.h"
#include "server/backend/social_token_check.h"
#include "server/backend/store.h"
#include "server/backend/work_pool.h"
#include "wire/backend_results.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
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
    std::size_t maxSocialTokenLength = 2048;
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
    // Threads that hash passwords, and hashes that may wait for one; beyond, the answer is Busy.
    std::size_t hashThreads = 2;
    std::size_t hashQueue = 2;
    // The pool that hashes; empty: one of its own, of the size above.
    std::shared_ptr<WorkPool> hashPool;
    // Where recovery mails are looked up and written once the request is answered, so that the
    // answer neither waits for nor tells of the account; a full pool answers Busy. Empty: they
    // are written before answering (the game's own process, where nobody else asks).
    std::shared_ptr<WorkPool> mailPool;
    // Per window: wrong passwords for one account from one client address, for one account
    // from anywhere (a ceiling for guessers on many addresses, high enough that one guesser
    // cannot lock the owner out), and from one client address for any account, before
    // sign-ins are refused; new accounts (guests and registrations) from one address; recovery
    // mails for one address and asked from one client address.
    ThrottleRule signInFailuresPerAccountAndAddress{5, std::chrono::minutes(15)};
    ThrottleRule signInFailuresPerAccount{100, std::chrono::minutes(15)};
    ThrottleRule signInFailuresPerAddress{20, std::chrono::minutes(15)};
    ThrottleRule newAccountsPerAddress{10, std::chrono::hours(1)};
    ThrottleRule recoveryMailsPerAccount{3, std::chrono::hours(1)};
    ThrottleRule recoveryMailsPerAddress{10, std::chrono::hours(1)};
    // Asks the social network whom an access token belongs to; empty: social sign-in and
    // linking are not offered. Tokens the provider refuses count as wrong passwords from the
    // client's address.
    std::shared_ptr<SocialTokenCheck> socialTokenCheck;
    // Checks that run at once, and checks that may wait for one; beyond, the answer is Busy.
    // Each waits on one of the caller's threads, so these bound how many a slow provider holds.
    std::size_t socialCheckThreads = 2;
    std::size_t socialCheckQueue = 2;
    Limits limits;
    std::function<std::int64_t()> nowMs; // unix time in ms; the system clock when empty
};

class Backend {
  public:
    Backend(Store& store, Config config);
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;
    // Waits for the recovery mails in hand.
    ~Backend();

    // `address` names the client for throttling: its network address over HTTP, empty (never
    // throttled) for the game's own process.
    Result<Login> loginWithCustomId(const std::string& titleId, const std::string& customId,
                                    bool createAccount, const std::string& address = {});
    Result<Login> loginWithEmail(const std::string& titleId, const std::string& email,
                                 const std::string& password, const std::string& address = {});
    Result<Login> registerUser(const std::string& titleId, const std::string& email,
                               const std::string& password, const std::string& address = {});
    // Done whether or not an account has the address; only an account's address gets a mail.
    Result<Done> sendAccountRecoveryEmail(const std::string& titleId, const std::string& email,
                                          const std::string& address = {});
    Result<Done> resetPassword(const std::string& titleId, const std::string& code,
                               const std::string& newPassword);

    // The account bound to the social-network login whose access token this is, as the
    // provider says; created when there is none and `createAccount`.
    Result<Login> loginWithSocialToken(const std::string& titleId, const std::string& token,
                                       bool createAccount, const std::string& address = {});
    // Binds the social-network login of `token` to the signed-in account. A login bound to
    // another account moves here with `forceLink` (that account keeps everything else), and so
    // does this account's own earlier login give way; without `forceLink` either is refused.
    Result<Done> linkSocialToken(const std::string& ticket, const std::string& token,
                                 bool forceLink, const std::string& address = {});

    Result<Done> updateDisplayName(const std::string& ticket, const std::string& displayName);
    Result<PlayerData> getUserData(const std::string& ticket, const std::string& playerId);
    Result<Done> updateUserData(const std::string& ticket,
                                const std::map<std::string, std::string>& data, bool publicRead);
    Result<std::vector<Friend>> getFriendsList(const std::string& ticket);
    Result<Done> addFriend(const std::string& ticket, const std::string& friendId);
    Result<Done> removeFriend(const std::string& ticket, const std::string& friendId);
    Result<std::string> getRealtimeToken(const std::string& ticket, const std::string& appId);

    // For the room and chat services: the player id the token was issued to, when `token` is
    // genuine, unexpired, for `appId` and for `username`, and was issued after the player's
    // last password reset.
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
    // A session of the account `find` gives; when there is none, `account` made (counted as a
    // new account from `address`) if `create`, else `notFound`.
    Result<Login> signInOrCreate(const std::function<std::optional<Account>()>& find,
                                 NewAccount account, bool create, const std::string& address,
                                 const Error& notFound);
    // Stores `account` under a fresh player id, which it then holds; the outcome names a unique
    // field already taken.
    CreateOutcome createAccount(NewAccount& account);
    // The password's hash, made on the hashing pool; Busy when the pool is full.
    Result<std::string> hashOnPool(const std::string& password);
    // Whether `password` matches `hash`, checked on the hashing pool.
    Result<bool> verifyOnPool(const std::string& hash, const std::string& password);
    // A recovery code for the account known by `key`, mailed to its address; nothing when no
    // account has that address.
    Done mailRecoveryCode(const std::string& key);
    // mailRecoveryCode on the mail pool, its failures logged.
    void mailInBackground(const std::string& key);
    // The provider's id of the person whose access token this is, asked on the check pool; the
    // refusals count against `address`.
    Result<std::string> socialIdOf(const std::string& token, const std::string& address);
    // Refuses the tokens issued to `playerId` up to `nowMs`.
    void revokeRealtimeTokens(const std::string& playerId, std::int64_t nowMs);

    Store& store_;
    Config config_;
    Outbox outbox_;
    std::string tokenKey_;  // signs realtime tokens
    std::string digestKey_; // keys the digests of tickets and recovery codes
    // Checked in place of a password hash for an unknown address, so that it costs the same.
    std::string decoyHash_;
    AttemptThrottle signInFailuresByAccountAndAddress_;
    AttemptThrottle signInFailuresByAccount_;
    AttemptThrottle signInFailuresByAddress_;
    AttemptThrottle newAccountsByAddress_;
    AttemptThrottle recoveryMailsByAccount_;
    AttemptThrottle recoveryMailsByAddress_;
    // Per player, the time up to which its realtime tokens are refused: its last password reset
    // within a token lifetime (older tokens have expired anyway). Read on every realtime
    // connection, so kept here rather than asked of the store.
    mutable std::mutex revokedMutex_;
    std::unordered_map<std::string, std::int64_t> tokensRevokedUpTo_;
    // Last, so that their threads end before what their work uses.
    std::shared_ptr<WorkPool> hashPool_;
    std::shared_ptr<WorkPool> mailPool_;
    std::unique_ptr<WorkPool> socialPool_; // only with a token check
};

} // namespace backend
