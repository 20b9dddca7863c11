/*
 * Follows a forgotten password from the request for a mail to the reset. Recovery mails are
 * written as files into an outbox folder, where the tests read the code that resetPassword then
 * takes. A code works once and for about an hour, and a successful reset also ends sessions, voids
 * other codes and refuses older realtime tokens. Without a mail pool the mail is in the outbox
 * when the call returns; with one it is written later by a worker.
 */
#include "tests/server/backend_fixture.h"

#include "server/backend/work_pool.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <latch>
#include <regex>
#include <set>
#include <sstream>

namespace backend_testing {
namespace {

namespace fs = std::filesystem;

class RecoveryTest : public BackendTest {
  protected:
    // Gives an empty list while the folder does not exist, which is the case before the first
    // mail. The order of the files is unspecified.
    std::vector<fs::path> mails() {
        std::vector<fs::path> found;
        if (fs::exists(dir.path() / "outbox"))
            for (const auto& entry : fs::directory_iterator(dir.path() / "outbox"))
                found.push_back(entry.path());
        return found;
    }

    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Asks for a recovery mail and returns the code it carries.
    std::string requestCode(const std::string& email) {
        // Counted first, so that exactly one new mail can be demanded after the call.
        const std::size_t before = mails().size();
        EXPECT_EQ(codeOf(backend->sendAccountRecoveryEmail(kTitle, email)), kOk);
        const auto all = mails();
        EXPECT_EQ(all.size(), before + 1);
        std::smatch match;
        // The directory order does not tell which mail is newest, so every mail is read and the
        // first code not handed out before is taken. The match points into text and must be used
        // before text goes away at the end of the round.
        for (const auto& mail : all) {
            const std::string text = read(mail);
            if (std::regex_search(text, match,
                                  std::regex("code: ([0-9A-Z]{4}-[0-9A-Z]{4}-[0-9A-Z]{4})")) &&
                !used_.count(match[1]))
                return *used_.insert(match[1]).first;
        }
        ADD_FAILURE() << "no new code in the outbox";
        return {};
    }

    bool signsIn(const std::string& password) {
        return codeOf(backend->loginWithEmail(kTitle, "ann@example.com", password)) == kOk;
    }

  private:
    // Codes already returned by requestCode. Without them a second request in one test could get
    // the first code again.
    std::set<std::string> used_;
};

TEST_F(RecoveryTest, TheMailIsOneOwnerOnlyFileToTheAccountsAddressWithACode) {
    registered("aNn@example.com");
    // Asked for in other capitals than registered, so the To line below shows that the mail uses
    // the account's own spelling.
    const std::string code = requestCode("ANN@EXAMPLE.com");
    const auto files = mails();
    ASSERT_EQ(files.size(), 1u);
    struct stat info {};
    ASSERT_EQ(::stat(files[0].c_str(), &info), 0);
    // The mask drops the file type and keeps the permission bits; 0600 lets the owner read and
    // write and nobody else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(files[0].extension(), ".eml");
    const std::string text = read(files[0]);
    EXPECT_EQ(text.rfind("To: aNn@example.com\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nSubject: "), std::string::npos);
    EXPECT_NE(text.find(code), std::string::npos);
}

TEST_F(RecoveryTest, TheCodeSetsANewPasswordOnce) {
    registered("ann@example.com", "old-password");
    const std::string code = requestCode("ann@example.com");

    EXPECT_EQ(codeOf(backend->resetPassword(kTitle, code, "new-password")), kOk);
    EXPECT_FALSE(signsIn("old-password"));
    EXPECT_TRUE(signsIn("new-password"));

    EXPECT_EQ(codeOf(backend->resetPassword(kTitle, code, "third-password")),
              ErrorCode::InvalidCode);
    // The refused second use must not have set third-password.
    EXPECT_TRUE(signsIn("new-password"));
}

TEST_F(RecoveryTest, ACodeMayBeTypedInLowerCaseWithoutDashes) {
    registered("ann@example.com", "old-password");
    std::string typed = requestCode("ann@example.com");
    // Turns the 14 characters of the form XXXX-XXXX-XXXX into 12 without dashes; the call below
    // also puts a blank in front, which must be ignored.
    typed.erase(std::remove(typed.begin(), typed.end(), '-'), typed.end());
    std::transform(typed.begin(), typed.end(), typed.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(codeOf(backend->resetPassword(kTitle, " " + typed, "new-password")), kOk);
    EXPECT_TRUE(signsIn("new-password"));
}

TEST_F(RecoveryTest, WrongMalformedAndExpiredCodesChangeNothing) {
    registered("ann@example.com", "old-password");
    const std::string code = requestCode("ann@example.com");
    // Picks a well-formed code that cannot be the issued one, even if that happens to be all
    // zeros.
    const std::string wrong = code == "0000-0000-0000" ? "0000-0000-0001" : "0000-0000-0000";
    for (const std::string& attempt : {wrong, std::string(), std::string("AAAA-BBBB"), code + "X",
                                       std::string(500, 'A'), std::string("IIII-LLLL-OOOO")}) {
        EXPECT_EQ(codeOf(backend->resetPassword(kTitle, attempt, "new-password")),
                  ErrorCode::InvalidCode)
            << attempt;
    }
    // One millisecond past the hour is refused here and one before it is accepted in the next
    // test; the exact hour is not tested.
    advance(std::chrono::hours(1) + std::chrono::milliseconds(1));
    EXPECT_EQ(codeOf(backend->resetPassword(kTitle, code, "new-password")), ErrorCode::InvalidCode);
    EXPECT_TRUE(signsIn("old-password"));
}

TEST_F(RecoveryTest, ACodeStillWorksJustBeforeItExpires) {
    registered("ann@example.com", "old-password");
    const std::string code = requestCode("ann@example.com");
    advance(std::chrono::hours(1) - std::chrono::milliseconds(1));
    EXPECT_EQ(codeOf(backend->resetPassword(kTitle, code, "new-password")), kOk);
}

TEST_F(RecoveryTest, AShortNewPasswordIsRefusedAndTheCodeKept) {
    registered("ann@example.com", "old-password");
    const std::string code = requestCode("ann@example.com");
    // Both refusals concern the password alone. They must not use up the code, or the player would
    // need a new mail after a mistyped password.
    EXPECT_EQ(codeOf(backend->resetPassword(kTitle, code, "short")), ErrorCode::InvalidPassword);
    EXPECT_EQ(codeOf(backend->resetPassword(kTitle, code, std::string(129, 'p'))),
              ErrorCode::LimitExceeded);
    EXPECT_EQ(codeOf(backend->resetPassword(kTitle, code, "long-enough")), kOk);
}

TEST_F(RecoveryTest, ResettingEndsTheSessionsAndUsesUpEveryOtherCode) {
    const Login login = registered("ann@example.com", "old-password");
    const std::string first = requestCode("ann@example.com");
    const std::string second = requestCode("ann@example.com");
    // Uses the newer code, so that the older one, not yet used or expired, can fail only because
    // of this reset.
    EXPECT_EQ(codeOf(backend->resetPassword(kTitle, second, "new-password")), kOk);
    EXPECT_EQ(codeOf(backend->resetPassword(kTitle, first, "other-password")),
              ErrorCode::InvalidCode);
    EXPECT_EQ(codeOf(backend->getUserData(login.sessionTicket, login.playerId)),
              ErrorCode::NotSignedIn);
}

TEST_F(RecoveryTest, AnAddressWithoutAccountGetsTheSameAnswerAndNoMail) {
    registered("ann@example.com");
    const auto known = backend->sendAccountRecoveryEmail(kTitle, "ann@example.com");
    const auto unknown = backend->sendAccountRecoveryEmail(kTitle, "bob@example.com");
    EXPECT_EQ(codeOf(known), kOk);
    EXPECT_EQ(codeOf(unknown), kOk);
    // Two requests were accepted but one mail was written, so only the outbox shows the
    // difference, not the answer.
    EXPECT_EQ(mails().size(), 1u);
    EXPECT_EQ(codeOf(backend->sendAccountRecoveryEmail(kTitle, "two\nlines@example.com")),
              ErrorCode::InvalidEmail);
}

// Over the network the mail is looked up and written after the answer, so that the answer's
// time does not tell whether the address has an account either.
TEST_F(RecoveryTest, OnAMailPoolTheAnswerComesBeforeTheAccountIsLookedUp) {
    registered("ann@example.com");
    auto pool = std::make_shared<WorkPool>(1, 4);
    std::latch release(1);
    // Occupies the pool's only worker until the latch opens, so the mail jobs posted below stay
    // queued.
    ASSERT_TRUE(pool->post([&] { release.wait(); }));
    Config background = config();
    background.mailPool = pool;
    {
        Backend server(*store, background);
        for (const char* email : {"ann@example.com", "bob@example.com"})
            EXPECT_EQ(codeOf(server.sendAccountRecoveryEmail(kTitle, email, "192.0.2.1")), kOk)
                << email;
        // Both addresses were accepted although no lookup has run, and bob has no account. His
        // request takes a place in the queue like ann's.
        EXPECT_TRUE(mails().empty());
        // The pool's places: one running, four waiting, two of them taken just now.
        EXPECT_EQ(codeOf(server.sendAccountRecoveryEmail(kTitle, "cat@example.com", "192.0.2.2")),
                  kOk);
        EXPECT_EQ(codeOf(server.sendAccountRecoveryEmail(kTitle, "dan@example.com", "192.0.2.2")),
                  kOk);
        // ann, bob, cat and dan fill the four waiting places, so a fifth request is turned away
        // with Busy.
        EXPECT_EQ(codeOf(server.sendAccountRecoveryEmail(kTitle, "eve@example.com", "192.0.2.2")),
                  ErrorCode::Busy);
        // Must come after the Busy check, which needs a full queue, and before the block ends, as
        // the mails cannot be written while the worker waits.
        release.count_down();
    }
    // Of the four queued addresses only ann's has an account, so one mail results.
    EXPECT_EQ(mails().size(), 1u);
    // The outbox failing after the answer is logged, not told.
    std::filesystem::remove_all(dir.path() / "outbox");
    // A plain file under the folder's name keeps the mail from being written.
    std::ofstream(dir.path() / "outbox") << "in the way";
    {
        Backend server(*store, background);
        EXPECT_EQ(codeOf(server.sendAccountRecoveryEmail(kTitle, "ann@example.com", "192.0.2.3")),
                  kOk);
    }
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("recovery mail not sent"), std::string::npos) << logLines[0];
}

TEST_F(RecoveryTest, RecoveryMailsAreLimitedPerAddressAndPerClient) {
    registered("ann@example.com");
    const auto ask = [this](const std::string& email, const std::string& client) {
        return backend->sendAccountRecoveryEmail(kTitle, email, client);
    };
    // One address: three mails an hour, whoever asks.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(codeOf(ask("ann@example.com", "192.0.2." + std::to_string(i))), kOk);
    // Another spelling from a new client is still refused, so the count belongs to the address
    // without regard to letter case. The clock has not moved since the first mail, which leaves
    // the full 60 minutes to wait.
    const auto refused = ask("ANN@example.com", "203.0.113.9");
    ASSERT_EQ(codeOf(refused), ErrorCode::TooManyAttempts);
    EXPECT_NE(std::get<Error>(refused).message.find("Wait 60 minutes"), std::string::npos)
        << std::get<Error>(refused).message;
    // An unknown address is counted alike, or the limit would tell which addresses are known.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(codeOf(ask("bob@example.com", "192.0.2." + std::to_string(i))), kOk);
    EXPECT_EQ(codeOf(ask("bob@example.com", "203.0.113.9")), ErrorCode::TooManyAttempts);
    EXPECT_EQ(mails().size(), 3u);
    // One client: ten requests an hour, whatever the addresses.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(codeOf(ask("guess" + std::to_string(i) + "@example.com", "198.51.100.1")), kOk);
    // The ten requests before went to ten different addresses, far from the limit of three each,
    // so this eleventh can be refused only because of its client.
    EXPECT_EQ(codeOf(ask("carl@example.com", "198.51.100.1")), ErrorCode::TooManyAttempts);
    advance(std::chrono::hours(1));
    // Both the address and the client had reached their limits, and exactly one hour later both
    // are free again.
    EXPECT_EQ(codeOf(ask("ann@example.com", "198.51.100.1")), kOk);
    EXPECT_EQ(mails().size(), 4u);
}

TEST_F(RecoveryTest, AResetRefusesTheRealtimeTokensIssuedBeforeIt) {
    const Login login = registered("ann@example.com", "old-password");
    const std::string before = ok(backend->getRealtimeToken(login.sessionTicket, "app"));
    const std::string code = requestCode("ann@example.com");
    // Puts the reset clearly later than the token; the tests leave open what happens within the
    // same millisecond.
    advance(std::chrono::milliseconds(1));
    ASSERT_EQ(codeOf(backend->resetPassword(kTitle, code, "new-password")), kOk);
    EXPECT_EQ(backend->verifyRealtimeToken(before, login.playerId, "app"), std::nullopt);
    // Likewise puts the new token clearly after the reset, so that it must be accepted.
    advance(std::chrono::milliseconds(1));
    const Login again = ok(backend->loginWithEmail(kTitle, "ann@example.com", "new-password"));
    const std::string after = ok(backend->getRealtimeToken(again.sessionTicket, "app"));
    EXPECT_EQ(backend->verifyRealtimeToken(after, login.playerId, "app"), login.playerId);
    // Another player's tokens are not touched, and a restart forgets nothing.
    const Login bob = guest("bob-device");
    const std::string bobs = ok(backend->getRealtimeToken(bob.sessionTicket, "app"));
    // Builds the store and the backend anew from the database file. That the old token is still
    // refused shows that the effect of the reset is stored and not just held in memory.
    open();
    EXPECT_EQ(backend->verifyRealtimeToken(before, login.playerId, "app"), std::nullopt);
    EXPECT_EQ(backend->verifyRealtimeToken(after, login.playerId, "app"), login.playerId);
    EXPECT_EQ(backend->verifyRealtimeToken(bobs, bob.playerId, "app"), bob.playerId);
}

TEST_F(RecoveryTest, AnOutboxThatCannotBeWrittenIsUnavailableWithTheCauseLogged) {
    registered("ann@example.com");
    // A file where the mail folder should be.
    std::ofstream(dir.path() / "outbox") << "in the way";
    const auto result = backend->sendAccountRecoveryEmail(kTitle, "ann@example.com");
    ASSERT_EQ(codeOf(result), ErrorCode::Unavailable);
    // The caller learns only that the service is unavailable; the name of the folder belongs in
    // the log line checked below.
    EXPECT_EQ(std::get<Error>(result).message.find("outbox"), std::string::npos);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("outbox"), std::string::npos) << logLines[0];
}

} // namespace
} // namespace backend_testing
