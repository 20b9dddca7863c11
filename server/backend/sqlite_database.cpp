/*
 * Wraps one SQLite connection. Prepared statements are cached by their SQL text and lent out as
 * Statement objects, which reset the shared handle when they go; two alive at once for the same
 * SQL would therefore disturb each other. SQLite's failures are thrown as Error with its own
 * message. Transaction undoes its work unless it was committed, and applySteps uses one per step
 * to raise the stored schema version.
 */
#include "server/backend/sqlite_database.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace backend::sqlite {

namespace {

constexpr int kBusyTimeoutMs = 5000;

// sqlite3_errmsg describes the connection's latest call, so this must run before another call on
// `db`.
std::string describe(sqlite3* db, int rc, const char* doing) {
    std::string cause = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return std::string("SQLite failed ") + doing + ": " + cause + " (code " + std::to_string(rc) +
           ")";
}

// SQLite would make the file as the umask allows, readable by everyone; its WAL and shared-memory
// files take the mode of the database file.
void createOwnerOnly(const std::filesystem::path& file) {
    // An existing file fails with EEXIST and keeps its contents and mode; a new one is empty,
    // which SQLite takes for a new database.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    if (errno != EEXIST)
        throw Error("cannot create the file: " + std::system_category().message(errno));
}

// defineFunction registers functions of exactly one argument, hence values[0] without a look at
// the count. NULL gives NULL without calling the C++ function.
void callTextFunction(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is fetched before its size: the first call may convert the value to UTF-8, and the
    // second then measures the converted form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const auto size = static_cast<std::size_t>(sqlite3_value_bytes(values[0]));
    const auto function = static_cast<Database::TextFunction*>(sqlite3_user_data(context));
    // An exception must not unwind through SQLite's C code, so it becomes an error of the SQL
    // statement that called the function.
    try {
        const std::string result = (*function)(std::string_view(text, size));
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since `result` ends with this block.
        sqlite3_result_text(context, result.data(), static_cast<int>(result.size()),
                            SQLITE_TRANSIENT);
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

} // namespace

// The handle stays in the Database's cache, so it is reset, not finalised. A reset keeps the
// bindings, which are therefore cleared separately.
Statement::~Statement() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

void Statement::check(int rc, const char* doing) const {
    if (rc != SQLITE_OK)
        throw Error(describe(db_, rc, doing));
}

Statement& Statement::bind(int index, std::string_view text) {
    // Copied by SQLite, so the caller's text may be gone before step. Indexes count from 1.
    check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT),
          "binding a text");
    return *this;
}

// A missing text is stored as NULL, not as "": a UNIQUE column takes many NULLs but one empty
// string.
Statement& Statement::bind(int index, const std::optional<std::string>& text) {
    if (text)
        return bind(index, std::string_view(*text));
    check(sqlite3_bind_null(stmt_, index), "binding a null");
    return *this;
}

Statement& Statement::bind(int index, std::int64_t number) {
    check(sqlite3_bind_int64(stmt_, index, number), "binding a number");
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw Error(describe(db_, rc, sqlite3_sql(stmt_)));
}

void Statement::run() {
    while (step()) {
    }
}

std::string Statement::text(int column) const {
    // SQLite returns a null pointer for NULL and for an empty value alike, so both become "";
    // optionalText tells them apart.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    return bytes != nullptr ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

std::optional<std::string> Statement::optionalText(int column) const {
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL)
        return std::nullopt;
    return text(column);
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

Database::Database(const std::filesystem::path& file) {
    createOwnerOnly(file);
    // NOMUTEX leaves out SQLite's lock on the connection, so threads must not use it at the same
    // time.
    const int rc =
        sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails; its message is copied
        // before it is closed.
        const std::string cause = describe(db_, rc, "opening the database");
        sqlite3_close_v2(db_);
        throw Error(cause);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    try {
        // SQLite opens a file it may not write for reading only, without a word.
        if (sqlite3_db_readonly(db_, "main") == 1)
            throw Error("this server may only read it. Let the user the server runs as write "
                        "the file and its folder, or choose another data folder.");
        // Set per connection and normally off; without it the schema's REFERENCES clauses would
        // not be enforced.
        execute("PRAGMA foreign_keys = ON");
        Statement journal = statement("PRAGMA journal_mode = WAL");
        if (!journal.step() || journal.text(0) != "wal")
            throw Error("SQLite refused the write-ahead log (journal_mode WAL)");
        // In WAL mode FULL syncs the log at each commit, so that a committed change outlasts a
        // power cut.
        execute("PRAGMA synchronous = FULL");
    } catch (...) {
        // The destructor does not run when the constructor throws, so its work is done here.
        // `journal` is already gone by now and has reset its handle.
        for (auto& [sql, stmt] : prepared_)
            sqlite3_finalize(stmt);
        sqlite3_close_v2(db_);
        throw;
    }
}

Database::~Database() {
    for (auto& [sql, stmt] : prepared_)
        sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
}

Statement Database::statement(const char* sql) {
    // Found by content, not by pointer, so equal SQL in two places shares one handle.
    auto found = prepared_.find(std::string_view(sql));
    if (found == prepared_.end()) {
        sqlite3_stmt* stmt = nullptr;
        // Compiles just the first statement in `sql`; scripts of several go through execute.
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK)
            throw Error(describe(db_, rc, sql));
        found = prepared_.emplace(sql, stmt).first;
    }
    return Statement(db_, found->second);
}

void Database::execute(const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const std::string cause = std::string("SQLite failed ") + sql + ": " +
                                  (message != nullptr ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        throw Error(cause);
    }
}

void Database::defineFunction(const char* name, TextFunction function) {
    // SQLite owns the heap copy from here and deletes it through the last argument, also when this
    // call fails. DETERMINISTIC lets it reuse results, so `function` must give the same answer for
    // the same text.
    const int rc =
        sqlite3_create_function_v2(db_, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   new TextFunction(function), &callTextFunction, nullptr, nullptr,
                                   [](void* held) { delete static_cast<TextFunction*>(held); });
    if (rc != SQLITE_OK)
        throw Error(describe(db_, rc, "defining an SQL function"));
}

int Database::userVersion() {
    // A new database answers 0, so applySteps begins with its first step.
    Statement version = statement("PRAGMA user_version");
    version.step();
    return static_cast<int>(version.integer(0));
}

void Database::setUserVersion(int version) {
    // PRAGMA takes no parameters; the number is the program's own schema version.
    execute(("PRAGMA user_version = " + std::to_string(version)).c_str());
}

Transaction::Transaction(Database& db) : db_(db) {
    // IMMEDIATE takes the write lock now, so what is read inside the transaction cannot be changed
    // by another writer before it commits.
    db_.execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!open_)
        return;
    // The destructor may be running because of another exception, and a second one would end the
    // program.
    try {
        db_.execute("ROLLBACK");
    } catch (const Error&) {
        // SQLite has already rolled back when the failure itself ended the transaction.
    }
}

void Transaction::commit() {
    db_.execute("COMMIT");
    // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
    open_ = false;
}

void applySteps(Database& db, std::span<const char* const> steps, int upTo) {
    while (db.userVersion() < upTo) {
        Transaction transaction(db);
        // Read again under the write lock, as another process may have applied the step since the
        // loop's test.
        const int version = db.userVersion();
        if (version >= upTo)
            break;
        // A database at version 1 gets steps[1], the second step, and becomes 2. `upTo` must not
        // exceed the number of steps.
        db.execute(steps[static_cast<std::size_t>(version)]);
        // Part of the same transaction, so a step and its number are stored together or not at
        // all.
        db.setUserVersion(version + 1);
        transaction.commit();
    }
}

} // namespace backend::sqlite
