/*
 * Keeps accounts, per-player data, friends, sessions and recovery codes as SQL on one SQLite
 * connection. The operations that touch data hand a lambda to locked(), which holds the mutex
 * while the lambda runs and turns a database error into StoreFailure. Writing lambdas open a
 * Transaction first and call commit() last, so any early return or exception in between rolls the
 * work back through the destructor. The helpers exists, findAccount and unusedCodePlayer do not
 * lock, so they must be called from inside such a lambda. Expiry times are compared with the nowMs
 * the caller passes, not with a clock read here.
 */
#include "server/backend/sqlite_store.h"

#include "server/backend/schema.h"

#include <array>
#include <utility>

namespace backend {

// The try covers the member initializers as well as the body, so a failure to open the file in
// db_(file) gets the same message as a failed migration. By the time the handler runs the members
// are already destroyed, so it uses only the parameter `file` and the caught error, not log_.
SqliteStore::SqliteStore(const std::filesystem::path& file, Log log) try
    : log_(std::move(log)), db_(file) {
    // No lock is needed here, since no other thread can have the object before its constructor
    // returns.
    schema::migrate(db_);
} catch (const sqlite::Error& e) {
    // Replaces sqlite::Error with a plain std::runtime_error that adds the file path. Later
    // failures go through locked() and surface as StoreFailure instead.
    throw std::runtime_error("Cannot open the player database " + file.string() + ": " + e.what());
}

// Takes no lock: locked() calls this while holding mutex_, which is not recursive, so locking here
// would deadlock. For the same reason the callback must not call back into a store operation. An
// empty callback drops the line.
void SqliteStore::log(const std::string& line) {
    if (log_)
        log_(line);
}

// The return type is deduced from `work`, so this definition has to stand above its uses. A lambda
// that returns both std::nullopt and a value must spell out its own return type, as several below
// do.
template <typename Work> auto SqliteStore::locked(const char* doing, Work&& work) {
    std::lock_guard lock(mutex_);
    try {
        // When `work` throws, its locals are unwound before the handler starts, so an open
        // Transaction is already rolled back when the failure is logged. Exceptions other than
        // sqlite::Error pass through unlogged and unchanged, and the mutex is still released.
        return work();
    } catch (const sqlite::Error& e) {
        log(std::string("player store failed ") + doing + ": " + e.what());
        throw StoreFailure();
    }
}

// Expects a query with exactly one parameter. Only the presence of a row counts, and the statement
// is reset on return, so the same text can be used again at once.
bool SqliteStore::exists(const char* sql, const std::string& key) {
    auto query = db_.statement(sql);
    query.bind(1, key);
    return query.step();
}

std::optional<Account> SqliteStore::findAccount(AccountKey by, const std::string& key) {
    // Fixed texts, made once: the statement cache keys on them.
    static const std::array<std::string, 4> queries = [] {
        // The column order here is read by position when the Account is built below, so a column
        // added or moved must change in both places.
        const std::string select = "SELECT player_id, custom_id, email, password_hash, "
                                   "display_name, created_ms, social_id FROM accounts WHERE ";
        // The order must match the enumerators of AccountKey, whose value is the index:
        // AccountKey::EmailKey is 2 and picks "email_key = ?".
        return std::array<std::string, 4>{select + "player_id = ?", select + "custom_id = ?",
                                          select + "email_key = ?", select + "social_id = ?"};
    }();
    auto query = db_.statement(queries[static_cast<std::size_t>(by)].c_str());
    query.bind(1, key);
    if (!query.step())
        return std::nullopt;
    return Account{query.text(0),         query.optionalText(1), query.optionalText(2),
                   query.optionalText(3), query.text(4),         query.integer(5),
                   query.optionalText(6)};
}

CreateOutcome SqliteStore::createAccount(const NewAccount& account) {
    // The checks and the insert share one immediate transaction, so another process cannot take an
    // identifier between them. The order of the checks decides the answer when several clash: if
    // both the custom id and the email are taken, the result is CustomIdTaken. Absent optional
    // fields are not checked.
    return locked("creating an account", [&] {
        sqlite::Transaction transaction(db_);
        if (exists("SELECT 1 FROM accounts WHERE player_id = ?", account.playerId))
            return CreateOutcome::PlayerIdTaken;
        if (account.customId &&
            exists("SELECT 1 FROM accounts WHERE custom_id = ?", *account.customId))
            return CreateOutcome::CustomIdTaken;
        if (account.emailKey &&
            exists("SELECT 1 FROM accounts WHERE email_key = ?", *account.emailKey))
            return CreateOutcome::EmailTaken;
        if (account.socialId &&
            exists("SELECT 1 FROM accounts WHERE social_id = ?", *account.socialId))
            return CreateOutcome::SocialIdTaken;
        // display_name and tokens_after_ms are not listed, so a new row gets whatever defaults the
        // schema gives those columns.
        auto insert = db_.statement("INSERT INTO accounts (player_id, custom_id, email, "
                                    "email_key, password_hash, created_ms, social_id) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)");
        insert.bind(1, account.playerId)
            .bind(2, account.customId)
            .bind(3, account.email)
            .bind(4, account.emailKey)
            .bind(5, account.passwordHash)
            .bind(6, account.createdMs)
            .bind(7, account.socialId)
            .run();
        transaction.commit();
        return CreateOutcome::Created;
    });
}

// This and the three lookups after it run a single SELECT, which sees one consistent state by
// itself, so they open no Transaction.
std::optional<Account> SqliteStore::accountById(const std::string& playerId) {
    return locked("reading an account",
                  [&] { return findAccount(AccountKey::PlayerId, playerId); });
}

std::optional<Account> SqliteStore::accountByCustomId(const std::string& customId) {
    return locked("reading an account",
                  [&] { return findAccount(AccountKey::CustomId, customId); });
}

std::optional<Account> SqliteStore::accountByEmailKey(const std::string& emailKey) {
    return locked("reading an account",
                  [&] { return findAccount(AccountKey::EmailKey, emailKey); });
}

std::optional<Account> SqliteStore::accountBySocialId(const std::string& socialId) {
    return locked("reading an account",
                  [&] { return findAccount(AccountKey::SocialId, socialId); });
}

SocialLinkOutcome SqliteStore::linkSocialId(const std::string& playerId,
                                            const std::string& socialId, bool move) {
    return locked("linking a social-network login", [&] {
        sqlite::Transaction transaction(db_);
        const auto account = findAccount(AccountKey::PlayerId, playerId);
        if (!account)
            return SocialLinkOutcome::NoAccount;
        // An account with no login compares unequal to any socialId. Because this test comes
        // first, a holder found below is always a different account.
        if (account->socialId == socialId)
            return SocialLinkOutcome::AlreadyLinked;
        const auto holder = findAccount(AccountKey::SocialId, socialId);
        // Without `move`, a login held elsewhere is reported before the account's own other login,
        // so BoundElsewhere wins when both apply.
        if (!move && holder)
            return SocialLinkOutcome::BoundElsewhere;
        if (!move && account->socialId)
            return SocialLinkOutcome::AccountHasOther;
        // Frees the login before it is assigned, so two accounts do not hold it at once. Say A has
        // s1 and B has s2: moving s2 to A leaves B with NULL and A with s2, and s1 is bound to
        // nobody. Without `move` no row matches here, since a holder would have returned above.
        db_.statement("UPDATE accounts SET social_id = NULL WHERE social_id = ?")
            .bind(1, socialId)
            .run();
        db_.statement("UPDATE accounts SET social_id = ? WHERE player_id = ?")
            .bind(1, socialId)
            .bind(2, playerId)
            .run();
        transaction.commit();
        return SocialLinkOutcome::Linked;
    });
}

// An unknown playerId matches no row; the call then commits without a change and reports nothing.
void SqliteStore::setDisplayName(const std::string& playerId, const std::string& displayName) {
    locked("setting a display name", [&] {
        sqlite::Transaction transaction(db_);
        db_.statement("UPDATE accounts SET display_name = ? WHERE player_id = ?")
            .bind(1, displayName)
            .bind(2, playerId)
            .run();
        transaction.commit();
    });
}

std::optional<StoredData> SqliteStore::userData(const std::string& playerId) {
    return locked("reading user data", [&]() -> std::optional<StoredData> {
        // Separates an unknown player, who gives std::nullopt, from a known one without data, who
        // gives an empty map.
        if (!exists("SELECT 1 FROM accounts WHERE player_id = ?", playerId))
            return std::nullopt;
        // Private and public values are both returned, each with its flag; choosing what another
        // player may see is left to the caller.
        auto query = db_.statement(
            "SELECT key, value, updated_ms, public_read FROM user_data WHERE player_id = ?");
        query.bind(1, playerId);
        StoredData data;
        while (query.step())
            data[query.text(0)] =
                StoredValue{query.text(1), query.integer(2), query.integer(3) != 0};
        return data;
    });
}

bool SqliteStore::mergeUserData(const std::string& playerId,
                                const std::map<std::string, std::string>& values, bool publicRead,
                                std::int64_t updatedMs, std::size_t maxKeys) {
    return locked("updating user data", [&] {
        sqlite::Transaction transaction(db_);
        for (const auto& [key, value] : values) {
            // `excluded` is the row the insert tried to add, so an existing key takes the new
            // value, time and visibility. Such an overwrite does not raise the count checked
            // below.
            db_.statement("INSERT INTO user_data (player_id, key, value, updated_ms, public_read) "
                          "VALUES (?, ?, ?, ?, ?) ON CONFLICT (player_id, key) DO UPDATE SET "
                          "value = excluded.value, updated_ms = excluded.updated_ms, "
                          "public_read = excluded.public_read")
                .bind(1, playerId)
                .bind(2, key)
                .bind(3, value)
                .bind(4, updatedMs)
                .bind(5, std::int64_t{publicRead ? 1 : 0})
                .run();
        }
        // Counted after the writes, inside the transaction, so concurrent merges cannot pass
        // the bound together.
        auto count = db_.statement("SELECT COUNT(*) FROM user_data WHERE player_id = ?");
        // COUNT(*) yields one row even when nothing matches, so the result of step() needs no
        // test.
        count.bind(1, playerId).step();
        // With maxKeys 10 and 9 keys stored, a merge of one existing and two new keys counts 11
        // and is refused; the rollback also restores the existing key's old value. Exactly 10 is
        // accepted.
        if (static_cast<std::size_t>(count.integer(0)) > maxKeys)
            return false;
        transaction.commit();
        return true;
    });
}

std::vector<FriendEntry> SqliteStore::friends(const std::string& ownerId) {
    return locked("reading a friends list", [&] {
        // The join takes each friend's current display name from accounts, and leaves out an entry
        // whose account no longer exists. Ordering by rowid gives the order of insertion, so a
        // friend removed and added again moves to the end.
        auto query = db_.statement("SELECT f.friend_id, a.display_name FROM friends f JOIN "
                                   "accounts a ON a.player_id = f.friend_id WHERE f.owner_id = ? "
                                   "ORDER BY f.rowid");
        query.bind(1, ownerId);
        std::vector<FriendEntry> list;
        while (query.step())
            list.push_back({query.text(0), query.text(1)});
        return list;
    });
}

AddFriendOutcome SqliteStore::addFriend(const std::string& ownerId, const std::string& friendId,
                                        std::size_t maxFriends, std::int64_t addedMs) {
    return locked("adding a friend", [&] {
        sqlite::Transaction transaction(db_);
        if (!exists("SELECT 1 FROM accounts WHERE player_id = ?", friendId))
            return AddFriendOutcome::UnknownPlayer;
        {
            auto already =
                db_.statement("SELECT 1 FROM friends WHERE owner_id = ? AND friend_id = ?");
            // Tested before the limit, so adding an existing friend to a full list answers
            // AlreadyFriend, not ListFull.
            if (already.bind(1, ownerId).bind(2, friendId).step())
                return AddFriendOutcome::AlreadyFriend;
        }
        {
            auto count = db_.statement("SELECT COUNT(*) FROM friends WHERE owner_id = ?");
            count.bind(1, ownerId).step();
            // Counted before the insert, hence >= where mergeUserData, counting afterwards, uses
            // >. With maxFriends 50, a count of 49 lets the fiftieth in and a count of 50 is
            // refused.
            if (static_cast<std::size_t>(count.integer(0)) >= maxFriends)
                return AddFriendOutcome::ListFull;
        }
        // Friendship is one-way: only the owner's row is written, and removeFriend likewise
        // deletes only that row.
        db_.statement("INSERT INTO friends (owner_id, friend_id, added_ms) VALUES (?, ?, ?)")
            .bind(1, ownerId)
            .bind(2, friendId)
            .bind(3, addedMs)
            .run();
        transaction.commit();
        return AddFriendOutcome::Added;
    });
}

void SqliteStore::removeFriend(const std::string& ownerId, const std::string& friendId) {
    locked("removing a friend", [&] {
        sqlite::Transaction transaction(db_);
        db_.statement("DELETE FROM friends WHERE owner_id = ? AND friend_id = ?")
            .bind(1, ownerId)
            .bind(2, friendId)
            .run();
        transaction.commit();
    });
}

void SqliteStore::addSession(const std::string& ticketDigest, const std::string& playerId,
                             std::int64_t expiresMs, std::int64_t nowMs) {
    locked("adding a session", [&] {
        sqlite::Transaction transaction(db_);
        // Expired sessions of all players are cleared on each addition, which keeps the table from
        // growing without a separate cleanup job. The <= is the exact opposite of the > in
        // sessionPlayer: a session expiring at 1000 is valid at 999 and removable at 1000.
        db_.statement("DELETE FROM sessions WHERE expires_ms <= ?").bind(1, nowMs).run();
        db_.statement(
               "INSERT INTO sessions (ticket_digest, player_id, expires_ms) VALUES (?, ?, ?)")
            .bind(1, ticketDigest)
            .bind(2, playerId)
            .bind(3, expiresMs)
            .run();
        transaction.commit();
    });
}

std::optional<std::string> SqliteStore::sessionPlayer(const std::string& ticketDigest,
                                                      std::int64_t nowMs) {
    return locked("reading a session", [&]() -> std::optional<std::string> {
        auto query = db_.statement(
            "SELECT player_id FROM sessions WHERE ticket_digest = ? AND expires_ms > ?");
        // An unknown digest and an expired session give the same empty result. The expiry test is
        // needed because expired rows stay until the next addSession.
        if (!query.bind(1, ticketDigest).bind(2, nowMs).step())
            return std::nullopt;
        return query.text(0);
    });
}

void SqliteStore::addRecoveryCode(const std::string& codeDigest, const std::string& playerId,
                                  std::int64_t expiresMs, std::int64_t nowMs) {
    locked("adding a recovery code", [&] {
        sqlite::Transaction transaction(db_);
        // Removes expired codes whether used or not. The player's earlier unexpired codes stay
        // valid beside the new one.
        db_.statement("DELETE FROM recovery_codes WHERE expires_ms <= ?").bind(1, nowMs).run();
        db_.statement(
               "INSERT INTO recovery_codes (code_digest, player_id, expires_ms) VALUES (?, ?, ?)")
            .bind(1, codeDigest)
            .bind(2, playerId)
            .bind(3, expiresMs)
            .run();
        transaction.commit();
    });
}

// Shared by the read-only check and the redemption, so both apply the same rule. Unknown, used and
// expired codes are not told apart.
std::optional<std::string> SqliteStore::unusedCodePlayer(const std::string& codeDigest,
                                                         std::int64_t nowMs) {
    auto query = db_.statement("SELECT player_id FROM recovery_codes WHERE code_digest = ? "
                               "AND used = 0 AND expires_ms > ?");
    if (!query.bind(1, codeDigest).bind(2, nowMs).step())
        return std::nullopt;
    return query.text(0);
}

std::optional<std::string> SqliteStore::recoveryCodePlayer(const std::string& codeDigest,
                                                           std::int64_t nowMs) {
    return locked("reading a recovery code", [&]() -> std::optional<std::string> {
        return unusedCodePlayer(codeDigest, nowMs);
    });
}

std::optional<std::string> SqliteStore::redeemRecoveryCode(const std::string& codeDigest,
                                                           std::int64_t nowMs,
                                                           const std::string& passwordHash) {
    return locked("redeeming a recovery code", [&]() -> std::optional<std::string> {
        sqlite::Transaction transaction(db_);
        // Looked up again under the write lock, because an earlier recoveryCodePlayer answer may
        // be out of date. Of two attempts with one code, the second finds it used and changes
        // nothing.
        const auto found = unusedCodePlayer(codeDigest, nowMs);
        if (!found)
            return std::nullopt;
        const std::string& playerId = *found;
        // The new password and the token cut-off go into one row together; tokenRevocations later
        // reports that cut-off.
        db_.statement("UPDATE accounts SET password_hash = ?, tokens_after_ms = ? "
                      "WHERE player_id = ?")
            .bind(1, passwordHash)
            .bind(2, nowMs)
            .bind(3, playerId)
            .run();
        // Matches by player, not by code digest, so other codes still outstanding for this player
        // stop working too.
        db_.statement("UPDATE recovery_codes SET used = 1 WHERE player_id = ?")
            .bind(1, playerId)
            .run();
        db_.statement("DELETE FROM sessions WHERE player_id = ?").bind(1, playerId).run();
        transaction.commit();
        return playerId;
    });
}

std::unordered_map<std::string, std::int64_t> SqliteStore::tokenRevocations(std::int64_t sinceMs) {
    return locked("reading token revocations", [&] {
        // The comparison is strict: a redemption at 5000 is reported for sinceMs 4999 but not for
        // 5000. A later redemption overwrites the time, so a player has one entry, holding the
        // latest value written.
        auto query = db_.statement(
            "SELECT player_id, tokens_after_ms FROM accounts WHERE tokens_after_ms > ?");
        query.bind(1, sinceMs);
        std::unordered_map<std::string, std::int64_t> revoked;
        while (query.step())
            revoked.emplace(query.text(0), query.integer(1));
        return revoked;
    });
}

} // namespace backend
