// The real ludo-social over loopback, driven as a browser and as the game and the player
// backend drive it.
#include "server/process/server_process.h"
#include "social_network/oauth_checks.h"
#include "tests/platform/raw_http.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_certificates.h"
#include "transport/client_tls.h"
#include "wire/form_fields.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <regex>

namespace social_network {
namespace {

using platform_tests::RawConnection;
using platform_tests::RawReply;

constexpr const char* kRedirect = "http://127.0.0.1:40404/done";
constexpr const char* kVerifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
constexpr const char* kChallenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";
// "ludo-zorvi:game-secret" in base64.
constexpr const char* kBackendAuthorization = "Basic bHVkby16b3J2aTpnYW1lLXNlY3JldA==";

// The value of `name=` in a Set-Cookie header or a page's hidden field.
std::string cookieValue(const RawReply& reply, const std::string& name) {
    const std::string header = reply.header("Set-Cookie");
    if (header.rfind(name + "=", 0) != 0)
        return "";
    return header.substr(name.size() + 1, header.find(';') - name.size() - 1);
}

std::string hiddenCsrf(const std::string& page) {
    std::smatch match;
    if (!std::regex_search(page, match, std::regex("name=\"csrf\" value=\"([^\"]+)\"")))
        return "";
    return match[1];
}

std::string locationParameter(const RawReply& reply, const std::string& name) {
    const std::string location = reply.header("Location");
    const auto query = std::get<forms::FormFields>(
        forms::parseFormFields(location.substr(location.find('?') + 1)));
    return std::string(forms::field(query, name).value_or(""));
}

class SocialProcessTest : public testing::Test {
  protected:
    SocialProcessTest() {
        std::ofstream(folder_.path() / "secret") << "game-secret\n";
        start();
    }

    void start() {
        process_.reset();
        process_ = std::make_unique<ServerProcess>(
            LUDO_SOCIAL_BINARY,
            std::vector<std::string>{"--listen", "127.0.0.1:0", "--data",
                                     (folder_.path() / "data").string(), "--demo",
                                     "--client-secret-file", (folder_.path() / "secret").string()},
            folder_.path() / "social.log");
    }

    RawReply call(const std::string& method, const std::string& target,
                  const std::string& headers = "", const std::string& body = "") {
        RawConnection connection(process_->port());
        std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                              "Connection: close\r\n" + headers;
        if (method == "POST")
            request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\n";
        connection.send(request + "\r\n" + body);
        return connection.receive();
    }

    // A browser session of `email`: its cookie header and its CSRF token.
    struct Browser {
        std::string cookie;
        std::string csrf;
    };
    Browser logIn(const std::string& email, const std::string& password = "demo-password") {
        const RawReply page = call("GET", "/login");
        const std::string preCsrf = cookieValue(page, "ls_csrf");
        const RawReply done = call("POST", "/login", "Cookie: ls_csrf=" + preCsrf + "\r\n",
                                   "csrf=" + preCsrf + "&email=" + forms::formEncode(email) +
                                       "&password=" + password);
        EXPECT_EQ(done.status, 303u) << done.body;
        const std::string cookie = "Cookie: ls_session=" + cookieValue(done, "ls_session") + "\r\n";
        return {cookie, hiddenCsrf(call("GET", "/", cookie).body)};
    }

    std::string authorizeQuery(const std::string& scope = "public_profile email") {
        return "/oauth/authorize?response_type=code&client_id=ludo-zorvi&redirect_uri=" +
               forms::formEncode(kRedirect) + "&state=xyz&scope=" + forms::formEncode(scope) +
               "&code_challenge=" + kChallenge + "&code_challenge_method=S256";
    }

    // The whole sign-in of the game for a logged-in browser: consent, code, token.
    std::string gameToken(const Browser& browser) {
        const RawReply consent = call("GET", authorizeQuery(), browser.cookie);
        EXPECT_EQ(consent.status, 200u);
        EXPECT_NE(consent.body.find("public_profile"), std::string::npos);
        EXPECT_NE(consent.body.find("(email)"), std::string::npos);
        const RawReply allowed = call("POST", "/oauth/authorize", browser.cookie,
                                      authorizeQuery().substr(authorizeQuery().find('?') + 1) +
                                          "&csrf=" + browser.csrf + "&decision=allow");
        EXPECT_EQ(allowed.status, 303u) << allowed.body;
        EXPECT_EQ(allowed.header("Location").rfind(std::string(kRedirect) + "?", 0), 0u);
        EXPECT_EQ(locationParameter(allowed, "state"), "xyz");
        const RawReply token = call("POST", "/oauth/token", "",
                                    "grant_type=authorization_code&client_id=ludo-zorvi&code=" +
                                        locationParameter(allowed, "code") +
                                        "&redirect_uri=" + forms::formEncode(kRedirect) +
                                        "&code_verifier=" + kVerifier);
        EXPECT_EQ(token.status, 200u) << token.body;
        return nlohmann::json::parse(token.body).value("access_token", "");
    }

    nlohmann::json graph(const std::string& token, const std::string& method,
                         const std::string& target, const std::string& body = "") {
        const RawReply reply =
            call(method, target, "Authorization: Bearer " + token + "\r\n", body);
        EXPECT_EQ(reply.header("Content-Type"), "application/json") << target;
        return nlohmann::json::parse(reply.body);
    }

    testing_support::TempDir folder_;
    std::unique_ptr<ServerProcess> process_;
};

TEST_F(SocialProcessTest, SignUpNeedsItsCsrfTokenAndPagesEscapeWhatPeopleWrite) {
    const RawReply page = call("GET", "/signup");
    const std::string csrf = cookieValue(page, "ls_csrf");
    ASSERT_FALSE(csrf.empty());
    EXPECT_EQ(hiddenCsrf(page.body), csrf);
    EXPECT_NE(page.header("Set-Cookie").find("HttpOnly; SameSite=Lax"), std::string::npos);
    const std::string form = "name=%3Cscript%3Ex%3C%2Fscript%3E&email=eve%40example.org"
                             "&password=long-enough";
    // Without the token, or with another one: refused, nobody signed up.
    EXPECT_EQ(call("POST", "/signup", "", "csrf=" + csrf + "&" + form).status, 403u);
    EXPECT_EQ(call("POST", "/signup", "Cookie: ls_csrf=" + csrf + "\r\n",
                   "csrf=" + std::string(43, 'x') + "&" + form)
                  .status,
              403u);
    const RawReply weak = call("POST", "/signup", "Cookie: ls_csrf=" + csrf + "\r\n",
                               "csrf=" + csrf + "&name=Eve&email=eve%40example.org&password=short");
    EXPECT_EQ(weak.status, 400u);
    EXPECT_NE(weak.body.find("8 to 128 characters"), std::string::npos);

    const RawReply done =
        call("POST", "/signup", "Cookie: ls_csrf=" + csrf + "\r\n", "csrf=" + csrf + "&" + form);
    ASSERT_EQ(done.status, 303u) << done.body;
    const std::string session = cookieValue(done, "ls_session");
    ASSERT_FALSE(session.empty());
    EXPECT_NE(done.header("Set-Cookie").find("HttpOnly; SameSite=Lax"), std::string::npos);
    const RawReply home = call("GET", "/", "Cookie: ls_session=" + session + "\r\n");
    EXPECT_EQ(home.status, 200u);
    EXPECT_NE(home.body.find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos);
    EXPECT_EQ(home.body.find("<script>"), std::string::npos);
    // The same address again is refused; logged out, the home page sends to the log-in page.
    EXPECT_EQ(
        call("POST", "/signup", "Cookie: ls_csrf=" + csrf + "\r\n", "csrf=" + csrf + "&" + form)
            .status,
        400u);
    EXPECT_EQ(call("GET", "/").header("Location"), "/login");
}

TEST_F(SocialProcessTest, TheGameSignsInAndTheGraphAnswersInItsShapes) {
    const Browser ada = logIn("ada@example.org");
    const std::string token = gameToken(ada);
    ASSERT_FALSE(token.empty());

    const nlohmann::json me = graph(token, "GET", "/me?fields=name,email");
    EXPECT_EQ(me["name"], "Ada");
    EXPECT_EQ(me["email"], "ada@example.org");
    const nlohmann::json picture = graph(token, "GET", "/me?fields=picture.width(200).height(200)");
    const std::string url = picture["picture"]["data"]["url"];
    ASSERT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
    const RawReply png = call("GET", url.substr(url.find('/', 8)));
    EXPECT_EQ(png.status, 200u);
    EXPECT_EQ(png.header("Content-Type"), "image/png");
    EXPECT_EQ(png.body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    const nlohmann::json info = graph(token, "GET", "/oauth/userinfo");
    EXPECT_EQ(info["name"], "Ada");
    EXPECT_EQ(info["email"], "ada@example.org");
    EXPECT_EQ(info["picture"], url);

    const RawReply introspected =
        call("POST", "/oauth/introspect",
             std::string("Authorization: ") + kBackendAuthorization + "\r\n", "token=" + token);
    const nlohmann::json active = nlohmann::json::parse(introspected.body);
    EXPECT_EQ(active["active"], true);
    EXPECT_EQ(active["sub"], info["sub"]);
    EXPECT_EQ(active["client_id"], "ludo-zorvi");
    EXPECT_EQ(call("POST", "/oauth/introspect", "", "token=" + token).status, 401u);

    const nlohmann::json forged = graph("forged", "GET", "/me?fields=name");
    EXPECT_FALSE(forged["error"]["message"].get<std::string>().empty());
    const nlohmann::json badFields = graph(token, "GET", "/me?fields=name,,id");
    EXPECT_FALSE(badFields["error"]["message"].get<std::string>().empty());
}

TEST_F(SocialProcessTest, FriendsAreInvitedAndSeeRequestsAndSharesAfterARestart) {
    const Browser ada = logIn("ada@example.org");
    const std::string adaToken = gameToken(ada);
    const std::string invitable =
        "/me/invitable_friends?limit=5000&fields=id,name,picture.width(100).height(100)";
    nlohmann::json friends = graph(adaToken, "GET", invitable);
    ASSERT_EQ(friends["data"].size(), 2u) << friends.dump();
    EXPECT_EQ(friends["data"][0]["name"], "Bob");
    EXPECT_FALSE(friends["data"][0]["picture"]["data"]["url"].get<std::string>().empty());
    const std::string cyId = friends["data"][1]["id"];

    // Bob authorises the game too: only Cy is left to invite.
    const Browser bob = logIn("bob@example.org");
    gameToken(bob);
    friends = graph(adaToken, "GET", invitable);
    ASSERT_EQ(friends["data"].size(), 1u);
    EXPECT_EQ(friends["data"][0]["name"], "Cy");

    const nlohmann::json sent =
        graph(adaToken, "POST", "/me/apprequests", "to=" + cyId + "&message=Play+%3Cludo%3E");
    EXPECT_EQ(sent["to"], nlohmann::json::array({cyId}));
    EXPECT_TRUE(graph(adaToken, "POST", "/me/apprequests", "to=999&message=hi").contains("error"));
    graph(adaToken, "POST", "/me/feed", "link=https%3A%2F%2Fexample.org%2Fwon");
    EXPECT_TRUE(
        graph(adaToken, "POST", "/me/feed", "link=javascript%3Aalert(1)").contains("error"));

    process_->terminate();
    start();
    EXPECT_EQ(graph(adaToken, "GET", "/me?fields=name")["name"], "Ada");
    const Browser cy = logIn("cy@example.org");
    const std::string cyHome = call("GET", "/", cy.cookie).body;
    EXPECT_NE(cyHome.find("Ada: Play &lt;ludo&gt;"), std::string::npos);
    EXPECT_NE(cyHome.find("https://example.org/won"), std::string::npos);
    EXPECT_NE(call("GET", "/", bob.cookie).body.find("https://example.org/won"), std::string::npos);
}

TEST_F(SocialProcessTest, PeopleBefriendEachOtherBySearch) {
    const Browser bob = logIn("bob@example.org");
    const std::string found = call("GET", "/?q=cy", bob.cookie).body;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(found, match, std::regex("name=\"person\" value=\"([0-9]+)\"")));
    EXPECT_EQ(call("POST", "/befriend", bob.cookie, "csrf=x&person=" + match[1].str()).status,
              403u);
    EXPECT_EQ(
        call("POST", "/befriend", bob.cookie, "csrf=" + bob.csrf + "&person=" + match[1].str())
            .status,
        303u);
    const std::string home = call("GET", "/", bob.cookie).body;
    const std::string friendsList = home.substr(home.find("id=\"friends\""));
    EXPECT_NE(friendsList.find("Cy"), std::string::npos);
}

TEST_F(SocialProcessTest, LogInsAreRateLimitedAndADeclinedConsentGoesBackToTheGame) {
    for (int i = 0; i < 5; ++i) {
        const RawReply page = call("GET", "/login");
        const std::string csrf = cookieValue(page, "ls_csrf");
        EXPECT_EQ(call("POST", "/login", "Cookie: ls_csrf=" + csrf + "\r\n",
                       "csrf=" + csrf + "&email=cy%40example.org&password=wrong-password")
                      .status,
                  401u);
    }
    const RawReply page = call("GET", "/login");
    const std::string csrf = cookieValue(page, "ls_csrf");
    const RawReply limited =
        call("POST", "/login", "Cookie: ls_csrf=" + csrf + "\r\n",
             "csrf=" + csrf + "&email=cy%40example.org&password=demo-password");
    EXPECT_EQ(limited.status, 401u);
    EXPECT_NE(limited.body.find("Too many failed log-ins"), std::string::npos);

    const Browser ada = logIn("ada@example.org");
    const RawReply declined = call("POST", "/oauth/authorize", ada.cookie,
                                   authorizeQuery().substr(authorizeQuery().find('?') + 1) +
                                       "&csrf=" + ada.csrf + "&decision=deny");
    EXPECT_EQ(locationParameter(declined, "error"), "access_denied");
    EXPECT_EQ(locationParameter(declined, "state"), "xyz");
    // Logged out, the game's sign-in goes through the log-in page and back.
    const RawReply toLogIn = call("GET", authorizeQuery());
    EXPECT_EQ(toLogIn.header("Location").rfind("/login?next=%2Foauth%2Fauthorize", 0), 0u);
}

TEST(SocialProcessTlsTest, OverTlsCookiesAreSecureAndAddressesHttps) {
    testing_support::TestCertificates certificates;
    testing_support::TempDir folder;
    ServerProcess process(LUDO_SOCIAL_BINARY,
                          {"--listen", "127.0.0.1:0", "--data", (folder.path() / "data").string(),
                           "--tls-cert", certificates.good().certificate.string(), "--tls-key",
                           certificates.good().key.string()},
                          folder.path() / "social.log");
    auto trusted = transport::makeClientTls(certificates.authority());
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<transport::TlsContext>>(trusted));
    const auto call = [&](const std::string& target) {
        RawConnection connection(process.port(),
                                 std::get<std::shared_ptr<transport::TlsContext>>(trusted));
        EXPECT_EQ(connection.handshakeFailure(), "");
        connection.send("GET " + target +
                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        return connection.receive();
    };
    const RawReply page = call("/login");
    EXPECT_EQ(page.status, 200u);
    EXPECT_NE(page.header("Set-Cookie").find("; Secure"), std::string::npos);
    const auto discovery = nlohmann::json::parse(call("/.well-known/openid-configuration").body);
    EXPECT_EQ(discovery["issuer"].get<std::string>().rfind("https://127.0.0.1:", 0), 0u);
    EXPECT_EQ(process.terminate(), 0);
}

} // namespace
} // namespace social_network
