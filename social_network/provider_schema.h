#pragma once

#include "server/backend/sqlite_database.h"

// The provider database's schema as numbered steps, recorded in PRAGMA user_version.
namespace social_network::schema {

int latestVersion();

// Applies the missing steps; refuses (sqlite::Error) a database newer than this program or
// not written by it, leaving it untouched.
void migrate(backend::sqlite::Database& db);

} // namespace social_network::schema
