#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A thin owner of one SQLite connection: statements prepared once from fixed SQL texts, values
// only ever bound as parameters, and every failure raised as an Error naming its cause.
namespace backend::sqlite {

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One use of a prepared statement; it is reset and its parameters cleared when the use ends,
// so no read stays open between uses.
class Statement {
  public:
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Parameters are numbered from 1, as in SQL.
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, const std::string& text) {
        return bind(index, std::string_view(text));
    }
    Statement& bind(int index, const std::optional<std::string>& text);
    Statement& bind(int index, std::int64_t number);

    // True while there is a row to read.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    std::string text(int column) const;
    std::optional<std::string> optionalText(int column) const;
    std::int64_t integer(int column) const;

  private:
    void check(int rc, const char* doing) const;

    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

class Database {
  public:
    // Opens or creates the file with the settings every write relies on: WAL, full sync,
    // foreign keys, and a wait when another process holds the lock. A new file is its owner's
    // alone (0600), and so are the log files SQLite keeps beside it. A file this process may
    // not write is refused, rather than opened for reading and failing every write.
    explicit Database(const std::filesystem::path& file);
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // `sql` is always a text of this program, never built from input.
    Statement statement(const char* sql);
    void execute(const char* sql);

    // Makes `name(text)` callable from SQL: NULL for NULL, an SQL error when `function` throws.
    using TextFunction = std::string (*)(std::string_view);
    void defineFunction(const char* name, TextFunction function);

    int userVersion();
    void setUserVersion(int version);

  private:
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> prepared_;
};

// BEGIN IMMEDIATE on construction, so that a write never fails halfway for want of the lock;
// rolled back unless committed.
class Transaction {
  public:
    explicit Transaction(Database& db);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void commit();

  private:
    Database& db_;
    bool open_ = true;
};

// Applies the numbered schema steps a database lacks, up to `upTo`: step n brings version n-1
// to n, recorded in PRAGMA user_version; each step in its own transaction, the version read
// again under the lock since another process may have migrated meanwhile.
void applySteps(Database& db, std::span<const char* const> steps, int upTo);

} // namespace backend::sqlite
