#include "tests/server/backend_fixture.h"
#include "wire/email_rule.h"

namespace backend_testing {
namespace {

using namespace std::string_literals;

using EmailTest = BackendTest;

// The registration window and the backend ask the same rule: an address one takes, the other
// takes too, and an address one refuses, the other refuses.
TEST_F(EmailTest, RegistrationTakesExactlyTheAddressesTheGameTakes) {
    const struct {
        std::string address;
        const char* why;
    } cases[] = {
        {R"("john doe"@example.com)", "quoted, with a blank"},
        {R"("a\"b"@example.com)", "quoted, with an escaped quote"},
        {R"("Upper@Case.."@example.com)", "quoted text takes any character"},
        {"a@[192.168.0.1]", "address literal"},
        {"joséa@example.com", "non-ASCII letter inside"},
        {"Ann@example.com", "upper-case first character"},
        {"ann@Example.com", "upper-case first character of a label"},
        {"ann@example.Com", "upper case in the last label"},
        {"-ann@example.com", "symbol first"},
        {"élodie@example.com", "non-ASCII letter first"},
        {"a€b@example.com", "currency symbol"},
        {R"(""@example.com)", "empty quoted text"},
    };
    for (const auto& c : cases) {
        const ErrorCode expected = isValidEmailAddress(c.address) ? kOk : ErrorCode::InvalidEmail;
        EXPECT_EQ(codeOf(backend->registerUser(kTitle, c.address, "secret-1")), expected)
            << c.address << ": " << c.why;
    }
}

// Unicode full case folding, composed: an address names one account however its letters are
// written.
TEST_F(EmailTest, AnAddressIsFoundInAnyLetterCaseOfAnyScript) {
    const struct {
        std::string registeredAs;
        std::vector<std::string> alsoTyped;
    } cases[] = {
        // Composed capital, all capitals, and e followed by a combining acute accent.
        {"xélodie1@example.com",
         {"xÉlodie1@example.com", "XÉLODIE1@EXAMPLE.COM", "xe\u0301lodie1@example.com"}},
        {"xσοφία1@example.com", {"XΣΟΦΊΑ1@example.com"}},
        {"xдруг1@example.com", {"xДРУГ1@example.com"}},
        {R"("John Doe"@example.com)", {R"("JOHN DOE"@EXAMPLE.COM)", R"("john doe"@example.com)"}},
    };
    for (const auto& c : cases) {
        const Login first = registered(c.registeredAs);
        for (const std::string& typed : c.alsoTyped) {
            EXPECT_EQ(ok(backend->loginWithEmail(kTitle, typed, "secret-1")).playerId,
                      first.playerId)
                << typed;
            // Where the rule takes the other writing, it is the same address, already taken.
            if (isValidEmailAddress(typed)) {
                EXPECT_EQ(codeOf(backend->registerUser(kTitle, typed, "secret-2")),
                          ErrorCode::EmailTaken)
                    << typed;
            }
        }
        // The mail goes to the address as it was registered.
        EXPECT_EQ(store->accountById(first.playerId)->email, c.registeredAs);
    }
}

// A control character inside quotes is no address: a NUL once made two such addresses one
// for the store, and the second registration failed inside.
TEST_F(EmailTest, RegistrationRefusesControlCharactersInsideQuotes) {
    for (const std::string& address :
         {"\"a \x01\0b\"@example.com"s, "\"a \x01\0c\"@example.com"s, "\"tab\there\"@example.com"s})
        EXPECT_EQ(codeOf(backend->registerUser(kTitle, address, "secret-1")),
                  ErrorCode::InvalidEmail)
            << address;
}

TEST_F(EmailTest, SignInTakesAnyLineAndFindsNoAccountForWhatCannotBeOne) {
    registered("ann@example.com");
    for (const char* typed : {"ann", "ANN@", "\"ann\"@example.com"})
        EXPECT_EQ(codeOf(backend->loginWithEmail(kTitle, typed, "secret-1")),
                  ErrorCode::InvalidCredentials)
            << typed;
    for (const char* typed : {"", "ann@example.com\n", "ann\xFF@example.com"})
        EXPECT_EQ(codeOf(backend->loginWithEmail(kTitle, typed, "secret-1")),
                  ErrorCode::InvalidEmail)
            << typed;
}

} // namespace
} // namespace backend_testing
