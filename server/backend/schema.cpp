#include "server/backend/schema.h"

#include <array>
#include <string>

namespace backend::schema {

namespace {

// Step n brings a database from version n-1 to n. Steps are never edited once released: a
// change to the schema is a new step.
constexpr std::array kSteps = {
    // 1: accounts, user data, friends, sessions, recovery codes. social_id is kept for linking
    // a social-network login to an account.
    R"sql(
    CREATE TABLE accounts (
        player_id     TEXT PRIMARY KEY NOT NULL,
        custom_id     TEXT UNIQUE,
        email         TEXT UNIQUE COLLATE NOCASE,
        password_hash TEXT,
        social_id     TEXT UNIQUE,
        display_name  TEXT NOT NULL DEFAULT '',
        created_ms    INTEGER NOT NULL
    );
    CREATE TABLE user_data (
        player_id   TEXT NOT NULL REFERENCES accounts(player_id),
        key         TEXT NOT NULL,
        value       TEXT NOT NULL,
        updated_ms  INTEGER NOT NULL,
        public_read INTEGER NOT NULL,
        PRIMARY KEY (player_id, key)
    );
    CREATE TABLE friends (
        owner_id  TEXT NOT NULL REFERENCES accounts(player_id),
        friend_id TEXT NOT NULL REFERENCES accounts(player_id),
        added_ms  INTEGER NOT NULL,
        PRIMARY KEY (owner_id, friend_id)
    );
    CREATE TABLE sessions (
        ticket_digest TEXT PRIMARY KEY NOT NULL,
        player_id     TEXT NOT NULL REFERENCES accounts(player_id),
        expires_ms    INTEGER NOT NULL
    );
    CREATE INDEX sessions_by_expiry ON sessions(expires_ms);
    CREATE INDEX sessions_by_player ON sessions(player_id);
    CREATE TABLE recovery_codes (
        code_digest TEXT PRIMARY KEY NOT NULL,
        player_id   TEXT NOT NULL REFERENCES accounts(player_id),
        expires_ms  INTEGER NOT NULL,
        used        INTEGER NOT NULL DEFAULT 0
    );
    CREATE INDEX recovery_codes_by_player ON recovery_codes(player_id);
    CREATE INDEX recovery_codes_by_expiry ON recovery_codes(expires_ms);
    )sql",
};

void refuseUnknown(int version) {
    if (version < 0)
        throw sqlite::Error("the database has schema version " + std::to_string(version) +
                            ", which no ludo-server writes: it is not a player database");
    if (version > latestVersion())
        throw sqlite::Error("the database has schema version " + std::to_string(version) +
                            ", newer than this program's " + std::to_string(latestVersion()) +
                            ": it was written by a newer ludo-server. Run that version, or use "
                            "another data folder");
}

} // namespace

int latestVersion() {
    return static_cast<int>(kSteps.size());
}

void migrate(sqlite::Database& db) {
    refuseUnknown(db.userVersion());
    while (db.userVersion() < latestVersion()) {
        sqlite::Transaction transaction(db);
        // Read again under the lock: another process may have migrated meanwhile.
        const int version = db.userVersion();
        refuseUnknown(version);
        if (version == latestVersion())
            break;
        db.execute(kSteps[static_cast<std::size_t>(version)]);
        db.setUserVersion(version + 1);
        transaction.commit();
    }
}

} // namespace backend::schema
