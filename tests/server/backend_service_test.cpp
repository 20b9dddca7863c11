/*
 * Starts the backend service on a data folder inside a temporary directory and checks what it
 * leaves on disk, what outlives a restart and when it refuses to start. Opening yields either the
 * service or a refusal text, so the tests look at which of the two came back. Calling `open()`
 * again on the same folder plays the part of a restart. One test goes below the service and races
 * `loadOrCreateSecret` from several threads on the same path.
 */
#include "server/backend/backend_service.h"
#include "server/backend/secret_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <future>
#include <latch>
#include <set>

namespace backend_testing {
namespace {

namespace fs = std::filesystem;
using backend::BackendService;

const std::string kTitle = "4A7E1";

// If `stat` fails, the zeroed struct yields mode 0, so the caller's comparison fails too instead
// of reading garbage.
unsigned modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

class BackendServiceTest : public ::testing::Test {
  protected:
    BackendService::Opened open() {
        backend::ServiceOptions options;
        options.backend.fastPasswordHashing = true;
        return BackendService::open(data, kTitle, options);
    }

    // Returns the refusal text. Should the service open after all, the test is marked failed and
    // the empty string makes the callers' `find` checks fail as well.
    std::string refusal() {
        auto opened = open();
        if (!std::holds_alternative<std::string>(opened)) {
            ADD_FAILURE() << "opened";
            return {};
        }
        return std::get<std::string>(opened);
    }

    // `data` and `secret` are built from `dir` in declaration order, so `dir` must stay first. The
    // fixture does not create `data` itself.
    testing_support::TempDir dir;
    fs::path data = dir.path() / "data";
    fs::path secret = data / "secret.key";
};

TEST_F(BackendServiceTest, AFirstStartMakesAnOwnerOnlyFolderSecretStoreAndOutbox) {
    auto opened = open();
    // The streamed `std::get` runs only when the assertion fails, which is when the variant holds
    // the text.
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<BackendService>>(opened))
        << std::get<std::string>(opened);
    EXPECT_EQ(modeOf(data), 0700u);
    EXPECT_EQ(modeOf(data / "outbox"), 0700u);
    EXPECT_EQ(modeOf(secret), 0600u);
    EXPECT_EQ(fs::file_size(secret), 32u);
    EXPECT_TRUE(fs::exists(data / "backend.sqlite3"));
}

TEST_F(BackendServiceTest, ALaterStartKeepsTheSecretAndTheAccounts) {
    // Kept outside the block so they outlast the first service, which is destroyed before the
    // folder is opened again.
    std::string ticket;
    std::string token;
    std::string playerId;
    {
        auto opened = open();
        auto& backend = std::get<std::unique_ptr<BackendService>>(opened)->backend();
        const auto login =
            std::get<backend::Login>(backend.registerUser(kTitle, "ann@example.com", "secret-1"));
        ticket = login.sessionTicket;
        playerId = login.playerId;
        token = std::get<std::string>(backend.getRealtimeToken(ticket, "app"));
        ASSERT_TRUE(std::holds_alternative<backend::Done>(
            backend.sendAccountRecoveryEmail(kTitle, "ann@example.com")));
    }
    EXPECT_FALSE(fs::is_empty(data / "outbox"));
    auto opened = open();
    auto& backend = std::get<std::unique_ptr<BackendService>>(opened)->backend();
    // Token and ticket both date from before the restart; the second service must accept them from
    // what the folder kept.
    EXPECT_EQ(backend.verifyRealtimeToken(token, playerId, "app"), playerId);
    EXPECT_TRUE(std::holds_alternative<backend::PlayerData>(backend.getUserData(ticket, playerId)));
}

TEST_F(BackendServiceTest, ASecretOthersMayReadIsRefusedWithWhatToDo) {
    // Makes the secret; the temporary service is gone by the end of the statement.
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<BackendService>>(open()));
    for (const auto mode :
         {fs::perms::group_read, fs::perms::others_read, fs::perms::group_write}) {
        // Replaces the whole mode, so each round adds just one bit to 0600: 0640, 0604, then 0620.
        fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write | mode);
        const std::string message = refusal();
        EXPECT_NE(message.find(secret.string()), std::string::npos) << message;
        EXPECT_NE(message.find("chmod 600"), std::string::npos) << message;
    }
}

TEST_F(BackendServiceTest, ASecretOfTheWrongSizeOrKindIsRefused) {
    fs::create_directories(data);
    // Empty, then one byte short of and one byte over the 32 that a secret holds.
    for (const std::string& content : {std::string(), std::string(31, 'x'), std::string(33, 'x')}) {
        fs::remove_all(secret);
        // The temporary stream closes at the semicolon, so the bytes are on file before the
        // service reads them.
        std::ofstream(secret, std::ios::binary) << content;
        // Owner-only, so that the size is the only thing left to refuse.
        fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
        const std::string message = refusal();
        EXPECT_NE(message.find("holds " + std::to_string(content.size()) + " bytes"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("Remove it"), std::string::npos) << message;
    }
    fs::remove_all(secret);
    fs::create_directories(secret);
    // Mode 0700 gives group and others nothing, so the refusal must come from the kind of file.
    fs::permissions(secret, fs::perms::owner_all);
    EXPECT_NE(refusal().find("not a regular file"), std::string::npos);
}

// Servers started together on a fresh folder: one makes the secret, the others read it, and
// none ever reads a secret half written.
TEST_F(BackendServiceTest, ServersStartingTogetherAgreeOnOneSecret) {
    constexpr int kServers = 8;
    for (int round = 0; round < 40; ++round) {
        const fs::path file = dir.path() / ("secret-" + std::to_string(round) + ".key");
        std::latch start(kServers);
        // Declared after `file` and `start`, so it is destroyed first: futures from `std::async`
        // wait for their threads, which use both by reference, even when an assertion returns
        // early.
        std::vector<std::future<std::string>> secrets;
        for (int i = 0; i < kServers; ++i)
            secrets.push_back(std::async(std::launch::async, [&] {
                start.arrive_and_wait();
                return backend::loadOrCreateSecret(file);
            }));
        // Equal secrets collapse into one entry, so a size of 1 means that all eight servers
        // agree.
        std::set<std::string> seen;
        for (auto& secret : secrets)
            ASSERT_NO_THROW(seen.insert(secret.get())) << "round " << round;
        ASSERT_EQ(seen.size(), 1u) << "round " << round;
        EXPECT_EQ(seen.begin()->size(), 32u);
        EXPECT_EQ(modeOf(file), 0600u);
    }
    // Nothing of the drafts is left behind.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().extension(), ".key") << entry.path();
}

TEST_F(BackendServiceTest, ADataFolderThatIsAFileIsRefused) {
    std::ofstream(data) << "in the way";
    EXPECT_NE(refusal().find("Cannot make the data folder"), std::string::npos);
}

} // namespace
} // namespace backend_testing
