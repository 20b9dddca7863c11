/*
 * Checks the tokens the backend issues to a signed-in player for one application. The fixture
 * signs in a guest and fetches a token once, and the tests then change one thing at a time, such
 * as player, application, time, text or server secret, and expect verification to fail. A valid
 * token yields the player id, a refused one an empty optional.
 */
#include "tests/server/backend_fixture.h"

#include <regex>

namespace backend_testing {
namespace {

const std::string kAppId = "3f1c2b7a-9d4e-4c6b-8a15-2e7f90b4d6c3";

class RealtimeTokenTest : public BackendTest {
  protected:
    RealtimeTokenTest()
        : ann(guest("ann-device")),
          token(ok(backend->getRealtimeToken(ann.sessionTicket, kAppId))) {}

    bool accepted(const std::string& candidate) {
        return backend->verifyRealtimeToken(candidate, ann.playerId, kAppId).has_value();
    }

    // Must stay declared before token: members are initialised in this order, and fetching the
    // token needs the ticket in ann.
    Login ann;
    std::string token;
};

TEST_F(RealtimeTokenTest, AGenuineTokenNamesItsPlayer) {
    EXPECT_TRUE(std::regex_match(token, std::regex("[A-Za-z0-9_-]+\\.[A-Za-z0-9_-]+"))) << token;
    EXPECT_EQ(backend->verifyRealtimeToken(token, ann.playerId, kAppId), ann.playerId);
}

TEST_F(RealtimeTokenTest, ATokenIsForItsPlayerAndApplicationOnly) {
    const Login bob = guest("bob-device");
    EXPECT_FALSE(backend->verifyRealtimeToken(token, bob.playerId, kAppId));
    EXPECT_FALSE(backend->verifyRealtimeToken(token, "", kAppId));
    EXPECT_FALSE(backend->verifyRealtimeToken(token, ann.playerId, "chat-app"));
    EXPECT_FALSE(backend->verifyRealtimeToken(token, ann.playerId, ""));
}

TEST_F(RealtimeTokenTest, ATokenExpiresAfterItsLifetime) {
    advance(std::chrono::hours(24) - std::chrono::milliseconds(1));
    EXPECT_TRUE(accepted(token));
    // The clock now stands exactly 24 hours after issue, and the token is already refused; its
    // last valid moment is one millisecond earlier.
    advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(accepted(token));
}

TEST_F(RealtimeTokenTest, EveryAlteredCharacterIsNoticed) {
    for (std::size_t i = 0; i < token.size(); ++i) {
        std::string altered = token;
        // An A becomes B and anything else becomes A, so the character always changes.
        altered[i] = altered[i] == 'A' ? 'B' : 'A';
        EXPECT_FALSE(accepted(altered)) << "character " << i;
    }
    // Broken shapes must be refused without a crash: no parts, only one part, a stray dot, a
    // doubled token and a very long text without a dot.
    for (const std::string& other :
         {std::string(), std::string("."), token + ".", token.substr(0, token.find('.')),
          token.substr(token.find('.')), token + token, std::string(100000, 'A')})
        EXPECT_FALSE(accepted(other)) << other.substr(0, 40);
}

TEST_F(RealtimeTokenTest, AnotherServersTokenIsRefused) {
    Config otherConfig = config();
    otherConfig.secret = std::string(32, 't');
    // Shares the store, so the player is known here too and only the different secret can cause
    // the refusal.
    Backend other(*store, otherConfig);
    EXPECT_FALSE(other.verifyRealtimeToken(token, ann.playerId, kAppId));
}

TEST_F(RealtimeTokenTest, TheRequestNeedsASessionAndAnApplicationId) {
    EXPECT_EQ(codeOf(backend->getRealtimeToken("", kAppId)), ErrorCode::NotSignedIn);
    EXPECT_EQ(codeOf(backend->getRealtimeToken(ann.sessionTicket, "")), ErrorCode::InvalidRequest);
    EXPECT_EQ(codeOf(backend->getRealtimeToken(ann.sessionTicket, "a\nb")),
              ErrorCode::InvalidRequest);
    EXPECT_EQ(codeOf(backend->getRealtimeToken(ann.sessionTicket, std::string(65, 'a'))),
              ErrorCode::LimitExceeded);
    const std::string longest(64, 'a');
    const std::string forLongest = ok(backend->getRealtimeToken(ann.sessionTicket, longest));
    EXPECT_TRUE(backend->verifyRealtimeToken(forLongest, ann.playerId, longest));
}

} // namespace
} // namespace backend_testing
