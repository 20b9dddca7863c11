// The backend's token check against the real provider on loopback, plain and over TLS, and
// against stand-ins that misbehave; and the backend signing in with it.

#include "server/social/introspection_check.h"

#include "server/backend/backend.h"
#include "server/backend/sqlite_store.h"
#include "tests/platform/scripted_server.h"
#include "tests/platform/tls_setup.h"
#include "tests/social_check/provider_on_loopback.h"
#include "tests/support/temp_dir.h"
#include "transport/client_tls.h"

#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace social_check_tests {
namespace {

using namespace std::chrono_literals;
using social_check::IntrospectionCheck;
using social_check::IntrospectionSettings;
using Kind = backend::SocialTokenVerdict::Kind;

// The address has to parse: std::get throws if parseProviderUrl returns its other alternative,
// which fails the test at once. Without a TLS context the settings serve plain http only.
IntrospectionSettings settingsFor(const std::string& url,
                                  std::shared_ptr<transport::TlsContext> tls = {}) {
    IntrospectionSettings settings;
    settings.provider = std::get<social_check::ProviderUrl>(social_check::parseProviderUrl(url));
    settings.clientId = kClientId;
    settings.clientSecret = kClientSecret;
    settings.tls = std::move(tls);
    return settings;
}

// A verdict's kind and what it says, for messages.
std::string described(const backend::SocialTokenVerdict& verdict) {
    return std::to_string(static_cast<int>(verdict.kind)) + " " + verdict.socialId + " " +
           verdict.reason;
}

class IntrospectionCheckTest : public ::testing::Test {
  protected:
    IntrospectionCheck checkOf(IntrospectionSettings settings) {
        // The check has to judge expiry by the provider's clock, which starts at 1,700,000,000
        // seconds and moves only through advance(). With another clock the tokens' lifetimes would
        // mean nothing. The lambda keeps a pointer to the fixture, so a check must not outlive its
        // test.
        settings.nowSeconds = [this] { return provider.nowSeconds(); };
        return IntrospectionCheck(std::move(settings));
    }

    ProviderOnLoopback provider;
};

TEST_F(IntrospectionCheckTest, ALiveTokenNamesItsPersonAndEveryOtherIsRefusedWithItsReason) {
    const std::int64_t ann = provider.addPerson("ann");
    const std::string live = provider.mint(ann);
    const std::string shortLived = provider.mint(ann, kClientId, "public_profile", 60s);
    const std::string otherClient = provider.mint(ann, "another-game");
    const std::string emailOnly = provider.mint(ann, kClientId, "email");
    // One second past the 60 seconds of shortLived. The other tokens have the default two hours
    // and stay live, so each of them can be refused only for its own flaw.
    provider.advance(61s);
    IntrospectionCheck check = checkOf(settingsFor(provider.url()));

    const auto accepted = check.check(live);
    ASSERT_EQ(accepted.kind, Kind::Accepted) << described(accepted);
    EXPECT_EQ(accepted.socialId, std::to_string(ann));

    // The expired token is refused as "not active", the same as one that was never issued: the
    // provider already reports it so. The last two are live tokens at the provider, and it is the
    // check that turns them down, by client and by scope.
    const struct {
        const char* why;
        std::string token;
        const char* says;
    } refused[] = {
        {"expired", shortLived, "not active"},
        {"unknown", "never-issued-token", "not active"},
        {"a live token with one character changed", live.substr(0, live.size() - 1) + "#",
         "not active"},
        {"issued to another client", otherClient, "another client"},
        {"without public_profile", emailOnly, "public_profile"},
    };
    for (const auto& c : refused) {
        const auto verdict = check.check(c.token);
        EXPECT_EQ(verdict.kind, Kind::Refused) << c.why << ": " << described(verdict);
        EXPECT_NE(verdict.reason.find(c.says), std::string::npos)
            << c.why << ": " << verdict.reason;
        // A reason may end up in messages and logs, so it must not contain the token itself.
        EXPECT_EQ(verdict.reason.find(c.token), std::string::npos) << "the reason quotes it";
    }
}

TEST_F(IntrospectionCheckTest, AWrongSecretOrAProviderDownIsTheServersTroubleNotTheTokens) {
    const std::string live = provider.mint(provider.addPerson("ann"));
    IntrospectionSettings wrongSecret = settingsFor(provider.url());
    // The token is still live here; only the credentials the backend shows to the provider are
    // wrong. The verdict must not blame the token for that.
    wrongSecret.clientSecret = "not-the-secret";
    const auto refusedUs = checkOf(wrongSecret).check(live);
    EXPECT_EQ(refusedUs.kind, Kind::Unavailable) << described(refusedUs);
    EXPECT_NE(refusedUs.reason.find("client id or secret"), std::string::npos) << refusedUs.reason;

    // The address is taken while the server still runs, because url() asks the server for its
    // port.
    const std::string url = provider.url();
    provider.stop();
    const auto down = checkOf(settingsFor(url)).check(live);
    EXPECT_EQ(down.kind, Kind::Unavailable) << described(down);
    EXPECT_NE(down.reason.find("cannot connect"), std::string::npos) << down.reason;
}

TEST(IntrospectionCheck, AProviderThatMisbehavesGivesNoVerdictOnTheToken) {
    // The id alone is 70 * 1024 = 71680 digits, in an otherwise well-formed answer, so the size is
    // what the reason has to name.
    const std::string big = R"({"active":true,"sub":")" + std::string(70 * 1024, '1') + "\"}";
    // Each reply is sent as it stands, and the empty one means that nothing is sent. The redirect
    // has to end as "status 302", which shows that its Location was not tried. In the oversized
    // header case the body is only two bytes, so it is the 9000 characters of filler that go over
    // the limit.
    const struct {
        const char* why;
        std::string reply;
        const char* says;
    } cases[] = {
        {"silent", "", "no answer within 300 ms"},
        {"a failure inside", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n",
         "status 500"},
        {"a redirect, not followed",
         "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: 0\r\n\r\n",
         "status 302"},
        {"a page instead of JSON", "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n<html>",
         "not JSON"},
        {"an answer over the limit",
         "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(big.size()) + "\r\n\r\n" + big,
         "larger"},
        {"a header over the limit",
         "HTTP/1.1 200 OK\r\nX-Filler: " + std::string(9000, 'x') +
             "\r\nContent-Length: 2\r\n\r\n{}",
         "larger"},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", "no whole answer"},
    };
    for (const auto& c : cases) {
        platform_tests::ScriptedServer server(c.reply);
        IntrospectionSettings settings =
            settingsFor("http://127.0.0.1:" + std::to_string(server.port()));
        // Short, so that the silent server does not hold up the run; the number also appears in
        // the reason expected for that case.
        settings.timeLimit = 300ms;
        const auto started = std::chrono::steady_clock::now();
        const auto verdict = IntrospectionCheck(settings).check("some-token");
        EXPECT_EQ(verdict.kind, Kind::Unavailable) << c.why << ": " << described(verdict);
        EXPECT_NE(verdict.reason.find(c.says), std::string::npos)
            << c.why << ": " << verdict.reason;
        // The limit holds whatever the other end does (with room for a loaded machine).
        EXPECT_LT(std::chrono::steady_clock::now() - started, 3s) << c.why;
    }
}

TEST(IntrospectionCheck, OverTlsTheProvidersCertificateIsChecked) {
    ProviderOnLoopback provider(
        platform_tests::serverTls(platform_tests::testCertificates().good()));
    const std::string live = provider.mint(provider.addPerson("ann"));
    // Gives the check the provider's clock, as the fixture does elsewhere, and asks about the one
    // live token. The three calls below thus differ only in their TLS context.
    const auto withTime = [&](IntrospectionSettings settings) {
        settings.nowSeconds = [&] { return provider.nowSeconds(); };
        return IntrospectionCheck(std::move(settings)).check(live);
    };
    const auto trusted =
        withTime(settingsFor(provider.url(), platform_tests::trustingTestAuthority()));
    EXPECT_EQ(trusted.kind, Kind::Accepted) << described(trusted);

    // This context is made without the test authority, so the provider's certificate cannot be
    // verified. The token is never judged, and the verdict is Unavailable rather than Refused.
    auto systemOnly = transport::makeClientTls(std::nullopt);
    const auto untrusted = withTime(
        settingsFor(provider.url(), std::get<std::shared_ptr<transport::TlsContext>>(systemOnly)));
    EXPECT_EQ(untrusted.kind, Kind::Unavailable) << described(untrusted);
    EXPECT_NE(untrusted.reason.find("certificate"), std::string::npos) << untrusted.reason;

    // An https address with no TLS context must give a verdict that says so, not fall back to
    // plain text.
    const auto noTls = withTime(settingsFor(provider.url()));
    EXPECT_EQ(noTls.kind, Kind::Unavailable) << described(noTls);
    EXPECT_NE(noTls.reason.find("https"), std::string::npos) << noTls.reason;
}

TEST_F(IntrospectionCheckTest, TheBackendSignsInWithWhatTheProviderSays) {
    // Declared before the store, so the folder is removed only after the backend and the store
    // that use it are gone.
    testing_support::TempDir dir;
    backend::SqliteStore store(dir.path() / "backend.sqlite3", nullptr);
    backend::Config config;
    config.titleId = "4A7E1";
    config.outboxDir = dir.path() / "outbox";
    config.secret = std::string(32, 's');
    config.fastPasswordHashing = true;
    IntrospectionSettings settings = settingsFor(provider.url());
    settings.nowSeconds = [this] { return provider.nowSeconds(); };
    config.socialTokenCheck = std::make_shared<IntrospectionCheck>(settings);
    backend::Backend backend(store, config);

    const std::int64_t ann = provider.addPerson("ann");
    const auto first = backend.loginWithSocialToken("4A7E1", provider.mint(ann), true);
    ASSERT_TRUE(std::holds_alternative<backend::Login>(first));
    EXPECT_TRUE(std::get<backend::Login>(first).newlyCreated);
    // A second token of the same person, this time without leave to create an account. Getting the
    // same player id shows that the account is bound to the person's id and not to the token that
    // first opened it.
    const auto again = backend.loginWithSocialToken("4A7E1", provider.mint(ann), false);
    ASSERT_TRUE(std::holds_alternative<backend::Login>(again));
    EXPECT_EQ(std::get<backend::Login>(again).playerId, std::get<backend::Login>(first).playerId);

    // Leave to create an account does not help a token the provider does not know: a Refused
    // verdict becomes InvalidSocialToken.
    const auto forged = backend.loginWithSocialToken("4A7E1", "forged-token", true);
    ASSERT_TRUE(std::holds_alternative<backend::Error>(forged));
    EXPECT_EQ(std::get<backend::Error>(forged).code, backend::ErrorCode::InvalidSocialToken);

    provider.stop();
    // Minting still works after stop(), since it writes straight to the store. The token is
    // therefore good, and the only trouble is that nobody answers, which has to reach the caller
    // as Unavailable and not as InvalidSocialToken.
    const auto down = backend.loginWithSocialToken("4A7E1", provider.mint(ann), true);
    ASSERT_TRUE(std::holds_alternative<backend::Error>(down));
    EXPECT_EQ(std::get<backend::Error>(down).code, backend::ErrorCode::Unavailable);
}

} // namespace
} // namespace social_check_tests
