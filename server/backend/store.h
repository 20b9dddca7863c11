#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

// What the player backend keeps, in its own terms, so that another database can take the
// place of SQLite. Every operation is atomic; implementations are safe to call from several
// threads.
namespace backend {

// Raised when the database fails. The cause is in the server log by then; the caller answers
// with a generic error.
class StoreFailure : public std::runtime_error {
  public:
    StoreFailure() : std::runtime_error("the player store failed") {}
};

struct Account {
    std::string playerId;
    std::optional<std::string> customId;
    std::optional<std::string> email; // as typed at registration
    std::optional<std::string> passwordHash;
    std::string displayName;
    std::int64_t createdMs = 0;
    std::optional<std::string> socialId; // the social-network login bound to it
};

struct NewAccount {
    std::string playerId;
    std::optional<std::string> customId;
    std::optional<std::string> email;
    std::optional<std::string> emailKey; // what the address is found by (email_key.h)
    std::optional<std::string> passwordHash;
    std::int64_t createdMs = 0;
    std::optional<std::string> socialId;
};

// Which unique field stopped an account from being created, if any.
enum class CreateOutcome { Created, PlayerIdTaken, CustomIdTaken, EmailTaken, SocialIdTaken };

// How binding a social-network login to an account ended. Without moving, a login bound to
// another account (BoundElsewhere) and an account bound to another login (AccountHasOther)
// are left as they are.
enum class SocialLinkOutcome { Linked, AlreadyLinked, BoundElsewhere, AccountHasOther, NoAccount };

struct StoredValue {
    std::string value;
    std::int64_t updatedMs = 0;
    bool publicRead = false;
};
using StoredData = std::map<std::string, StoredValue>;

struct FriendEntry {
    std::string playerId;
    std::string displayName;
};

enum class AddFriendOutcome { Added, AlreadyFriend, UnknownPlayer, ListFull };

class Store {
  public:
    virtual ~Store() = default;

    // The server log: causes of internal failures go here, never to a client.
    virtual void log(const std::string& line) = 0;

    virtual CreateOutcome createAccount(const NewAccount& account) = 0;
    virtual std::optional<Account> accountById(const std::string& playerId) = 0;
    virtual std::optional<Account> accountByCustomId(const std::string& customId) = 0;
    // The account whose address has this key (email_key.h).
    virtual std::optional<Account> accountByEmailKey(const std::string& emailKey) = 0;
    virtual std::optional<Account> accountBySocialId(const std::string& socialId) = 0;
    // Binds `socialId` to the account, in one step. With `move`, it is taken from any account
    // that holds it, and replaces the account's own earlier one.
    virtual SocialLinkOutcome linkSocialId(const std::string& playerId, const std::string& socialId,
                                           bool move) = 0;
    virtual void setDisplayName(const std::string& playerId, const std::string& displayName) = 0;

    // Empty when there is no such player.
    virtual std::optional<StoredData> userData(const std::string& playerId) = 0;
    // Writes every pair with `updatedMs` and `publicRead`; keys not named keep theirs. Refused
    // as a whole (false) when the player would then hold more than `maxKeys` keys.
    virtual bool mergeUserData(const std::string& playerId,
                               const std::map<std::string, std::string>& values, bool publicRead,
                               std::int64_t updatedMs, std::size_t maxKeys) = 0;

    // In the order they were added.
    virtual std::vector<FriendEntry> friends(const std::string& ownerId) = 0;
    virtual AddFriendOutcome addFriend(const std::string& ownerId, const std::string& friendId,
                                       std::size_t maxFriends, std::int64_t addedMs) = 0;
    virtual void removeFriend(const std::string& ownerId, const std::string& friendId) = 0;

    // Sessions and recovery codes are known only by the digests of their secrets.
    virtual void addSession(const std::string& ticketDigest, const std::string& playerId,
                            std::int64_t expiresMs, std::int64_t nowMs) = 0;
    virtual std::optional<std::string> sessionPlayer(const std::string& ticketDigest,
                                                     std::int64_t nowMs) = 0;
    virtual void addRecoveryCode(const std::string& codeDigest, const std::string& playerId,
                                 std::int64_t expiresMs, std::int64_t nowMs) = 0;
    // The player an unused, unexpired code belongs to; changes nothing.
    virtual std::optional<std::string> recoveryCodePlayer(const std::string& codeDigest,
                                                          std::int64_t nowMs) = 0;
    // With an unused, unexpired code: sets the password, uses up every code of that player, ends
    // the player's sessions and refuses its realtime tokens issued up to `nowMs`; returns the
    // player. Otherwise changes nothing.
    virtual std::optional<std::string> redeemRecoveryCode(const std::string& codeDigest,
                                                          std::int64_t nowMs,
                                                          const std::string& passwordHash) = 0;
    // Per player whose realtime tokens are refused up to a time after `sinceMs`, that time.
    virtual std::unordered_map<std::string, std::int64_t>
    tokenRevocations(std::int64_t sinceMs) = 0;
};

} // namespace backend
