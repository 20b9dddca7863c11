#include "tests/server/backend_fixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace backend_testing {
namespace {

namespace fs = std::filesystem;

class RecoveryTest : public BackendTest {
  protected:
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
        const std::size_t before = mails().size();
        EXPECT_EQ(codeOf(backend->sendAccountRecoveryEmail(kTitle, email)), kOk);
        const auto all = mails();
        EXPECT_EQ(all.size(), before + 1);
        std::smatch match;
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
    std::set<std::string> used_;
};

TEST_F(RecoveryTest, TheMailIsOneOwnerOnlyFileToTheAccountsAddressWithACode) {
    registered("Ann@example.com");
    const std::string code = requestCode("ann@EXAMPLE.com");
    const auto files = mails();
    ASSERT_EQ(files.size(), 1u);
    struct stat info {};
    ASSERT_EQ(::stat(files[0].c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(files[0].extension(), ".eml");
    const std::string text = read(files[0]);
    EXPECT_EQ(text.rfind("To: Ann@example.com\n", 0), 0u) << text;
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
    EXPECT_TRUE(signsIn("new-password"));
}

TEST_F(RecoveryTest, ACodeMayBeTypedInLowerCaseWithoutDashes) {
    registered("ann@example.com", "old-password");
    std::string typed = requestCode("ann@example.com");
    typed.erase(std::remove(typed.begin(), typed.end(), '-'), typed.end());
    std::transform(typed.begin(), typed.end(), typed.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(codeOf(backend->resetPassword(kTitle, " " + typed, "new-password")), kOk);
    EXPECT_TRUE(signsIn("new-password"));
}

TEST_F(RecoveryTest, WrongMalformedAndExpiredCodesChangeNothing) {
    registered("ann@example.com", "old-password");
    const std::string code = requestCode("ann@example.com");
    const std::string wrong = code == "0000-0000-0000" ? "0000-0000-0001" : "0000-0000-0000";
    for (const std::string& attempt : {wrong, std::string(), std::string("AAAA-BBBB"), code + "X",
                                       std::string(500, 'A'), std::string("IIII-LLLL-OOOO")}) {
        EXPECT_EQ(codeOf(backend->resetPassword(kTitle, attempt, "new-password")),
                  ErrorCode::InvalidCode)
            << attempt;
    }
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
    EXPECT_EQ(codeOf(backend->resetPassword(kTitle, code, "short")), ErrorCode::InvalidPassword);
    EXPECT_EQ(codeOf(backend->resetPassword(kTitle, code, std::string(129, 'p'))),
              ErrorCode::LimitExceeded);
    EXPECT_EQ(codeOf(backend->resetPassword(kTitle, code, "long-enough")), kOk);
}

TEST_F(RecoveryTest, ResettingEndsTheSessionsAndUsesUpEveryOtherCode) {
    const Login login = registered("ann@example.com", "old-password");
    const std::string first = requestCode("ann@example.com");
    const std::string second = requestCode("ann@example.com");
    EXPECT_EQ(codeOf(backend->resetPassword(kTitle, second, "new-password")), kOk);
    EXPECT_EQ(codeOf(backend->resetPassword(kTitle, first, "other-password")),
              ErrorCode::InvalidCode);
    EXPECT_EQ(codeOf(backend->getUserData(login.sessionTicket, login.playerId)),
              ErrorCode::NotSignedIn);
}

TEST_F(RecoveryTest, AnAddressWithoutAccountGetsNoMail) {
    registered("ann@example.com");
    EXPECT_EQ(codeOf(backend->sendAccountRecoveryEmail(kTitle, "bob@example.com")),
              ErrorCode::AccountNotFound);
    EXPECT_EQ(codeOf(backend->sendAccountRecoveryEmail(kTitle, "not an address")),
              ErrorCode::InvalidEmail);
    EXPECT_TRUE(mails().empty());
}

TEST_F(RecoveryTest, AnOutboxThatCannotBeWrittenIsUnavailableWithTheCauseLogged) {
    registered("ann@example.com");
    // A file where the mail folder should be.
    std::ofstream(dir.path() / "outbox") << "in the way";
    const auto result = backend->sendAccountRecoveryEmail(kTitle, "ann@example.com");
    ASSERT_EQ(codeOf(result), ErrorCode::Unavailable);
    EXPECT_EQ(std::get<Error>(result).message.find("outbox"), std::string::npos);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("outbox"), std::string::npos) << logLines[0];
}

} // namespace
} // namespace backend_testing
