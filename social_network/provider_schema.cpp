/*
 * Holds the provider database's tables as an ordered list of SQL steps and brings a database up to
 * the last one. A step's place in the list is its version number, so a change to the schema is a
 * new entry at the end. Some rules of the program rest on constraints here: email_key is unique,
 * which allows one account per address; sessions, codes and tokens are keyed by digest; and a
 * friendship's key is an ordered pair, so (1, 2) and (2, 1) are separate rows.
 */
#include "social_network/provider_schema.h"

#include <array>
#include <string>

namespace social_network::schema {

namespace {

// Step n brings a database from version n-1 to n; released steps are never edited.
constexpr std::array kSteps = {
    // 1: people and friendships, web sessions, the game's authorizations, codes and tokens,
    // app requests and shared links.
    R"sql(
    CREATE TABLE people (
        id            INTEGER PRIMARY KEY,
        name          TEXT NOT NULL,
        email_key     TEXT NOT NULL UNIQUE,
        password_hash TEXT NOT NULL,
        picture       BLOB NOT NULL,
        created_ms    INTEGER NOT NULL
    );
    CREATE TABLE friendships (
        person    INTEGER NOT NULL REFERENCES people(id),
        friend    INTEGER NOT NULL REFERENCES people(id),
        added_ms  INTEGER NOT NULL,
        PRIMARY KEY (person, friend)
    );
    CREATE TABLE web_sessions (
        digest     TEXT PRIMARY KEY NOT NULL,
        person     INTEGER NOT NULL REFERENCES people(id),
        csrf       TEXT NOT NULL,
        expires_ms INTEGER NOT NULL
    );
    CREATE TABLE authorizations (
        person     INTEGER NOT NULL REFERENCES people(id),
        client     TEXT NOT NULL,
        scopes     TEXT NOT NULL,
        granted_ms INTEGER NOT NULL,
        PRIMARY KEY (person, client)
    );
    CREATE TABLE codes (
        digest       TEXT PRIMARY KEY NOT NULL,
        person       INTEGER NOT NULL REFERENCES people(id),
        client       TEXT NOT NULL,
        scopes       TEXT NOT NULL,
        redirect_uri TEXT NOT NULL,
        challenge    TEXT NOT NULL,
        expires_ms   INTEGER NOT NULL
    );
    CREATE TABLE tokens (
        digest     TEXT PRIMARY KEY NOT NULL,
        person     INTEGER NOT NULL REFERENCES people(id),
        client     TEXT NOT NULL,
        scopes     TEXT NOT NULL,
        expires_ms INTEGER NOT NULL
    );
    CREATE TABLE app_requests (
        id        INTEGER PRIMARY KEY,
        sender    INTEGER NOT NULL REFERENCES people(id),
        recipient INTEGER NOT NULL REFERENCES people(id),
        message   TEXT NOT NULL,
        sent_ms   INTEGER NOT NULL
    );
    CREATE INDEX app_requests_by_recipient ON app_requests(recipient, id);
    CREATE TABLE shares (
        id        INTEGER PRIMARY KEY,
        sender    INTEGER NOT NULL REFERENCES people(id),
        link      TEXT NOT NULL,
        shared_ms INTEGER NOT NULL
    );
    CREATE INDEX shares_by_sender ON shares(sender, id);
    )sql",
};

} // namespace

// Follows from the list's length, so adding a step raises it without a second number to keep in
// line.
int latestVersion() {
    return static_cast<int>(kSteps.size());
}

// With one step in the list, version 0, which SQLite reports for a new file, still needs step 1;
// version 1 needs nothing; version 2 is refused.
void migrate(backend::sqlite::Database& db) {
    const int version = db.userVersion();
    // This must come before applySteps, so that a database with an unknown version is refused
    // before anything is written to it.
    if (version < 0 || version > latestVersion())
        throw backend::sqlite::Error(
            "the database has schema version " + std::to_string(version) +
            ", which this ludo-social does not know: it was written by a newer version or is "
            "not a ludo-social database. Run that version, or use another data folder");
    backend::sqlite::applySteps(db, kSteps, latestVersion());
}

} // namespace social_network::schema
