#pragma once

#include "server/backend/sqlite_database.h"

// The player database's schema as numbered steps; a database records in PRAGMA user_version
// how many steps it has had.
namespace backend::schema {

int latestVersion();

// Applies the missing steps up to `upTo` (tests stop early to write older databases), each in
// its own transaction. Refuses (sqlite::Error) a database whose version is newer than this
// program knows, leaving it untouched.
void migrate(sqlite::Database& db, int upTo = latestVersion());

} // namespace backend::schema
