/*
 * Covers the ways into an account: a custom id, which can create the account on first use, and an
 * address with a password, which must be registered first. Each path ends in a Login whose ticket
 * opens the other calls and whose player id stays the same from one sign-in to the next. Where a
 * call is refused, several tests also look into the store or sign in again, to show that the
 * refusal changed nothing.
 */
#include "tests/server/backend_fixture.h"

#include <functional>
#include <regex>

namespace backend_testing {
namespace {

using SignInTest = BackendTest;

// The whole string must match: exactly sixteen digits, with letters in upper case only.
bool isPlayerIdForm(const std::string& id) {
    return std::regex_match(id, std::regex("[0-9A-F]{16}"));
}

TEST_F(SignInTest, CustomIdCreatesTheAccountOnceThenSignsInToIt) {
    const Login first = guest("device-1");
    EXPECT_TRUE(first.newlyCreated);
    EXPECT_TRUE(isPlayerIdForm(first.playerId)) << first.playerId;

    const Login second = guest("device-1");
    EXPECT_FALSE(second.newlyCreated);
    EXPECT_EQ(second.playerId, first.playerId);
    // Every sign-in opens a session of its own, so the second ticket must differ and must not end
    // the first.
    EXPECT_NE(second.sessionTicket, first.sessionTicket);
    // Both sessions stay open.
    EXPECT_EQ(codeOf(backend->getUserData(first.sessionTicket, first.playerId)), kOk);
    EXPECT_EQ(codeOf(backend->getUserData(second.sessionTicket, first.playerId)), kOk);

    EXPECT_NE(guest("device-2").playerId, first.playerId);
}

TEST_F(SignInTest, CustomIdWithoutCreationFindsOnlyExistingAccounts) {
    EXPECT_EQ(codeOf(backend->loginWithCustomId(kTitle, "never-seen", false)),
              ErrorCode::AccountNotFound);
    const Login created = guest("device-1");
    // With creation switched off, an id that is already known still signs in.
    const Login again = ok(backend->loginWithCustomId(kTitle, "device-1", false));
    EXPECT_EQ(again.playerId, created.playerId);
    EXPECT_FALSE(again.newlyCreated);
}

TEST_F(SignInTest, CustomIdIsBoundedAndSingleLine) {
    EXPECT_EQ(codeOf(backend->loginWithCustomId(kTitle, "", true)), ErrorCode::InvalidRequest);
    EXPECT_EQ(codeOf(backend->loginWithCustomId(kTitle, "a\nb", true)), ErrorCode::InvalidRequest);
    // The bound is 128 characters. One more gives LimitExceeded, while an empty id or one with a
    // line break gives InvalidRequest.
    EXPECT_EQ(codeOf(backend->loginWithCustomId(kTitle, std::string(129, 'x'), true)),
              ErrorCode::LimitExceeded);
    EXPECT_EQ(codeOf(backend->loginWithCustomId(kTitle, std::string(128, 'x'), true)), kOk);
}

TEST_F(SignInTest, RegistrationSignsInAndTheAddressSignsInLaterInAnyCase) {
    // The unusual capitals matter: they differ from every spelling typed below, so the last check
    // can tell the stored address from a folded or later one.
    const Login registeredLogin = registered("aNN.Lee@example.com", "pa55word");
    EXPECT_TRUE(registeredLogin.newlyCreated);
    EXPECT_TRUE(isPlayerIdForm(registeredLogin.playerId));
    EXPECT_EQ(codeOf(backend->getUserData(registeredLogin.sessionTicket, registeredLogin.playerId)),
              kOk);

    for (const char* typed :
         {"Ann.Lee@example.com", "ann.lee@EXAMPLE.com", "ANN.LEE@EXAMPLE.COM"}) {
        const Login login = ok(backend->loginWithEmail(kTitle, typed, "pa55word"));
        EXPECT_EQ(login.playerId, registeredLogin.playerId) << typed;
        EXPECT_FALSE(login.newlyCreated);
    }
    // The address is kept as it was typed.
    EXPECT_EQ(store->accountById(registeredLogin.playerId)->email, "aNN.Lee@example.com");
}

TEST_F(SignInTest, WrongPasswordAndUnknownAddressGetTheSameAnswer) {
    registered("ann@example.com", "pa55word");
    // Only the last letter of the password is wrong, while the other call has a good password and
    // an address nobody registered.
    const auto wrongPassword = backend->loginWithEmail(kTitle, "ann@example.com", "pa55wore");
    const auto unknownAddress = backend->loginWithEmail(kTitle, "bob@example.com", "pa55word");
    ASSERT_EQ(codeOf(wrongPassword), ErrorCode::InvalidCredentials);
    ASSERT_EQ(codeOf(unknownAddress), ErrorCode::InvalidCredentials);
    // The texts are compared too, since a different wording would tell which addresses have
    // accounts even under the same code.
    EXPECT_EQ(std::get<Error>(wrongPassword).message, std::get<Error>(unknownAddress).message);
    // A guest account has no password to match.
    EXPECT_EQ(codeOf(backend->loginWithEmail(kTitle, "ann@example.com", "")),
              ErrorCode::InvalidCredentials);
}

TEST_F(SignInTest, AnAddressRegistersOnceWhateverItsLetterCase) {
    const Login first = registered("ann@example.com");
    // The second password differs from the first, so the sign-in after the loop would fail if a
    // refused registration had overwritten it.
    for (const char* again : {"ann@example.com", "aNn@example.com", "ann@eXAMPLE.com"}) {
        EXPECT_EQ(codeOf(backend->registerUser(kTitle, again, "another-password")),
                  ErrorCode::EmailTaken)
            << again;
    }
    // The first account keeps its password.
    EXPECT_EQ(ok(backend->loginWithEmail(kTitle, "ann@example.com", "secret-1")).playerId,
              first.playerId);
}

TEST_F(SignInTest, RegistrationChecksTheAddressAndThePassword) {
    // The suffix @example.com has 12 characters, so 242 letters bring the address to the limit of
    // 254. The case that puts one more letter in front has 255 and is refused.
    const std::string atLimit = std::string(254 - 12, 'a') + "@example.com";
    struct Case {
        std::string email;
        std::string password;
        ErrorCode expected;
    };
    // Each row breaks a single rule and is otherwise acceptable, so the expected code can come
    // from that rule alone. The last row has a good address and password and fails only by its
    // title.
    const Case refused[] = {
        {"no-at-sign.com", "secret-1", ErrorCode::InvalidEmail},
        {"@example.com", "secret-1", ErrorCode::InvalidEmail},
        {"ann@example", "secret-1", ErrorCode::InvalidEmail},
        {"ann@example.c", "secret-1", ErrorCode::InvalidEmail},
        {"ann@@example.com", "secret-1", ErrorCode::InvalidEmail},
        {"ann@.example.com", "secret-1", ErrorCode::InvalidEmail},
        {"ann@example..com", "secret-1", ErrorCode::InvalidEmail},
        {"ann lee@example.com", "secret-1", ErrorCode::InvalidEmail},
        {"ann@example.com\r\nBcc: x@y.com", "secret-1", ErrorCode::InvalidEmail},
        {"", "secret-1", ErrorCode::InvalidEmail},
        {"a" + atLimit, "secret-1", ErrorCode::LimitExceeded},
        {"ann@example.com", "12345", ErrorCode::InvalidPassword},
        // Characters count, not bytes: three two-byte letters are too few.
        {"ann@example.com", "\xC3\xA4\xC3\xA4\xC3\xA4", ErrorCode::InvalidPassword},
        {"ann@example.com", std::string(129, 'p'), ErrorCode::LimitExceeded},
        {"ann@example.com", "secret-1", ErrorCode::UnknownTitle},
    };
    for (const Case& c : refused) {
        // The title is swapped just for the row that expects UnknownTitle; the others must get
        // past the title check to reach their own error.
        const std::string title = c.expected == ErrorCode::UnknownTitle ? "0F9A3" : kTitle;
        EXPECT_EQ(codeOf(backend->registerUser(title, c.email, c.password)), c.expected)
            << c.email << " / " << c.password;
    }
    // Several rows used this good address with a bad password or title, and none of them may have
    // left an account behind.
    EXPECT_FALSE(store->accountByEmailKey("ann@example.com"));

    // Both bounds are inclusive: an address of 254 characters passes, and so does a password of
    // six.
    EXPECT_EQ(codeOf(backend->registerUser(kTitle, atLimit, "123456")), kOk);
    EXPECT_EQ(codeOf(backend->registerUser(kTitle, "b@example.com", std::string(128, 'p'))), kOk);
    // Three two-byte letters and xyz make 6 characters in 9 bytes, enough where the three letters
    // alone were not. The two-letter ending .co passes too, while .c was refused above.
    EXPECT_EQ(codeOf(backend->registerUser(kTitle, "c@example.co", "\xC3\xA4\xC3\xA4\xC3\xA4xyz")),
              kOk);
}

TEST_F(SignInTest, EverySignInCallRefusesAnotherTitle) {
    registered("ann@example.com");
    const std::string other = "0F9A3";
    // The arguments would mostly be good under the right title. The reset code was never issued,
    // yet the answer must be UnknownTitle and not InvalidCode, so the title is checked first.
    const std::vector<std::function<ErrorCode()>> calls = {
        [&] { return codeOf(backend->loginWithCustomId(other, "device-1", true)); },
        [&] { return codeOf(backend->loginWithEmail(other, "ann@example.com", "secret-1")); },
        [&] { return codeOf(backend->registerUser(other, "bob@example.com", "secret-1")); },
        [&] { return codeOf(backend->sendAccountRecoveryEmail(other, "ann@example.com")); },
        [&] { return codeOf(backend->resetPassword(other, "AAAA-BBBB-CCCC", "secret-2")); },
        [&] { return codeOf(backend->loginWithCustomId("", "device-1", true)); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i](), ErrorCode::UnknownTitle) << "call " << i;
    // The first call asked for this account to be created; the wrong title must stop it before
    // anything is stored.
    EXPECT_FALSE(store->accountByCustomId("device-1"));
}

TEST_F(SignInTest, PasswordsAreStoredOnlyAsArgon2idHashes) {
    const Login login = registered("ann@example.com", "pa55word");
    const auto account = store->accountById(login.playerId);
    // Stops the test here if the account or its hash is absent, because the next lines dereference
    // both.
    ASSERT_TRUE(account && account->passwordHash);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(account->passwordHash->rfind("$argon2id$", 0), 0u) << *account->passwordHash;
    EXPECT_EQ(account->passwordHash->find("pa55word"), std::string::npos);
}

} // namespace
} // namespace backend_testing
