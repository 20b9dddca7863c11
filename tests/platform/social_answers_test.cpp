// What the social connector reads from outside (the browser's redirect, the provider's token,
// userinfo and error answers, the kept login) and what it builds to send (the provider's
// addresses, the authorization request, the PKCE challenge).
#include "platform/social/kept_login.h"
#include "platform/social/oauth_answers.h"
#include "platform/social/pkce.h"
#include "platform/social/provider_address.h"
#include "platform/social/provider_requests.h"
#include "tests/platform/address_cases.h"
#include "wire/form_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace social {
namespace {

// Made of letters, digits and hyphens only, so it can be pasted into a query unescaped and still
// compare equal once decoded.
constexpr const char* kState = "state-of-this-log-in-0123456789abcdefghijklm";

// Each row is read against kState and must come back as a RedirectCode or as a RedirectRefused
// that says why. The rows fix the order of checks too: a forged state is reported as such even
// when the query also carries a code or a cancel, so neither counts before the state matches.
TEST(RedirectQuery, OnlyThisLogInsStateIsTakenAndEachEndingIsTold) {
    const std::string state = std::string("state=") + kState;
    const struct {
        std::string query;
        const char* code;  // taken, or empty
        bool cancelled;    // when refused
        // An empty string is found at position 0 of any text, so for the cancel row the search
        // below proves nothing. The check that error is empty does that work.
        const char* error; // words in the refusal
    } cases[] = {
        {"code=abc&" + state, "abc", false, ""},
        {state + "&code=abc%2Bdef", "abc+def", false, ""},
        {state + "&error=access_denied&error_description=The+person+cancelled", "", true, ""},
        {state + "&error=invalid_scope&error_description=Unknown+scope+x", "", false,
         "refused the log-in (invalid_scope: Unknown scope x)"},
        {state + "&error=server_error", "", false, "(server_error)"},
        // Someone else's redirect, even a cancel, is never taken as this log-in's.
        {"code=abc&state=forged", "", false, "state differs"},
        {"code=abc", "", false, "state differs"},
        {"error=access_denied&state=forged", "", false, "state differs"},
        {"code=abc&" + state + "&state=again", "", false, "given twice"},
        {state, "", false, "without a usable code"},
        {"code=" + std::string(kMaxCodeLength + 1, 'c') + "&" + state, "", false,
         "without a usable code"},
        {"code=a%20b&" + state, "", false, "without a usable code"},
        {"code=%zz&" + state, "", false, "cannot read"},
    };
    for (const auto& row : cases) {
        const auto read = readRedirectQuery(row.query, kState);
        // Looks at the first character, so a row with an empty code goes on to the refusal checks
        // below.
        if (*row.code) {
            const auto* code = std::get_if<RedirectCode>(&read);
            // The message is built only when the assertion fails, so std::get reads the refusal
            // only if no code was taken.
            ASSERT_NE(code, nullptr) << row.query << ": " << std::get<RedirectRefused>(read).error;
            EXPECT_EQ(code->code, row.code);
            continue;
        }
        const auto* refused = std::get_if<RedirectRefused>(&read);
        ASSERT_NE(refused, nullptr) << row.query;
        EXPECT_EQ(refused->cancelled, row.cancelled) << row.query;
        EXPECT_NE(refused->error.find(row.error), std::string::npos)
            << row.query << ": " << refused->error;
        // A cancel is told by the flag alone: the error must be empty for a cancel and filled for
        // other refusals, so a caller can tell them apart without reading text.
        EXPECT_EQ(refused->error.empty(), row.cancelled) << row.query;
    }
}

// The provider's words end up in text shown to a person. The query decodes to a newline and an
// escape character in the error and 3000 characters in the description, and neither control
// character nor the full length may come through.
TEST(RedirectQuery, ShownProviderTextIsCutAndPlain) {
    const auto read =
        readRedirectQuery(std::string("state=") + kState +
                              "&error=x%0A%1B&error_description=" + std::string(3000, 'd'),
                          kState);
    const std::string& error = std::get<RedirectRefused>(read).error;
    // The description alone is 3000 characters, so staying below 400 proves that it was cut.
    EXPECT_LT(error.size(), 400u);
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(error.find('\x1b'), std::string::npos);
}

// Success gives a TokenGrant and failure a plain string. The limits are pinned from both sides: a
// token of exactly kMaxTokenLength is taken and one with an extra x is refused, while a lifetime
// of 99999999999 is not refused but lowered to kMaxTokenLifetime. The token type is matched
// whatever its case, as the Bearer and bearer rows show.
TEST(TokenAnswer, ABearerTokenWithALifetimeOrTheReason) {
    const std::string token(kMaxTokenLength, 't');
    const struct {
        unsigned status;
        std::string body;
        // Also chooses the branch in the loop, so an accepted row needs a lifetime other than 0.
        // That works because an answer with a lifetime of 0 is itself refused.
        std::int64_t expiresIn; // 0: refused
        const char* reason;
    } cases[] = {
        {200, R"({"access_token":"abc","token_type":"Bearer","expires_in":7200,"scope":"x"})", 7200,
         ""},
        {200, R"({"access_token":")" + token + R"(","token_type":"bearer","expires_in":60})", 60,
         ""},
        {200, R"({"access_token":"abc","token_type":"Bearer","expires_in":99999999999})",
         kMaxTokenLifetime, ""},
        {400, R"({"error":"invalid_grant","error_description":"The code expired."})", 0,
         "HTTP 400 (invalid_grant: The code expired.)"},
        {401, R"({"error":"invalid_client"})", 0, "HTTP 401 (invalid_client)"},
        {502, "<html>Bad gateway</html>", 0, "HTTP 502 without saying why: try again later"},
        {200, "not json", 0, "not a JSON object"},
        {200, "[1,2]", 0, "not a JSON object"},
        {200, R"({"token_type":"Bearer","expires_in":60})", 0, "no usable access token"},
        {200, R"({"access_token":")" + token + R"(x","token_type":"Bearer","expires_in":60})", 0,
         "no usable access token"},
        {200, R"({"access_token":"a b","token_type":"Bearer","expires_in":60})", 0,
         "no usable access token"},
        {200, R"({"access_token":"abc","token_type":"mac","expires_in":60})", 0, "Bearer"},
        {200, R"({"access_token":"abc","token_type":"Bearer"})", 0, "no lifetime"},
        {200, R"({"access_token":"abc","token_type":"Bearer","expires_in":"60"})", 0,
         "no lifetime"},
        {200, R"({"access_token":"abc","token_type":"Bearer","expires_in":0})", 0, "no lifetime"},
    };
    for (const auto& row : cases) {
        const auto read = readTokenAnswer(row.status, row.body);
        if (row.expiresIn) {
            const auto* grant = std::get_if<TokenGrant>(&read);
            ASSERT_NE(grant, nullptr) << row.body << ": " << std::get<std::string>(read);
            EXPECT_EQ(grant->expiresIn, row.expiresIn) << row.body;
            // The table does not hold the expected token, so only its presence is checked here.
            EXPECT_FALSE(grant->accessToken.empty());
            continue;
        }
        const auto* reason = std::get_if<std::string>(&read);
        ASSERT_NE(reason, nullptr) << row.body;
        // Rows name just a part of the reason, which leaves the rest of the wording free to
        // change.
        EXPECT_NE(reason->find(row.reason), std::string::npos) << row.body << ": " << *reason;
    }
}

TEST(ProviderAnswers, UserinfoErrorsPostIdsAndDiscovery) {
    // std::get throws if the answer was read as an error, which fails the test.
    EXPECT_EQ(std::get<UserInfo>(readUserInfo(200, R"({"sub":"42","name":"Ada"})")).id, "42");
    // Bodies with no id, a numeric id, an id with a space and an id of 200 digits. The reason must
    // name the field in quotes, so that the log points at what was wrong in the answer.
    for (const std::string& body :
         {std::string(R"({"name":"Ada"})"), std::string(R"({"sub":42})"),
          std::string(R"({"sub":"a b"})"), R"({"sub":")" + std::string(200, '1') + R"("})"})
        EXPECT_NE(std::get<std::string>(readUserInfo(200, body)).find("\"sub\""), std::string::npos)
            << body;
    // Here error is an object with a message inside, unlike the token answers above, where error
    // is a string with error_description beside it. Both shapes have to yield a readable reason.
    const std::string expired = std::get<std::string>(readUserInfo(
        401, R"({"error":{"message":"The access token is expired.","type":"OAuthException",)"
             R"("code":190}})"));
    // The closing bracket directly after the message shows that the type and the code 190 are left
    // out.
    EXPECT_NE(expired.find("HTTP 401 (The access token is expired.)"), std::string::npos)
        << expired;

    EXPECT_EQ(readPostId(R"({"id":"17"})"), "17");
    // The id must be a JSON string. A number is not converted, just as with sub above.
    EXPECT_EQ(readPostId(R"({"id":17})"), std::nullopt);
    EXPECT_EQ(readPostId("{}"), std::nullopt);
    EXPECT_EQ(readPostId(""), std::nullopt);

    // An empty result means no problem. The values a and t are no addresses, so this pins only
    // that both endpoints are present.
    EXPECT_EQ(discoveryProblem(200, R"({"authorization_endpoint":"a","token_endpoint":"t"})"), "");
    EXPECT_NE(discoveryProblem(200, R"({"issuer":"x"})"), "");
    EXPECT_NE(discoveryProblem(200, "<html></html>"), "");
    // The status is reported even when the body is empty and offers nothing to quote.
    EXPECT_NE(discoveryProblem(404, "").find("HTTP 404"), std::string::npos);
}

TEST(KeptLogin, ReadsBackWhatIsKeptAndNothingElse) {
    const KeptLogin login{"token-1", "42", 1900000000};
    // Goes through the real writer, so a field renamed in only one of keptLoginText and
    // readKeptLogin shows up here.
    const auto again = readKeptLogin(keptLoginText(login));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->token, "token-1");
    EXPECT_EQ(again->userId, "42");
    EXPECT_EQ(again->expiresAt, 1900000000);
    // A damaged or foreign entry must read as no login at all, not as a partly filled one. The
    // rows cover text that is no JSON object, a missing expiry, fields of the wrong type, an empty
    // token and a token with a space.
    for (const char* text :
         {"", "token-1", "[]", R"({"token":"t","user":"42"})",
          R"({"token":"t","user":42,"expires":1})", R"({"token":"","user":"4","expires":1})",
          R"({"token":"a b","user":"4","expires":1})", R"({"token":"t","user":"4","expires":"1"})"})
        EXPECT_FALSE(readKeptLogin(text)) << text;
}

TEST(KeptLogin, ItsNameIsNoEmailAddressAndDiffersByProvider) {
    // Asserted first, as in the Pkce test below, so that a failed start is not mistaken for a
    // wrong name.
    ASSERT_TRUE(pkce::initialise());
    const std::string local = keptLoginAccount("http://127.0.0.1:7360/");
    EXPECT_EQ(local.find('@'), std::string::npos);
    // The same provider must give the same name again, or the next run could not find what this
    // one kept.
    EXPECT_EQ(local, keptLoginAccount("http://127.0.0.1:7360/"));
    EXPECT_NE(local, keptLoginAccount("https://social.example/"));
    // An address of 2000 characters still gives at most 64, so the name cannot simply contain the
    // address.
    EXPECT_LE(keptLoginAccount(std::string(2000, 'x')).size(), 64u);
}

// The challenge is a fixed function of the verifier and can be checked against a published pair.
// Verifiers and states are random, so only their form and the fact that two differ can be checked.
TEST(Pkce, TheChallengeIsS256AndTheSecretsAreFreshEachTime) {
    ASSERT_TRUE(pkce::initialise());
    // RFC 7636, appendix B.
    EXPECT_EQ(pkce::challengeOf("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    const std::string verifier = pkce::newVerifier();
    // 43 characters is the shortest verifier RFC 7636 allows, and the length of 32 bytes in
    // base64url without padding.
    EXPECT_EQ(verifier.size(), 43u);
    // These characters need no escaping in a query or a form body, so the verifier arrives as it
    // was made.
    EXPECT_EQ(verifier.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_NE(verifier, pkce::newVerifier());
    EXPECT_NE(pkce::newState(), pkce::newState());
    EXPECT_TRUE(pkce::sameSecret("abc", "abc"));
    EXPECT_FALSE(pkce::sameSecret("abc", "abd"));
    // Texts of different length must differ even though the shorter is the start of the longer.
    EXPECT_FALSE(pkce::sameSecret("abc", "abcd"));
}

TEST(ProviderAddress, HttpsOrHttpOnThisComputerWithNoQuery) {
    // Each address, and what it reads as (empty when refused, saying why).
    platform_tests::expectAddresses(
        {
            {"https://social.example", "https://social.example/", ""},
            {"https://social.example:8443/ludo/", "https://social.example:8443/ludo", ""},
            {"http://127.0.0.1:7360", "http://127.0.0.1:7360/", ""},
            {"http://localhost:7360/", "http://localhost:7360/", ""},
            {"http://[::1]:7360", "http://[::1]:7360/", ""},
            {"http://social.example", "", "over https only"},
            {"http://10.0.0.1:7360", "", "over https only"},
            {"https://social.example/?x=1", "", "no query or fragment"},
            {"https://social.example/#top", "", "no query or fragment"},
            {"ftp://social.example", "", "not ftp"},
            {"social.example", "", "not absolute"},
        },
        parseProviderUrl);
    // The path alone has kMaxProviderUrl characters, so with scheme and host the address is over
    // the limit.
    EXPECT_NE(std::get<std::string>(
                  parseProviderUrl("https://social.example/" + std::string(kMaxProviderUrl, 'a')))
                  .find("longer than"),
              std::string::npos);
    const auto base = std::get<web::WebUrl>(parseProviderUrl("https://social.example/ludo"));
    // The query is added below the base path. Ordinary relative resolution would replace ludo with
    // me and leave the provider's folder.
    EXPECT_EQ(providerAddress(base, "me?fields=name,email").text(),
              "https://social.example/ludo/me?fields=name,email");
    // A leading slash does not mean the root of the host: ludo stays, and no double slash appears.
    EXPECT_EQ(providerAddress(base, "/me/feed").text(), "https://social.example/ludo/me/feed");
}

// graphQueryProblem returns an empty string for a usable query and the reason otherwise.
TEST(ProviderAddress, GraphQueriesStayBelowTheProvider) {
    // The last query holds a full address after the question mark. That is only a parameter value
    // and cannot change where the request goes, so it is accepted.
    for (const char* query :
         {"me?fields=name,email", "/me?fields=picture.width(200).height(200)",
          "/me/invitable_friends?limit=5000&fields=id,name,picture.width(100).height(100)",
          "me/feed", "me?next=https://x/"})
        EXPECT_EQ(graphQueryProblem(query), "") << query;
    // Each of these could leave the provider's path or break the request line: an empty query,
    // another host, dot segments plain or percent-encoded, a space, a newline, a fragment,
    // backslashes, and one character over kMaxGraphQuery.
    for (const std::string& query :
         {std::string(), std::string("https://elsewhere.example/me"), std::string("//host/me"),
          std::string("../oauth/token"), std::string("me/./x"), std::string("me/%2e%2e/x"),
          std::string("me fields"), std::string("me\n"), std::string("me#x"),
          std::string("me\\..\\x"), std::string(kMaxGraphQuery + 1, 'm')})
        EXPECT_NE(graphQueryProblem(query), "") << query;
}

TEST(ProviderRequests, TheAuthorizationRequestCarriesEverythingTheProviderChecks) {
    const ProviderSetup setup{std::get<web::WebUrl>(parseProviderUrl("http://127.0.0.1:7360")),
                              "ludo-zorvi",
                              nullptr,
                              {}};
    const std::string address = authorizeAddress(setup, "http://127.0.0.1:5000/ludo-zorvi/login",
                                                 kState, "challenge", {"public_profile", "email"});
    const std::string prefix = "http://127.0.0.1:7360/oauth/authorize?";
    // rfind from position 0 means "starts with". It has to hold before the prefix is cut off, or
    // the parser below would be given the wrong text.
    ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
    // The query is parsed back instead of compared as text, so neither the order of the fields nor
    // the style of escaping matters.
    const auto query = std::get<forms::FormFields>(
        forms::parseFormFields(std::string_view(address).substr(prefix.size())));
    EXPECT_EQ(query.at("response_type"), "code");
    EXPECT_EQ(query.at("client_id"), "ludo-zorvi");
    EXPECT_EQ(query.at("redirect_uri"), "http://127.0.0.1:5000/ludo-zorvi/login");
    EXPECT_EQ(query.at("state"), kState);
    // Permissions are joined with a space, the separator OAuth uses for scopes.
    EXPECT_EQ(query.at("scope"), "public_profile email");
    EXPECT_EQ(query.at("code_challenge"), "challenge");
    EXPECT_EQ(query.at("code_challenge_method"), "S256");

    const web::FetchRequest post =
        providerPost(setup, "me/apprequests", {{"to", "1,2"}, {"message", "a&b"}}, "tok");
    EXPECT_EQ(post.url.text(), "http://127.0.0.1:7360/me/apprequests");
    // Without the escaping, the ampersand in a&b would end the message and start another field.
    // The fields keep the order in which they were given.
    EXPECT_EQ(post.body, "to=1%2C2&message=a%26b");
    EXPECT_EQ(post.contentType, "application/x-www-form-urlencoded");
    // Other headers may be present, so the loop looks for one exact match instead of checking a
    // position.
    bool bearer = false;
    for (const auto& [name, value] : post.headers)
        bearer = bearer || (name == "Authorization" && value == "Bearer tok");
    EXPECT_TRUE(bearer);
}

} // namespace
} // namespace social
