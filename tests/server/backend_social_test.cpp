/*
 * Exercises sign-in and account linking with tokens that a social provider vouches for, using a
 * scripted provider whose answers each test sets through `social`. Tokens are granted an id,
 * presented to the backend, and the outcome is then read from the returned code, the store's
 * binding and the provider's check counter. That counter shows whether a call was refused before
 * or after the provider was asked. Two tests build a second backend on the same store, with a slow
 * provider or none.
 */
#include "tests/server/backend_fixture.h"

#include <latch>
#include <thread>

namespace backend_testing {
namespace {

using namespace std::chrono_literals;

// Sign-ins and links share this address unless a test gives another, which is what lets repeated
// refusals add up in the throttling test.
constexpr char kAddress[] = "192.0.2.1";

class SocialSignInTest : public BackendTest {
  protected:
    Result<Login> socialLogin(const std::string& token, bool create = true,
                              const std::string& address = kAddress) {
        return backend->loginWithSocialToken(kTitle, token, create, address);
    }
    Result<Done> link(const Login& login, const std::string& token, bool force = true) {
        return backend->linkSocialToken(login.sessionTicket, token, force, kAddress);
    }
    // The social id the store binds to `playerId`, or "<none>".
    std::string socialIdOf(const std::string& playerId) {
        const auto account = store->accountById(playerId);
        return account && account->socialId ? *account->socialId : "<none>";
    }
};

TEST_F(SocialSignInTest, ALoginMakesItsAccountOnceThenEveryTokenOfThatPersonFindsIt) {
    social->grant("token-a1", "1001");
    social->grant("token-a2", "1001");
    social->grant("token-b", "1002");

    const Login first = ok(socialLogin("token-a1"));
    EXPECT_TRUE(first.newlyCreated);
    EXPECT_EQ(socialIdOf(first.playerId), "1001");
    EXPECT_EQ(codeOf(backend->getUserData(first.sessionTicket, first.playerId)), kOk);

    // A later token of the same person, and after a restart.
    open();
    // `open()` has replaced the backend, so finding the same player through a different token
    // relies on the stored id, not on the token or on memory.
    const Login again = ok(socialLogin("token-a2"));
    EXPECT_FALSE(again.newlyCreated);
    EXPECT_EQ(again.playerId, first.playerId);
    EXPECT_NE(again.sessionTicket, first.sessionTicket);

    EXPECT_NE(ok(socialLogin("token-b")).playerId, first.playerId);
}

TEST_F(SocialSignInTest, WithoutCreationOnlyABoundLoginSignsIn) {
    social->grant("token-a", "1001");
    EXPECT_EQ(codeOf(socialLogin("token-a", false)), ErrorCode::AccountNotFound);
    // The failed lookup must not leave an account behind, or the next call would find one instead
    // of making it.
    EXPECT_FALSE(store->accountBySocialId("1001"));
    const Login made = ok(socialLogin("token-a", true));
    EXPECT_EQ(ok(socialLogin("token-a", false)).playerId, made.playerId);
}

TEST_F(SocialSignInTest, OnlyTheProvidersWordCountsAndABadTokenIsNotEvenAsked) {
    social->grant("live", "1001");
    social->grant("expired", "1002");
    social->revoke("expired");
    // The provider accepts this token, but the id it names has spaces and a semicolon, so the
    // answer is Unavailable and not a bad token.
    social->grant("odd-id", "10 01; DROP");
    struct Case {
        std::string why;
        std::string token;
        ErrorCode expected;
        bool asked; // whether the provider hears of it
    };
    // The first three rows reach the provider; the other five fail on the token's form alone.
    // Length has its own code: 2049 characters give LimitExceeded, not InvalidRequest.
    const Case cases[] = {
        {"unknown or forged", "forged", ErrorCode::InvalidSocialToken, true},
        {"expired or withdrawn", "expired", ErrorCode::InvalidSocialToken, true},
        {"the provider names an id we do not bind", "odd-id", ErrorCode::Unavailable, true},
        {"empty", "", ErrorCode::InvalidRequest, false},
        {"a space inside", "li ve", ErrorCode::InvalidRequest, false},
        {"a line break", "live\n", ErrorCode::InvalidRequest, false},
        {"not ASCII", "liv\xC3\xA9", ErrorCode::InvalidRequest, false},
        {"too long", std::string(2049, 'x'), ErrorCode::LimitExceeded, false},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, so the difference counts only that case's check.
        const int before = social->checks();
        EXPECT_EQ(codeOf(socialLogin(c.token)), c.expected) << c.why;
        EXPECT_EQ(social->checks() - before, c.asked ? 1 : 0) << c.why;
    }
    EXPECT_FALSE(store->accountBySocialId("1002"));

    // A token the provider stops vouching for signs in no more.
    const Login live = ok(socialLogin("live"));
    social->revoke("live");
    EXPECT_EQ(codeOf(socialLogin("live")), ErrorCode::InvalidSocialToken);
    // Granted again, so that only `refuseAll` can be the cause of the two refusals that follow.
    social->grant("live", "1001");
    social->refuseAll(true);
    EXPECT_EQ(codeOf(socialLogin("live")), ErrorCode::InvalidSocialToken);
    EXPECT_EQ(codeOf(link(live, "live")), ErrorCode::InvalidSocialToken);
    social->refuseAll(false);
    // The token is good again here, which leaves the title as the only thing wrong.
    EXPECT_EQ(codeOf(backend->loginWithSocialToken("0F9A3", "live", true)),
              ErrorCode::UnknownTitle);
}

TEST_F(SocialSignInTest, AnUnreachableProviderChangesNothingAndSaysWhy) {
    social->grant("live", "1001");
    social->setUnreachable(true);
    const auto refused = socialLogin("live");
    ASSERT_EQ(codeOf(refused), ErrorCode::Unavailable);
    EXPECT_NE(std::get<Error>(refused).message.find("social network"), std::string::npos);
    // Guest sign-in does not ask the provider and so works during the outage.
    const Login guestLogin = guest("device-1");
    EXPECT_EQ(codeOf(link(guestLogin, "live")), ErrorCode::Unavailable);
    EXPECT_EQ(socialIdOf(guestLogin.playerId), "<none>");
    EXPECT_FALSE(store->accountBySocialId("1001"));
    // The log says what happened, without the token.
    std::lock_guard lock(logMutex);
    // Without this an empty log would pass the loop below unchecked. The loop matches plain
    // substrings, so a log line with a word such as "delivered" would fail it too.
    ASSERT_FALSE(logLines.empty());
    for (const std::string& line : logLines)
        EXPECT_EQ(line.find("live"), std::string::npos) << line;
}

TEST_F(SocialSignInTest, ALinkedGuestSignsInWithTheSocialNetworkToTheSameAccount) {
    social->grant("token-a", "1001");
    const Login guestLogin = guest("device-1");
    // Stored before linking, so that reading it back through the social login proves it is the
    // same account and not a fresh one.
    ASSERT_EQ(codeOf(backend->updateUserData(guestLogin.sessionTicket, {{"Coins", "7300"}}, true)),
              kOk);
    EXPECT_EQ(codeOf(link(guestLogin, "token-a", false)), kOk);
    // Linking again what is linked already is fine, forced or not.
    EXPECT_EQ(codeOf(link(guestLogin, "token-a", false)), kOk);
    EXPECT_EQ(codeOf(link(guestLogin, "token-a", true)), kOk);

    // Creation is off, so success can only come from the link.
    const Login social = ok(socialLogin("token-a", false));
    EXPECT_EQ(social.playerId, guestLogin.playerId);
    EXPECT_FALSE(social.newlyCreated);
    const PlayerData data = ok(backend->getUserData(social.sessionTicket, social.playerId));
    EXPECT_EQ(data.at("Coins").value, "7300");
    // The device still reaches it too.
    EXPECT_EQ(guest("device-1").playerId, guestLogin.playerId);
}

TEST_F(SocialSignInTest, ForcingMovesALoginFromAnotherAccountWhichKeepsTheRest) {
    social->grant("token-a", "1001");
    const Login owner = ok(socialLogin("token-a"));
    ASSERT_EQ(codeOf(backend->updateUserData(owner.sessionTicket, {{"Coins", "20000"}}, true)),
              kOk);
    const Login guestLogin = guest("device-1");

    // Unforced, the conflict must leave both accounts as they were; the next checks look at each
    // side.
    const auto refused = link(guestLogin, "token-a", false);
    EXPECT_EQ(codeOf(refused), ErrorCode::SocialLinkConflict);
    EXPECT_EQ(socialIdOf(owner.playerId), "1001");
    EXPECT_EQ(socialIdOf(guestLogin.playerId), "<none>");

    // Forcing moves the id in full: the guest gains 1001 and the former owner ends with none, so
    // one id never points to two accounts.
    EXPECT_EQ(codeOf(link(guestLogin, "token-a", true)), kOk);
    EXPECT_EQ(socialIdOf(guestLogin.playerId), "1001");
    EXPECT_EQ(socialIdOf(owner.playerId), "<none>");
    EXPECT_EQ(ok(socialLogin("token-a", false)).playerId, guestLogin.playerId);
    // The account it left keeps its session and its data.
    const PlayerData data = ok(backend->getUserData(owner.sessionTicket, owner.playerId));
    EXPECT_EQ(data.at("Coins").value, "20000");
}

TEST_F(SocialSignInTest, AnAccountHoldsOneLoginAndGivesItUpOnlyWhenForced) {
    social->grant("token-a", "1001");
    social->grant("token-b", "1002");
    const Login guestLogin = guest("device-1");
    ASSERT_EQ(codeOf(link(guestLogin, "token-a")), kOk);

    // The conflict here is on the account's side: nobody holds 1002, but the guest already has
    // 1001.
    EXPECT_EQ(codeOf(link(guestLogin, "token-b", false)), ErrorCode::SocialLinkConflict);
    EXPECT_EQ(socialIdOf(guestLogin.playerId), "1001");

    // Replaces the binding instead of adding one, so 1001 is freed and no longer finds an account.
    EXPECT_EQ(codeOf(link(guestLogin, "token-b", true)), kOk);
    EXPECT_EQ(socialIdOf(guestLogin.playerId), "1002");
    // The login it gave up belongs to nobody now.
    EXPECT_EQ(codeOf(socialLogin("token-a", false)), ErrorCode::AccountNotFound);
}

TEST_F(SocialSignInTest, LinkingNeedsASessionBeforeTheProviderIsAsked) {
    social->grant("token-a", "1001");
    // A well-formed login that no backend issued: a made-up player id and a 64-character ticket.
    const Login forged{"0123456789ABCDEF", false, std::string(64, 'a')};
    EXPECT_EQ(codeOf(link(forged, "token-a")), ErrorCode::NotSignedIn);
    const Login guestLogin = guest("device-1");
    // A session is over once 24 hours have passed, so a ticket that was real is refused like the
    // forged one.
    advance(24h);
    EXPECT_EQ(codeOf(link(guestLogin, "token-a")), ErrorCode::NotSignedIn);
    // The token was valid all along; a count of zero shows that the session is checked first.
    EXPECT_EQ(social->checks(), 0);
}

TEST_F(SocialSignInTest, RefusedTokensAreThrottledPerAddressLikeWrongPasswords) {
    // Both loops run 25 times, past the 20 refusals that close an address, so counting either kind
    // of answer would show up as TooManyAttempts.
    social->grant("live", "1001");
    // Successes and an unreachable provider count as no attempt.
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(codeOf(socialLogin("live")), kOk) << i;
    social->setUnreachable(true);
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(codeOf(socialLogin("live")), ErrorCode::Unavailable) << i;
    social->setUnreachable(false);

    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(codeOf(socialLogin("forged-" + std::to_string(i))), ErrorCode::InvalidSocialToken)
            << i;
    // Snapshot after the 20 refusals. The next attempt carries a good token and must still be
    // turned away without raising this count.
    const int asked = social->checks();
    const auto waiting = socialLogin("live");
    ASSERT_EQ(codeOf(waiting), ErrorCode::TooManyAttempts);
    EXPECT_NE(std::get<Error>(waiting).message.find("Wait 15 minutes"), std::string::npos)
        << std::get<Error>(waiting).message;
    EXPECT_EQ(social->checks(), asked) << "a throttled attempt still reached the provider";
    // Wrong passwords share the count; other addresses and the game's own process do not.
    registered("ann@example.com");
    EXPECT_EQ(codeOf(backend->loginWithEmail(kTitle, "ann@example.com", "secret-1", kAddress)),
              ErrorCode::TooManyAttempts);
    EXPECT_EQ(codeOf(socialLogin("live", true, "198.51.100.7")), kOk);
    EXPECT_EQ(codeOf(socialLogin("live", true, "")), kOk);
    // The whole wait named in the message has passed, so the address may try again.
    advance(15min);
    EXPECT_EQ(codeOf(socialLogin("live")), kOk);
}

// Tokens 0 to 10 map to ids 1000 to 1010. The first ten use up the address's allowance of new
// accounts, so token-10 is refused and id 1010 stays unbound, while token-3 already has an account
// and passes.
TEST_F(SocialSignInTest, NewAccountsFromOneAddressAreLimitedButKnownLoginsSignIn) {
    for (int i = 0; i < 11; ++i)
        social->grant("token-" + std::to_string(i), std::to_string(1000 + i));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(ok(socialLogin("token-" + std::to_string(i))).newlyCreated) << i;
    EXPECT_EQ(codeOf(socialLogin("token-10")), ErrorCode::TooManyAttempts);
    EXPECT_FALSE(store->accountBySocialId("1010"));
    EXPECT_EQ(codeOf(socialLogin("token-3")), kOk);
}

TEST_F(SocialSignInTest, SimultaneousFirstSignInsOfOneLoginMakeOneAccount) {
    social->grant("token-a", "1001");
    constexpr int kCallers = 4; // as many as the check pool takes at once
    // Sized up front so that each thread writes only its own slot; no lock is needed, and the
    // results are read after the joins.
    std::vector<Result<Login>> results(kCallers, Error{});
    std::latch start(kCallers);
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i) {
        // `i` is captured by value because the loop changes it while the threads run.
        callers.emplace_back([&, i] {
            start.arrive_and_wait();
            // The empty address keeps the per-address limits out of this race.
            results[i] = socialLogin("token-a", true, "");
        });
    }
    for (std::thread& caller : callers)
        caller.join();
    int created = 0;
    std::string player;
    for (const Result<Login>& result : results) {
        // A caller may be turned away as Busy, which says nothing about accounts. If all of them
        // were, `created` would stay 0 and the last check would fail.
        if (codeOf(result) == ErrorCode::Busy)
            continue;
        const Login login = ok(result);
        created += login.newlyCreated ? 1 : 0;
        if (player.empty())
            player = login.playerId;
        EXPECT_EQ(login.playerId, player);
    }
    EXPECT_EQ(created, 1);
}

// A provider that answers only once the test lets it.
class HeldCheck : public SocialTokenCheck {
  public:
    // Signals that a check has begun, then blocks its thread until released. Each latch starts at
    // 1 and cannot be reset, so only one check may enter per object.
    SocialTokenVerdict check(const std::string&) override {
        entered.count_down();
        release.wait();
        return SocialTokenVerdict::accepted("1001");
    }
    std::latch entered{1};
    std::latch release{1};
};

TEST_F(SocialSignInTest, ASlowProviderHoldsNoMoreCallersThanTheCheckPoolTakes) {
    // Held by the test as well as the config, because the test needs the latches to steer the
    // check.
    auto held = std::make_shared<HeldCheck>();
    Config slow = config();
    slow.socialTokenCheck = held;
    // One thread and no queue: a single running check fills the pool.
    slow.socialCheckThreads = 1;
    slow.socialCheckQueue = 0;
    Backend backendWithSlowProvider(*store, slow);

    std::thread waiting([&] {
        EXPECT_EQ(codeOf(backendWithSlowProvider.loginWithSocialToken(kTitle, "a", true)), kOk);
    });
    // Waits until the first call occupies the only thread; without this the second call could get
    // there first and block on the latch.
    held->entered.wait();
    const auto busy = backendWithSlowProvider.loginWithSocialToken(kTitle, "b", true);
    // EXPECT and not ASSERT: returning here would destroy a thread not yet joined, which ends the
    // whole program.
    EXPECT_EQ(codeOf(busy), ErrorCode::Busy);
    // Must come before the join, since the waiting thread cannot finish until the provider
    // answers.
    held->release.count_down();
    waiting.join();
}

TEST_F(SocialSignInTest, AServerWithoutASocialNetworkSaysSo) {
    Config without = config();
    // A null check is how the config says that no social network is offered.
    without.socialTokenCheck.reset();
    Backend plain(*store, without);
    const Login guestLogin = ok(plain.loginWithCustomId(kTitle, "device-1", true));
    const auto refused = plain.loginWithSocialToken(kTitle, "token-a", true);
    ASSERT_EQ(codeOf(refused), ErrorCode::SocialSignInNotOffered);
    EXPECT_NE(std::get<Error>(refused).message.find("guest"), std::string::npos);
    // The session is valid, so the refusal is about the missing provider and not about signing in.
    EXPECT_EQ(codeOf(plain.linkSocialToken(guestLogin.sessionTicket, "token-a", true)),
              ErrorCode::SocialSignInNotOffered);
}

} // namespace
} // namespace backend_testing
