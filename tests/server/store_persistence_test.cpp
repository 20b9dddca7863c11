#include "server/backend/schema.h"
#include "server/backend/sqlite_database.h"
#include "tests/server/backend_fixture.h"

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
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    open();
    EXPECT_EQ(ok(backend->getUserData(ann.sessionTicket, ann.playerId)).size(),
              static_cast<std::size_t>(kWrites));
}

TEST_F(StorePersistenceTest, NoPasswordTicketOrCodeIsStoredAsItIs) {
    const Login ann = registered("ann@example.com", "pa55word-plain");
    ASSERT_EQ(codeOf(backend->sendAccountRecoveryEmail(kTitle, "ann@example.com")), kOk);
    std::smatch code;
    const std::string mailText = everyByteUnder(dir.path() / "outbox");
    ASSERT_TRUE(std::regex_search(mailText, code, std::regex("(\\w{4})-(\\w{4})-(\\w{4})")));
    fs::remove_all(dir.path() / "outbox");

    const std::string stored = everyByteUnder(dir.path());
    EXPECT_NE(stored.find("ann@example.com"), std::string::npos);
    EXPECT_EQ(stored.find("pa55word-plain"), std::string::npos);
    EXPECT_EQ(stored.find(ann.sessionTicket), std::string::npos);
    EXPECT_EQ(stored.find(code[1].str() + code[2].str() + code[3].str()), std::string::npos);
    EXPECT_EQ(stored.find(code[0].str()), std::string::npos);
}

TEST_F(StorePersistenceTest, AFreshDatabaseGetsTheLatestSchemaOnce) {
    sqlite::Database db(dir.path() / "backend.sqlite3");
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
        sqlite::Database db(file);
        db.setUserVersion(schema::latestVersion() + 1);
    }
    try {
        SqliteStore refused(file, nullptr);
        FAIL() << "a newer database was opened";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find("newer"), std::string::npos) << message;
    }
    sqlite::Database db(file);
    EXPECT_EQ(db.userVersion(), schema::latestVersion() + 1);
}

TEST_F(StorePersistenceTest, AFileThatIsNoDatabaseIsRefusedClearly) {
    const fs::path file = dir.path() / "notes.txt";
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
        sqlite::Transaction hold(other);
        const auto result = backend->updateUserData(ann.sessionTicket, {{"Coins", "1"}}, true);
        ASSERT_EQ(codeOf(result), ErrorCode::Unavailable);
        EXPECT_EQ(std::get<Error>(result).message.find("SQLite"), std::string::npos);
    }
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.back().find("SQLite"), std::string::npos) << logLines.back();
    // The store works again once the lock is gone.
    EXPECT_EQ(codeOf(backend->updateUserData(ann.sessionTicket, {{"Coins", "1"}}, true)), kOk);
}

} // namespace
} // namespace backend_testing
