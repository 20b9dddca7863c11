#pragma once

#include "server/backend/sqlite_database.h"
#include "server/backend/store.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

namespace backend {

// The store on one SQLite file. One connection, used by one thread at a time; every write is
// one transaction, so a write that returned survives a crash of the process or the machine.
class SqliteStore : public Store {
  public:
    using Log = std::function<void(const std::string&)>;

    // Opens or creates the file and brings its schema up to date. Throws std::runtime_error
    // with a message fit for the operator when that cannot be done.
    SqliteStore(const std::filesystem::path& file, Log log);

    void log(const std::string& line) override;

    CreateOutcome createAccount(const NewAccount& account) override;
    std::optional<Account> accountById(const std::string& playerId) override;
    std::optional<Account> accountByCustomId(const std::string& customId) override;
    std::optional<Account> accountByEmailKey(const std::string& emailKey) override;
    std::optional<Account> accountBySocialId(const std::string& socialId) override;
    SocialLinkOutcome linkSocialId(const std::string& playerId, const std::string& socialId,
                                   bool move) override;
    void setDisplayName(const std::string& playerId, const std::string& displayName) override;

    std::optional<StoredData> userData(const std::string& playerId) override;
    bool mergeUserData(const std::string& playerId,
                       const std::map<std::string, std::string>& values, bool publicRead,
                       std::int64_t updatedMs, std::size_t maxKeys) override;

    std::vector<FriendEntry> friends(const std::string& ownerId) override;
    AddFriendOutcome addFriend(const std::string& ownerId, const std::string& friendId,
                               std::size_t maxFriends, std::int64_t addedMs) override;
    void removeFriend(const std::string& ownerId, const std::string& friendId) override;

    void addSession(const std::string& ticketDigest, const std::string& playerId,
                    std::int64_t expiresMs, std::int64_t nowMs) override;
    std::optional<std::string> sessionPlayer(const std::string& ticketDigest,
                                             std::int64_t nowMs) override;
    void addRecoveryCode(const std::string& codeDigest, const std::string& playerId,
                         std::int64_t expiresMs, std::int64_t nowMs) override;
    std::optional<std::string> recoveryCodePlayer(const std::string& codeDigest,
                                                  std::int64_t nowMs) override;
    std::optional<std::string> redeemRecoveryCode(const std::string& codeDigest, std::int64_t nowMs,
                                                  const std::string& passwordHash) override;
    std::unordered_map<std::string, std::int64_t> tokenRevocations(std::int64_t sinceMs) override;

  private:
    // Runs `work` holding the connection; a database failure is logged with `doing` and
    // raised as StoreFailure.
    template <typename Work> auto locked(const char* doing, Work&& work);
    enum class AccountKey { PlayerId, CustomId, EmailKey, SocialId };
    // The account that `by` names `key`. Called holding the connection.
    std::optional<Account> findAccount(AccountKey by, const std::string& key);
    bool exists(const char* sql, const std::string& key);
    // Called holding the connection.
    std::optional<std::string> unusedCodePlayer(const std::string& codeDigest, std::int64_t nowMs);

    Log log_;
    std::mutex mutex_;
    sqlite::Database db_;
};

} // namespace backend
