#include "social_network/people.h"
#include "tests/social_network/provider_fixture.h"

namespace social_network {
namespace {

class PeopleTest : public ProviderFixture {
  protected:
    static PeopleLimits limits() {
        PeopleLimits limits;
        limits.fastHashing = true;
        limits.perAccountAndAddress = {3, std::chrono::minutes(15)};
        limits.perAddress = {5, std::chrono::minutes(15)};
        limits.signUpsPerAddress = {2, std::chrono::hours(1)};
        return limits;
    }
    People people_{store(), limits()};
};

TEST_F(PeopleTest, SignUpChecksWhatIsWrittenAndSaysWhatToDo) {
    struct Case {
        const char* name;
        const char* email;
        const char* password;
        const char* says;
    };
    for (const Case& c : {Case{"", "a@example.org", "password1", "name of 1 to 64"},
                          Case{"tab\there", "a@example.org", "password1", "control characters"},
                          Case{"Ada", "not-an-address", "password1", "e-mail address"},
                          Case{"Ada", "a@example.org", "short", "8 to 128"}}) {
        const auto refused = people_.signUp(c.name, c.email, c.password, "", 1);
        ASSERT_TRUE(std::holds_alternative<std::string>(refused)) << c.says;
        EXPECT_NE(std::get<std::string>(refused).find(c.says), std::string::npos)
            << std::get<std::string>(refused);
    }
    ASSERT_TRUE(std::holds_alternative<std::int64_t>(
        people_.signUp("Ada", "ada@example.org", "password1", "", 1)));
    const auto again = people_.signUp("Ada", "ada@example.org", "password1", "", 1);
    EXPECT_NE(std::get<std::string>(again).find("already signed up"), std::string::npos);
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(
        people_.logIn("ada@example.org", "password1", "10.0.0.1", 1)));
}

TEST_F(PeopleTest, SignUpsAreLimitedPerAddress) {
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(
        people_.signUp("A", "a@example.org", "password1", "10.0.0.1", 1)));
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(
        people_.signUp("B", "b@example.org", "password1", "10.0.0.1", 1)));
    const auto third = people_.signUp("C", "c@example.org", "password1", "10.0.0.1", 1);
    EXPECT_NE(std::get<std::string>(third).find("Too many new accounts"), std::string::npos);
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(
        people_.signUp("C", "c@example.org", "password1", "10.0.0.2", 1)));
}

TEST_F(PeopleTest, FailedLogInsAreLimitedPerAccountAndAddress) {
    people_.signUp("Ada", "ada@example.org", "password1", "", 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::get<std::string>(people_.logIn("ada@example.org", "wrong", "10.0.0.1", 2)),
                  "The e-mail address or the password is wrong.");
    const auto limited = people_.logIn("ada@example.org", "password1", "10.0.0.1", 3);
    EXPECT_NE(std::get<std::string>(limited).find("Too many failed log-ins"), std::string::npos);
    // The owner elsewhere is not locked out, and the window passes.
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(
        people_.logIn("ada@example.org", "password1", "10.0.0.2", 3)));
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(
        people_.logIn("ada@example.org", "password1", "10.0.0.1", 3 + 15 * 60 * 1000)));
    // Past the address's own limit, every account from it waits.
    for (int i = 0; i < 5; ++i)
        people_.logIn("nobody" + std::to_string(i) + "@example.org", "x", "10.0.0.3", 4);
    EXPECT_NE(std::get<std::string>(people_.logIn("ada@example.org", "password1", "10.0.0.3", 5))
                  .find("Too many"),
              std::string::npos);
}

TEST_F(PeopleTest, SessionsAreKeptAsDigestsAndEnd) {
    const std::int64_t ada =
        std::get<std::int64_t>(people_.signUp("Ada", "ada@example.org", "password1", "", 1));
    const OpenedSession opened = people_.openSession(ada, 1);
    const auto session = people_.session(opened.cookie, 2);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->person, ada);
    EXPECT_EQ(session->csrf, opened.csrf);
    EXPECT_FALSE(people_.session(opened.cookie, 1 + 7 * 24 * 3600 * 1000LL));
    EXPECT_FALSE(people_.session(opened.csrf, 2));
    people_.closeSession(opened.cookie);
    EXPECT_FALSE(people_.session(opened.cookie, 2));
}

} // namespace
} // namespace social_network
