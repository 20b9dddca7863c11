/*
 * Runs the provider's SQL over one SQLite connection, from opening the file to removing what has
 * expired. A call locks the mutex, binds its arguments to numbered parameters and copies the rows
 * into plain values before the lock goes. That mutex is not recursive: people and postings rely on
 * the caller's lock, while addBounded takes it itself. Writes that belong together share a
 * transaction, which lasts only if commit is reached. Time always comes in from the caller, so
 * expiry follows the caller's clock and not the database's.
 */
#include "social_network/provider_store.h"

#include "social_network/provider_schema.h"

#include <system_error>

namespace social_network {

namespace sqlite = backend::sqlite;

namespace {

constexpr const char* kFileName = "social.sqlite";

// What one person may have waiting: older requests are dropped past it.
constexpr int kMaxKeptPerPerson = 200;

// Reads by position, so a query handed here must select person, client, scopes, expiry, redirect
// address and challenge in that order, and must already have stepped onto a row.
Grant readGrant(sqlite::Statement& row) {
    return Grant{row.integer(0), row.text(1), row.text(2),
                 row.integer(3), row.text(4), row.text(5)};
}

} // namespace

// Gives either a working store or a text for the user. An sqlite::Error from opening the file or
// from the migration becomes that text; other exceptions pass through.
std::variant<std::unique_ptr<ProviderStore>, std::string>
ProviderStore::open(const std::filesystem::path& folder) {
    std::error_code error;
    // The error_code form reports a failure instead of throwing. Its bool result is ignored
    // because it is also false when the folder already exists.
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder))
        return "cannot use the data folder " + folder.string() + " (" +
               (error ? error.message() : "not a folder") +
               "): give --data a folder this user may create and write";
    try {
        // make_unique cannot reach the private constructor, hence the plain new, owned at once.
        return std::unique_ptr<ProviderStore>(new ProviderStore(folder / kFileName));
    } catch (const sqlite::Error& failure) {
        return "cannot use the database in " + folder.string() + ": " + failure.what();
    }
}

// Migrating here means that no other method can run before the schema is up to date. No lock is
// needed, as no other thread can have the object yet.
ProviderStore::ProviderStore(const std::filesystem::path& file) : db_(file) {
    schema::migrate(db_);
}

// The caller holds the mutex and has bound the statement, whose columns must be id, name and
// e-mail key. No rows give an empty list.
std::vector<Person> ProviderStore::people(sqlite::Statement& statement) {
    std::vector<Person> found;
    while (statement.step())
        found.push_back({statement.integer(0), statement.text(1), statement.text(2)});
    return found;
}

// The look-up and the insert share one lock and one transaction, so two sign-ups with the same key
// cannot both find it free. A taken key returns before anything is written.
std::optional<std::int64_t> ProviderStore::addPerson(const std::string& name,
                                                     const std::string& emailKey,
                                                     const std::string& passwordHash,
                                                     const std::string& picturePng,
                                                     std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    sqlite::Transaction transaction(db_);
    if (db_.statement("SELECT 1 FROM people WHERE email_key = ?1").bind(1, emailKey).step())
        return std::nullopt;
    db_.statement("INSERT INTO people (name, email_key, password_hash, picture, created_ms) "
                  "VALUES (?1, ?2, ?3, ?4, ?5)")
        .bind(1, name)
        .bind(2, emailKey)
        .bind(3, passwordHash)
        .bind(4, picturePng)
        .bind(5, nowMs)
        .run();
    // The last row id belongs to the connection, which all threads share, so it has to be read
    // before the lock is released: another insert would replace it.
    sqlite::Statement id = db_.statement("SELECT last_insert_rowid()");
    id.step();
    const std::int64_t added = id.integer(0);
    transaction.commit();
    return added;
}

std::optional<Person> ProviderStore::person(std::int64_t id) {
    std::lock_guard lock(mutex_);
    sqlite::Statement row = db_.statement("SELECT id, name, email_key FROM people WHERE id = ?1");
    row.bind(1, id);
    if (!row.step())
        return std::nullopt;
    // The e-mail field carries the key, the only form of the address that addPerson stores.
    return Person{row.integer(0), row.text(1), row.text(2)};
}

// The key is compared as given, with no trimming or case folding here, so callers must build it
// the same way as for addPerson.
std::optional<std::pair<Person, std::string>>
ProviderStore::personByEmail(const std::string& emailKey) {
    std::lock_guard lock(mutex_);
    sqlite::Statement row =
        db_.statement("SELECT id, name, email_key, password_hash FROM people WHERE email_key = ?1");
    row.bind(1, emailKey);
    if (!row.step())
        return std::nullopt;
    return std::pair{Person{row.integer(0), row.text(1), row.text(2)}, row.text(3)};
}

// Nothing means that no person has this id.
std::optional<std::string> ProviderStore::picture(std::int64_t id) {
    std::lock_guard lock(mutex_);
    sqlite::Statement row = db_.statement("SELECT picture FROM people WHERE id = ?1");
    row.bind(1, id);
    if (!row.step())
        return std::nullopt;
    return row.text(0);
}

// "ANN" finds Joanna, since both sides of the name test are lowered, but the e-mail key must equal
// the text as typed. An empty text is contained in every name and so lists the first 100 other
// people. The 100 is written into the SQL here and in the other lists; it equals kMaxListed but
// does not follow it.
std::vector<Person> ProviderStore::findPeople(const std::string& text, std::int64_t self) {
    std::lock_guard lock(mutex_);
    // instr rather than LIKE, so that % and _ in the text are plain characters.
    sqlite::Statement rows =
        db_.statement("SELECT id, name, email_key FROM people WHERE id != ?2 AND "
                      "(instr(lower(name), lower(?1)) > 0 OR email_key = ?1) "
                      "ORDER BY name, id LIMIT 100");
    rows.bind(1, text).bind(2, self);
    return people(rows);
}

// A friendship is two mirrored rows: befriend(3, 7) stores 3 to 7 and 7 to 3. Both are committed
// together, so checking one direction is enough, and a later befriend(7, 3) returns false. It
// expects two different ids, since with equal ones both rounds of the loop insert the same pair.
bool ProviderStore::befriend(std::int64_t a, std::int64_t b, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    sqlite::Transaction transaction(db_);
    if (db_.statement("SELECT 1 FROM friendships WHERE person = ?1 AND friend = ?2")
            .bind(1, a)
            .bind(2, b)
            .step())
        return false;
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}})
        db_.statement("INSERT INTO friendships (person, friend, added_ms) VALUES (?1, ?2, ?3)")
            .bind(1, from)
            .bind(2, to)
            .bind(3, nowMs)
            .run();
    transaction.commit();
    return true;
}

// Looking only at the person column finds every friend because befriend stores the mirrored row
// too.
std::vector<Person> ProviderStore::friends(std::int64_t person) {
    std::lock_guard lock(mutex_);
    sqlite::Statement rows =
        db_.statement("SELECT p.id, p.name, p.email_key FROM friendships f JOIN people p ON "
                      "p.id = f.friend WHERE f.person = ?1 ORDER BY p.name, p.id LIMIT 100");
    rows.bind(1, person);
    return people(rows);
}

// A friend drops out once authorise has recorded this client for them, and stays out after their
// tokens expire, since purgeExpired leaves authorizations alone. Having authorised some other
// client does not count.
std::vector<Person> ProviderStore::invitableFriends(std::int64_t person,
                                                    const std::string& client) {
    std::lock_guard lock(mutex_);
    sqlite::Statement rows = db_.statement(
        "SELECT p.id, p.name, p.email_key FROM friendships f JOIN people p ON p.id = f.friend "
        "WHERE f.person = ?1 AND NOT EXISTS (SELECT 1 FROM authorizations a WHERE "
        "a.person = p.id AND a.client = ?2) ORDER BY p.name, p.id LIMIT 100");
    rows.bind(1, person).bind(2, client);
    return people(rows);
}

void ProviderStore::addWebSession(const std::string& digest, const WebSession& session,
                                  std::int64_t expiresMs) {
    std::lock_guard lock(mutex_);
    db_.statement("INSERT INTO web_sessions (digest, person, csrf, expires_ms) "
                  "VALUES (?1, ?2, ?3, ?4)")
        .bind(1, digest)
        .bind(2, session.person)
        .bind(3, session.csrf)
        .bind(4, expiresMs)
        .run();
}

// A session that expires at 1000 is found at 999 and no longer at 1000. Expired rows are thus
// invisible even before purgeExpired, which uses the same boundary, deletes them.
std::optional<WebSession> ProviderStore::webSession(const std::string& digest, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    sqlite::Statement row = db_.statement(
        "SELECT person, csrf FROM web_sessions WHERE digest = ?1 AND expires_ms > ?2");
    row.bind(1, digest).bind(2, nowMs);
    if (!row.step())
        return std::nullopt;
    return WebSession{row.integer(0), row.text(1)};
}

// An unknown digest deletes no row and is not an error, so logging out twice does no harm.
void ProviderStore::dropWebSession(const std::string& digest) {
    std::lock_guard lock(mutex_);
    db_.statement("DELETE FROM web_sessions WHERE digest = ?1").bind(1, digest).run();
}

// There is one row per person and client. Authorising again replaces the scopes instead of adding
// to them: "a b" followed by "a" leaves "a". The upsert needs a unique constraint on that pair in
// the schema.
void ProviderStore::authorise(std::int64_t person, const std::string& client,
                              const std::string& scopes, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    db_.statement("INSERT INTO authorizations (person, client, scopes, granted_ms) "
                  "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (person, client) DO UPDATE SET "
                  "scopes = excluded.scopes, granted_ms = excluded.granted_ms")
        .bind(1, person)
        .bind(2, client)
        .bind(3, scopes)
        .bind(4, nowMs)
        .run();
}

// The redirect address and challenge are stored only to be handed back by takeCode; comparing them
// is left to the caller.
void ProviderStore::addCode(const std::string& digest, const Grant& code) {
    std::lock_guard lock(mutex_);
    db_.statement("INSERT INTO codes (digest, person, client, scopes, expires_ms, redirect_uri, "
                  "challenge) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
        .bind(1, digest)
        .bind(2, code.person)
        .bind(3, code.client)
        .bind(4, code.scopes)
        .bind(5, code.expiresMs)
        .bind(6, code.redirectUri)
        .bind(7, code.challenge)
        .run();
}

// Reading and deleting under one lock means that of two calls with the same digest only the first
// gets the code. The query does not filter on expiry, so an expired code is used up as well.
std::optional<Grant> ProviderStore::takeCode(const std::string& digest, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    sqlite::Transaction transaction(db_);
    sqlite::Statement row =
        db_.statement("SELECT person, client, scopes, expires_ms, redirect_uri, challenge FROM "
                      "codes WHERE digest = ?1");
    row.bind(1, digest);
    if (!row.step())
        return std::nullopt;
    // Copied out before the delete, while the statement still stands on the row.
    const Grant code = readGrant(row);
    db_.statement("DELETE FROM codes WHERE digest = ?1").bind(1, digest).run();
    transaction.commit();
    // Tested after the commit on purpose: returning earlier would leave the delete of an expired
    // code uncommitted.
    if (code.expiresMs <= nowMs)
        return std::nullopt;
    return code;
}

void ProviderStore::addToken(const std::string& digest, const Grant& token) {
    std::lock_guard lock(mutex_);
    db_.statement("INSERT INTO tokens (digest, person, client, scopes, expires_ms) "
                  "VALUES (?1, ?2, ?3, ?4, ?5)")
        .bind(1, digest)
        .bind(2, token.person)
        .bind(3, token.client)
        .bind(4, token.scopes)
        .bind(5, token.expiresMs)
        .run();
}

// Unlike takeCode this leaves the row in place, so a token works repeatedly until it expires. The
// two empty strings fill the code-only columns that readGrant expects and addToken does not store.
std::optional<Grant> ProviderStore::token(const std::string& digest, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    sqlite::Statement row =
        db_.statement("SELECT person, client, scopes, expires_ms, '', '' FROM tokens "
                      "WHERE digest = ?1 AND expires_ms > ?2");
    row.bind(1, digest).bind(2, nowMs);
    if (!row.step())
        return std::nullopt;
    return readGrant(row);
}

// Takes the mutex itself, so a caller that already held it would deadlock.
void ProviderStore::addBounded(const char* insert, const char* prune, std::int64_t owner,
                               const std::string& text, std::int64_t nowMs,
                               std::optional<std::int64_t> other) {
    std::lock_guard lock(mutex_);
    sqlite::Transaction transaction(db_);
    sqlite::Statement adding = db_.statement(insert);
    adding.bind(1, owner).bind(2, text).bind(3, nowMs);
    // Bound only when given, because an insert without a ?4 has no place for it.
    if (other)
        adding.bind(4, *other);
    adding.run();
    // Pruning follows the insert so that the new row counts among those kept: with 200 rows
    // stored, the new one makes 201 and the one with the lowest id goes.
    db_.statement(prune).bind(1, owner).bind(2, std::int64_t{kMaxKeptPerPerson}).run();
    transaction.commit();
}

// Columns must come as posting id, then the sender's id, name and e-mail key, then text and time.
// The caller holds the mutex.
std::vector<Posting> ProviderStore::postings(sqlite::Statement& rows) {
    std::vector<Posting> found;
    while (rows.step())
        found.push_back({rows.integer(0),
                         {rows.integer(1), rows.text(2), rows.text(3)},
                         rows.text(4),
                         rows.integer(5)});
    return found;
}

// The recipient is the owner here, so the 200 are counted per recipient across all senders, and a
// new request may push out one from somebody else.
void ProviderStore::addAppRequest(std::int64_t sender, std::int64_t recipient,
                                  const std::string& message, std::int64_t nowMs) {
    addBounded("INSERT INTO app_requests (recipient, message, sent_ms, sender) "
               "VALUES (?1, ?2, ?3, ?4)",
               "DELETE FROM app_requests WHERE recipient = ?1 AND id NOT IN (SELECT id FROM "
               "app_requests WHERE recipient = ?1 ORDER BY id DESC LIMIT ?2)",
               recipient, message, nowMs, sender);
}

// Ids stand in for age in the ordering. At most 100 of the 200 kept are returned.
std::vector<Posting> ProviderStore::appRequestsFor(std::int64_t person) {
    std::lock_guard lock(mutex_);
    sqlite::Statement rows = db_.statement(
        "SELECT r.id, p.id, p.name, p.email_key, r.message, r.sent_ms FROM app_requests r "
        "JOIN people p ON p.id = r.sender WHERE r.recipient = ?1 ORDER BY r.id DESC LIMIT 100");
    rows.bind(1, person);
    return postings(rows);
}

// Here the owner is the sender, so the bound counts what one person has shared.
void ProviderStore::addShare(std::int64_t sender, const std::string& link, std::int64_t nowMs) {
    // A share has no recipient: every friend sees it, now and later.
    addBounded("INSERT INTO shares (sender, link, shared_ms) VALUES (?1, ?2, ?3)",
               "DELETE FROM shares WHERE sender = ?1 AND id NOT IN (SELECT id FROM shares "
               "WHERE sender = ?1 ORDER BY id DESC LIMIT ?2)",
               sender, link, nowMs, std::nullopt);
}

// Who sees a share is worked out at reading time through the friendships, so a new friend also
// gets links shared before they became friends.
std::vector<Posting> ProviderStore::sharesSeenBy(std::int64_t person) {
    std::lock_guard lock(mutex_);
    sqlite::Statement rows =
        db_.statement("SELECT s.id, p.id, p.name, p.email_key, s.link, s.shared_ms FROM shares s "
                      "JOIN friendships f ON f.friend = s.sender AND f.person = ?1 "
                      "JOIN people p ON p.id = s.sender ORDER BY s.id DESC LIMIT 100");
    rows.bind(1, person);
    return postings(rows);
}

// The deletes need no common transaction: if one fails, the rows left behind are still refused by
// the expiry checks in webSession, takeCode and token.
void ProviderStore::purgeExpired(std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    for (const char* sql :
         {"DELETE FROM web_sessions WHERE expires_ms <= ?1",
          "DELETE FROM codes WHERE expires_ms <= ?1", "DELETE FROM tokens WHERE expires_ms <= ?1"})
        db_.statement(sql).bind(1, nowMs).run();
}

} // namespace social_network
