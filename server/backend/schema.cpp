#include "server/backend/schema.h"

#include "server/backend/email_key.h"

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
    // 2: accounts are found by the Unicode case folding of their address (email_key), where
    // NOCASE folded ASCII only. Of older accounts whose addresses fold alike, the oldest keeps
    // the address. tokens_after_ms refuses the realtime tokens issued before a password reset.
    R"sql(
    ALTER TABLE accounts ADD COLUMN email_key TEXT;
    ALTER TABLE accounts ADD COLUMN tokens_after_ms INTEGER NOT NULL DEFAULT 0;
    UPDATE accounts SET email_key = folded.key
    FROM (SELECT player_id, key FROM (
              SELECT player_id, ludo_email_key(email) AS key,
                     row_number() OVER (PARTITION BY ludo_email_key(email)
                                        ORDER BY created_ms, player_id) AS rank
              FROM accounts WHERE email IS NOT NULL)
          WHERE rank = 1) AS folded
    WHERE accounts.player_id = folded.player_id;
    CREATE UNIQUE INDEX accounts_by_email_key ON accounts(email_key);
    CREATE INDEX accounts_by_tokens_after ON accounts(tokens_after_ms);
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

void migrate(sqlite::Database& db, int upTo) {
    db.defineFunction("ludo_email_key", &emailKey);
    refuseUnknown(db.userVersion());
    sqlite::applySteps(db, kSteps, upTo);
}

} // namespace backend::schema
