/*
 * Tests what the player store leaves on disk and which files it agrees to open. Data is written
 * through a Backend and then looked at again after reopening, after the writing process was
 * killed, or as raw bytes. Other tests prepare a file of their own under the test's folder, newer,
 * older, locked, read-only or no database at all, and open a store on it. Where the file must be
 * free of the fixture's connection, the backend is released before the store it works on.
 */
#include "server/backend/schema.h"
#include "server/backend/secrets.h"
#include "server/backend/sqlite_database.h"
#include "tests/server/backend_fixture.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>

namespace backend_testing {
namespace {

namespace fs = std::filesystem;

using StorePersistenceTest = BackendTest;

// Searches need the side files too, since SQLite may keep recent writes in the write-ahead log and
// not yet in the main file. The files come in no particular order. An empty file makes the
// insertion below fail, which is harmless because each file has its own stream.
std::string everyByteUnder(const fs::path& dir) {
    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        all += bytes.str();
    }
    return all;
}

TEST_F(StorePersistenceTest, EverythingIsThereAfterReopening) {
    const Login ann = registered("ann@example.com", "pa55word");
    const Login bob = guest("bob-device");
    ASSERT_EQ(codeOf(backend->updateDisplayName(bob.sessionTicket, "Bob")), kOk);
    ASSERT_EQ(codeOf(backend->updateUserData(ann.sessionTicket, {{"Coins", "4000"}}, true)), kOk);
    ASSERT_EQ(codeOf(backend->addFriend(ann.sessionTicket, bob.playerId)), kOk);
    // Taken before the clock moves on, so the check below fails if reopening or reading gives the
    // value a new time.
    const std::int64_t written = now;

    open();
    advance(std::chrono::minutes(1));
    // The session, the data, the friends and both sign-ins survive.
    const PlayerData data = ok(backend->getUserData(ann.sessionTicket, ann.playerId));
    ASSERT_EQ(data.count("Coins"), 1u);
    EXPECT_EQ(data.at("Coins").value, "4000");
    EXPECT_EQ(data.at("Coins").lastUpdatedMs, written);
    const auto friends = ok(backend->getFriendsList(ann.sessionTicket));
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0].playerId, bob.playerId);
    EXPECT_EQ(friends[0].displayName, "Bob");
    EXPECT_EQ(ok(backend->loginWithEmail(kTitle, "ann@example.com", "pa55word")).playerId,
              ann.playerId);
    // The same device must find its old account. If the sign-in had been lost, a new player would
    // be created instead.
    const Login bobAgain = guest("bob-device");
    EXPECT_EQ(bobAgain.playerId, bob.playerId);
    EXPECT_FALSE(bobAgain.newlyCreated);
}

TEST_F(StorePersistenceTest, AcknowledgedWritesSurviveTheProcessBeingKilled) {
    const Login ann = guest("ann-device");
    constexpr int kWrites = 20;
    // The child opens its own connection; none may cross the fork.
    backend.reset();
    store.reset();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not return into the test runner, or the remaining tests would run twice. It
    // reports a failed write by exiting with 1. SIGKILL cannot be caught, so no destructor runs
    // and nothing gets the chance to close the database properly.
    if (child == 0) {
        SqliteStore childStore(dir.path() / "backend.sqlite3", nullptr);
        Backend childBackend(childStore, config());
        for (int i = 0; i < kWrites; ++i)
            if (codeOf(childBackend.updateUserData(ann.sessionTicket,
                                                   {{"k" + std::to_string(i), "v"}}, true)) != kOk)
                ::_exit(1);
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Tells a child that made all its writes and was killed from one that exited early because a
    // write failed.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    open();
    // The keys k0 to k19 are all different, so each acknowledged write counts as one entry.
    EXPECT_EQ(ok(backend->getUserData(ann.sessionTicket, ann.playerId)).size(),
              static_cast<std::size_t>(kWrites));
}

TEST_F(StorePersistenceTest, NoPasswordTicketOrCodeIsStoredAsItIs) {
    const Login ann = registered("ann@example.com", "pa55word-plain");
    ASSERT_EQ(codeOf(backend->sendAccountRecoveryEmail(kTitle, "ann@example.com")), kOk);
    std::smatch code;
    // The match results point into this text, so it must be a named string that outlives them.
    const std::string mailText = everyByteUnder(dir.path() / "outbox");
    ASSERT_TRUE(std::regex_search(mailText, code, std::regex("(\\w{4})-(\\w{4})-(\\w{4})")));
    // The mail holds the code in the clear and lies under the folder searched next, so it has to
    // go first.
    fs::remove_all(dir.path() / "outbox");

    const std::string stored = everyByteUnder(dir.path());
    // The address is stored as it is. Finding it proves that the search reads the real data;
    // without this, the checks for absence would also pass on nothing.
    EXPECT_NE(stored.find("ann@example.com"), std::string::npos);
    EXPECT_EQ(stored.find("pa55word-plain"), std::string::npos);
    EXPECT_EQ(stored.find(ann.sessionTicket), std::string::npos);
    // The code is looked for in both forms, without its hyphens and then with them.
    EXPECT_EQ(stored.find(code[1].str() + code[2].str() + code[3].str()), std::string::npos);
    EXPECT_EQ(stored.find(code[0].str()), std::string::npos);
}

TEST_F(StorePersistenceTest, AFreshDatabaseGetsTheLatestSchemaOnce) {
    sqlite::Database db(dir.path() / "backend.sqlite3");
    // A second connection beside the fixture's store, which has already created and migrated the
    // file.
    EXPECT_EQ(db.userVersion(), schema::latestVersion());
    // Migrating again changes nothing and keeps the data.
    const Login ann = guest("ann-device");
    schema::migrate(db);
    open();
    EXPECT_EQ(guest("ann-device").playerId, ann.playerId);
}

TEST_F(StorePersistenceTest, ADatabaseFromANewerProgramIsRefusedAndLeftAlone) {
    const fs::path file = dir.path() / "newer.sqlite3";
    {
        // The file has a version number but no tables, which is enough for the refusal. The block
        // closes this connection before the store tries the file.
        sqlite::Database db(file);
        db.setUserVersion(schema::latestVersion() + 1);
    }
    try {
        SqliteStore refused(file, nullptr);
        // FAIL returns from the test and does not throw, so the handler below sees only exceptions
        // from the store.
        FAIL() << "a newer database was opened";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find("newer"), std::string::npos) << message;
    }
    sqlite::Database db(file);
    // Still one above the latest version, so the refused opening did not set the number back.
    EXPECT_EQ(db.userVersion(), schema::latestVersion() + 1);
}

TEST_F(StorePersistenceTest, AFileThatIsNoDatabaseIsRefusedClearly) {
    const fs::path file = dir.path() / "notes.txt";
    // The temporary stream is closed at the end of this statement, so all the bytes are in the
    // file before it is opened. They lack the header that starts an SQLite database.
    std::ofstream(file) << std::string(4096, 'x');
    try {
        SqliteStore refused(file, nullptr);
        FAIL() << "a text file was opened as a database";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot open the player database"), std::string::npos)
            << e.what();
    }
}

TEST_F(StorePersistenceTest, AFailingDatabaseIsUnavailableWithTheCauseOnlyInTheLog) {
    const Login ann = guest("ann-device");
    {
        // Another connection holds the write lock longer than the store waits.
        sqlite::Database other(dir.path() / "backend.sqlite3");
        // Declared after its connection, so it is destroyed first and gives up the lock while the
        // connection is still open.
        sqlite::Transaction hold(other);
        const auto result = backend->updateUserData(ann.sessionTicket, {{"Coins", "1"}}, true);
        ASSERT_EQ(codeOf(result), ErrorCode::Unavailable);
        // The caller learns only that the service is unavailable. The name of the database belongs
        // in the log, which is checked next.
        EXPECT_EQ(std::get<Error>(result).message.find("SQLite"), std::string::npos);
    }
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.back().find("SQLite"), std::string::npos) << logLines.back();
    // The store works again once the lock is gone.
    EXPECT_EQ(codeOf(backend->updateUserData(ann.sessionTicket, {{"Coins", "1"}}, true)), kOk);
}

// The mask drops the file type and keeps the permission bits. If the file cannot be read about,
// the zeroed structure gives 0, so the comparison fails as well.
unsigned modeOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 0777;
}

TEST_F(StorePersistenceTest, ANewDatabaseAndItsLogFilesAreTheirOwnersAlone) {
    guest("ann-device");
    const fs::path file = dir.path() / "backend.sqlite3";
    EXPECT_EQ(modeOf(file), 0600u);
    // The log exists while the store is open; SQLite normally removes it when the last connection
    // closes, so this must be checked before that.
    ASSERT_TRUE(fs::exists(file.string() + "-wal"));
    EXPECT_EQ(modeOf(file.string() + "-wal"), 0600u);
}

// Made read-only for this process: by its mode, and for root, which writes whatever the mode,
// by the immutable attribute; undone at the end so that the folder can be removed.
class ReadOnlyFile {
  public:
    // The mode has to change first, because Linux refuses to change the mode of an immutable file.
    explicit ReadOnlyFile(const fs::path& file) : file_(file) {
        fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read);
        if (::geteuid() == 0)
            immutable_ = setImmutable(true);
    }
    // Only the attribute needs undoing. Removing a file depends on the rights to its folder, not
    // on the file's own mode, but an immutable file cannot be removed at all.
    ~ReadOnlyFile() {
        if (immutable_)
            setImmutable(false);
    }
    // False where this process may write the file all the same.
    bool holds() const {
        // Tries the real thing instead of reading the mode, which says little for root. Opening
        // without truncating leaves the contents as they are.
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        return fd < 0;
    }

  private:
    // Reads the current flags and changes one bit, so that other attributes of the file survive.
    // Returns false where the file system or the rights of this process do not allow it.
    bool setImmutable(bool on) const {
        const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0)
            ::close(fd);
        return done;
    }

    fs::path file_;
    // True only when this object set the attribute, so the destructor clears nothing it did not
    // set.
    bool immutable_ = false;
};

TEST_F(StorePersistenceTest, ADatabaseThatCannotBeWrittenIsRefusedAtStart) {
    guest("ann-device");
    backend.reset();
    store.reset();
    const fs::path file = dir.path() / "backend.sqlite3";
    // Made after the store is closed, and destroyed when the test ends, also when it is skipped,
    // before the fixture cleans up.
    ReadOnlyFile readOnly(file);
    if (!readOnly.holds())
        GTEST_SKIP() << "this process may write a read-only file here";
    try {
        SqliteStore refused(file, nullptr);
        FAIL() << "a read-only database was opened";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find("may only read it"), std::string::npos) << message;
        EXPECT_NE(message.find("write the file and its folder"), std::string::npos) << message;
    }
}

TEST_F(StorePersistenceTest, AnOlderDatabaseFindsItsAddressesInAnyCaseAndTheOldestKeepsOne) {
    const fs::path file = dir.path() / "older.sqlite3";
    const std::string hash = *secrets::hashPassword("pa55word", true);
    // The newer of the two similar accounts is inserted first. The order of insertion therefore
    // cannot give the expected result by chance; only the creation times, 2 before 3, can.
    const struct {
        const char* playerId;
        const char* email;
        std::int64_t createdMs;
    } accounts[] = {
        {"00000000000000A1", "Ann@example.com", 1},
        // Two accounts the old NOCASE told apart: É and é differ beyond ASCII.
        {"00000000000000E2", "xélodie1@example.com", 3},
        {"00000000000000E1", "xÉlodie1@example.com", 2},
    };
    {
        sqlite::Database db(file);
        // Stops at version 1, so the rows go in under the old rules for comparing addresses.
        // Opening the store below brings the file up to date.
        schema::migrate(db, 1);
        for (const auto& account : accounts)
            db.statement("INSERT INTO accounts (player_id, email, password_hash, created_ms) "
                         "VALUES (?, ?, ?, ?)")
                .bind(1, std::string_view(account.playerId))
                .bind(2, std::string_view(account.email))
                .bind(3, hash)
                .bind(4, account.createdMs)
                .run();
    }
    SqliteStore older(file, nullptr);
    Backend upgraded(older, config());
    // Both spellings now lead to E1, the older account, even the one that is letter for letter the
    // address of E2.
    for (const auto& [typed, expected] : std::vector<std::pair<std::string, std::string>>{
             {"ann@example.com", "00000000000000A1"},
             {"ANN@EXAMPLE.COM", "00000000000000A1"},
             {"xélodie1@example.com", "00000000000000E1"},
             {"XÉLODIE1@example.com", "00000000000000E1"}})
        EXPECT_EQ(ok(upgraded.loginWithEmail(kTitle, typed, "pa55word")).playerId, expected)
            << typed;
    EXPECT_EQ(codeOf(upgraded.registerUser(kTitle, "ann@example.com", "pa55word")),
              ErrorCode::EmailTaken);
}

} // namespace
} // namespace backend_testing
