#include "social_network/authorization_server.h"
#include "social_network/oauth_checks.h"
#include "tests/social_network/provider_fixture.h"

namespace social_network {
namespace {

constexpr const char* kRedirect = "http://127.0.0.1:51234/callback";
// RFC 7636 Appendix B.
constexpr const char* kVerifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
constexpr const char* kChallenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";
constexpr std::int64_t kNow = 1'000'000;

std::string basic(const std::string& id, const std::string& secret) {
    const std::string pair = id + ":" + secret;
    std::string encoded;
    static const char* const alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < pair.size(); i += 3) {
        const std::uint32_t n =
            (std::uint32_t(static_cast<unsigned char>(pair[i])) << 16) |
            (i + 1 < pair.size() ? static_cast<unsigned char>(pair[i + 1]) << 8 : 0) |
            (i + 2 < pair.size() ? static_cast<unsigned char>(pair[i + 2]) : 0);
        encoded += alphabet[(n >> 18) & 63];
        encoded += alphabet[(n >> 12) & 63];
        encoded += i + 1 < pair.size() ? alphabet[(n >> 6) & 63] : '=';
        encoded += i + 2 < pair.size() ? alphabet[n & 63] : '=';
    }
    return "Basic " + encoded;
}

forms::FormFields authorizeQuery() {
    return {{"response_type", "code"},         {"client_id", "game"},
            {"redirect_uri", kRedirect},       {"state", "st&ate"},
            {"scope", "email public_profile"}, {"code_challenge", kChallenge},
            {"code_challenge_method", "S256"}};
}

// The value of `name` in a redirect's query.
std::string redirectParameter(const std::string& redirect, const std::string& name) {
    const auto query = std::get<forms::FormFields>(
        forms::parseFormFields(redirect.substr(redirect.find('?') + 1)));
    const auto value = forms::field(query, name);
    return value ? std::string(*value) : std::string();
}

class AuthorizationServerTest : public ProviderFixture {
  protected:
    AuthorizationServerTest()
        : server_(store(), {"game", oauth::secretDigest("s3cret")}, GrantLifetimes{}),
          ada_(addPerson("ada")) {}

    // A code issued to ada for the standard request.
    std::string code() {
        const auto request = std::get<AuthorizeRequest>(server_.readAuthorize(authorizeQuery()));
        const std::string redirect = server_.approve(ada_, request, kNow);
        EXPECT_EQ(redirect.rfind(std::string(kRedirect) + "?", 0), 0u) << redirect;
        EXPECT_EQ(redirectParameter(redirect, "state"), "st&ate");
        return redirectParameter(redirect, "code");
    }

    forms::FormFields tokenForm(const std::string& code) {
        return {{"grant_type", "authorization_code"},
                {"code", code},
                {"redirect_uri", kRedirect},
                {"client_id", "game"},
                {"code_verifier", kVerifier}};
    }

    AuthorizationServer server_;
    std::int64_t ada_;
};

TEST(OAuthChecksTest, S256MatchesTheRfcExample) {
    EXPECT_EQ(oauth::s256Challenge(kVerifier), kChallenge);
    EXPECT_TRUE(oauth::isValidChallenge(kChallenge));
    EXPECT_FALSE(oauth::isValidVerifier(std::string(42, 'a')));
    EXPECT_TRUE(oauth::isValidVerifier(std::string(128, '~')));
    EXPECT_FALSE(oauth::isValidVerifier(std::string(129, 'a')));
    EXPECT_FALSE(oauth::isValidVerifier(std::string(43, '+')));
}

TEST(OAuthChecksTest, OnlyLoopbackRedirectsOnAnyPort) {
    for (const char* good : {"http://127.0.0.1:1/", "http://127.0.0.1:65535",
                             "http://[::1]:8080/cb/x", "http://127.0.0.1:5000/a%20b"})
        EXPECT_TRUE(oauth::isLoopbackRedirect(good)) << good;
    for (const char* bad :
         {"https://127.0.0.1:5000/", "http://localhost:5000/", "http://127.0.0.2:5000/",
          "http://127.0.0.1/", "http://127.0.0.1:0/", "http://127.0.0.1:65536/",
          "http://127.0.0.1:5000/?x=1", "http://127.0.0.1:5000/#f", "http://127.0.0.1:50a0/",
          "http://127.0.0.1:5000@evil.example/", "http://evil.example/http://127.0.0.1:1/"})
        EXPECT_FALSE(oauth::isLoopbackRedirect(bad)) << bad;
}

TEST(OAuthChecksTest, ScopesAreCheckedAndCanonical) {
    EXPECT_EQ(oauth::normaliseScopes(""), "public_profile");
    EXPECT_EQ(oauth::normaliseScopes("email  public_profile"), "public_profile email");
    EXPECT_EQ(oauth::normaliseScopes("public_profile friends"), std::nullopt);
    EXPECT_TRUE(oauth::hasScope("public_profile email", "email"));
    EXPECT_FALSE(oauth::hasScope("public_profile", "email"));
}

TEST_F(AuthorizationServerTest, TheWholeFlowIssuesATokenThatIntrospects) {
    const auto answer = server_.exchange(tokenForm(code()), "", kNow + 1000);
    ASSERT_EQ(answer.status, 200) << answer.body.dump();
    EXPECT_EQ(answer.body["token_type"], "Bearer");
    EXPECT_EQ(answer.body["scope"], "public_profile email");
    const std::string token = answer.body["access_token"];

    const auto introspection =
        server_.introspect({{"token", token}}, basic("game", "s3cret"), kNow + 2000);
    ASSERT_EQ(introspection.status, 200);
    EXPECT_EQ(introspection.body["active"], true);
    EXPECT_EQ(introspection.body["sub"], std::to_string(ada_));
    EXPECT_EQ(introspection.body["client_id"], "game");
    EXPECT_EQ(introspection.body["scope"], "public_profile email");
    EXPECT_EQ(introspection.body["exp"], (kNow + 1000) / 1000 + 7200);

    const auto grant = server_.bearer("Bearer " + token, kNow + 2000);
    ASSERT_TRUE(grant);
    EXPECT_EQ(grant->person, ada_);
    // Expired, forged or malformed: no grant, and inactive to the introspecting backend.
    EXPECT_FALSE(server_.bearer("Bearer " + token, kNow + 1000 + 7200 * 1000));
    EXPECT_FALSE(server_.bearer("Bearer forged", kNow));
    EXPECT_FALSE(server_.bearer(token, kNow));
    for (const auto& [probe, at] :
         {std::pair{token, kNow + 1000 + 7200 * 1000}, std::pair{std::string("forged"), kNow}}) {
        const auto inactive = server_.introspect({{"token", probe}}, basic("game", "s3cret"), at);
        EXPECT_EQ(inactive.body, nlohmann::json({{"active", false}}));
    }
}

TEST_F(AuthorizationServerTest, TheTokenEndpointRefusesPerRfc6749) {
    struct Case {
        const char* what;
        std::function<void(forms::FormFields&, std::string&)> change;
        std::int64_t at;
        int status;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"a wrong verifier",
         [](forms::FormFields& f, std::string&) { f["code_verifier"] = std::string(43, 'x'); },
         kNow, 400, "invalid_grant"},
        {"another redirect",
         [](forms::FormFields& f, std::string&) {
             f["redirect_uri"] = "http://127.0.0.1:51235/callback";
         },
         kNow, 400, "invalid_grant"},
        {"an expired code", [](forms::FormFields&, std::string&) {}, kNow + 60'000, 400,
         "invalid_grant"},
        {"a forged code", [](forms::FormFields& f, std::string&) { f["code"] = "forged"; }, kNow,
         400, "invalid_grant"},
        {"no verifier", [](forms::FormFields& f, std::string&) { f.erase("code_verifier"); }, kNow,
         400, "invalid_request"},
        {"another grant type",
         [](forms::FormFields& f, std::string&) { f["grant_type"] = "password"; }, kNow, 400,
         "unsupported_grant_type"},
        {"an unknown client", [](forms::FormFields& f, std::string&) { f["client_id"] = "other"; },
         kNow, 401, "invalid_client"},
        {"a wrong secret",
         [](forms::FormFields&, std::string& auth) { auth = basic("game", "guess"); }, kNow, 401,
         "invalid_client"},
        {"a wrong secret in the form",
         [](forms::FormFields& f, std::string&) { f["client_secret"] = "x"; }, kNow, 401,
         "invalid_client"},
    };
    for (const Case& c : cases) {
        forms::FormFields form = tokenForm(code());
        std::string authorization;
        c.change(form, authorization);
        const auto answer = server_.exchange(form, authorization, c.at);
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_EQ(answer.body["error"], c.error) << c.what;
        EXPECT_FALSE(answer.body["error_description"].get<std::string>().empty()) << c.what;
    }
}

TEST_F(AuthorizationServerTest, ACodeServesOnceEvenAfterAFailedTry) {
    const std::string issued = code();
    forms::FormFields wrong = tokenForm(issued);
    wrong["code_verifier"] = std::string(43, 'x');
    EXPECT_EQ(server_.exchange(wrong, "", kNow).status, 400);
    EXPECT_EQ(server_.exchange(tokenForm(issued), "", kNow).body["error"], "invalid_grant");

    const std::string again = code();
    EXPECT_EQ(server_.exchange(tokenForm(again), basic("game", "s3cret"), kNow).status, 200);
    EXPECT_EQ(server_.exchange(tokenForm(again), "", kNow).body["error"], "invalid_grant");
}

TEST_F(AuthorizationServerTest, AuthorizeRequestsAreCheckedBeforeAnyRedirect) {
    // Unknown client or foreign redirect: the person is told, nothing goes anywhere.
    for (const auto& [name, value] :
         {std::pair{"client_id", "other"}, std::pair{"redirect_uri", "https://evil.example/"}}) {
        forms::FormFields query = authorizeQuery();
        query[name] = value;
        const auto refusal = std::get<AuthorizeRefusal>(server_.readAuthorize(query));
        EXPECT_FALSE(refusal.redirect) << name;
        EXPECT_FALSE(refusal.message.empty());
    }
    // Anything else goes back to the client with the error and the state.
    struct Case {
        const char* name;
        const char* value;
        const char* error;
    };
    for (const Case& c :
         {Case{"response_type", "token", "unsupported_response_type"},
          Case{"code_challenge_method", "plain", "invalid_request"},
          Case{"code_challenge", "short", "invalid_request"},
          Case{"scope", "friends", "invalid_scope"}, Case{"state", "", "invalid_request"}}) {
        forms::FormFields query = authorizeQuery();
        query[c.name] = c.value;
        const auto refusal = std::get<AuthorizeRefusal>(server_.readAuthorize(query));
        ASSERT_TRUE(refusal.redirect) << c.name;
        EXPECT_EQ(redirectParameter(*refusal.redirect, "error"), c.error) << c.name;
        // The state goes back whenever the client sent one.
        if (std::string(c.name) != "state") {
            EXPECT_EQ(redirectParameter(*refusal.redirect, "state"), "st&ate") << c.name;
        }
    }
    const auto request = std::get<AuthorizeRequest>(server_.readAuthorize(authorizeQuery()));
    const std::string declined = server_.decline(request);
    EXPECT_EQ(redirectParameter(declined, "error"), "access_denied");
    EXPECT_EQ(redirectParameter(declined, "state"), "st&ate");
}

TEST_F(AuthorizationServerTest, IntrospectionIsForTheClientWithItsSecret) {
    for (const std::string& authorization : {std::string(), basic("game", "wrong"),
                                             basic("other", "s3cret"), std::string("Basic !!")}) {
        const auto answer =
            server_.introspect({{"token", "x"}, {"client_id", "game"}}, authorization, kNow);
        EXPECT_EQ(answer.status, 401) << authorization;
        EXPECT_EQ(answer.body["error"], "invalid_client");
    }
    EXPECT_EQ(server_
                  .introspect({{"token", "x"}, {"client_id", "game"}, {"client_secret", "s3cret"}},
                              "", kNow)
                  .status,
              200);
}

} // namespace
} // namespace social_network
