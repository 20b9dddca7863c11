// What the backend takes from an introspection answer: only a live token of the game's client,
// unexpired, with public_profile, naming a person by a plain id.

#include "server/social/introspection_answer.h"

#include <gtest/gtest.h>

#include <string>

namespace social_check {
namespace {

using Kind = backend::SocialTokenVerdict::Kind;

constexpr std::int64_t kNow = 1'700'000'000;
const std::string kClient = "ludo-zorvi";

// A live answer with `member` replaced (or removed when `value` is empty).
std::string answerWith(const std::string& name, const std::string& value) {
    // The values are raw JSON text, pasted in unchanged. A text therefore carries its own quotes,
    // and a case can give a member the wrong type, such as "12" as a text or 12 as a number. The
    // expiry lies 60 seconds after kNow, so the unchanged answer is live.
    std::map<std::string, std::string> members = {
        {"active", "true"},
        {"sub", R"("12")"},
        {"scope", R"("public_profile email")"},
        {"client_id", R"("ludo-zorvi")"},
        {"token_type", R"("Bearer")"},
        {"exp", std::to_string(kNow + 60)},
    };
    // Empty means no member at all. An empty JSON text has to be passed as two quote characters,
    // as the case "an empty id" does.
    if (value.empty())
        members.erase(name);
    else
        members[name] = value;
    std::string text = "{";
    // The text is longer than its opening brace once a member is in, so the comma is left out only
    // before the first. The map yields the members in key order, beginning with "active".
    for (const auto& [key, member] : members)
        text += (text.size() > 1 ? "," : "") + ("\"" + key + "\":" + member);
    return text + "}";
}

TEST(IntrospectionAnswer, OnlyALiveTokenOfThisGameWithPublicProfileIsAccepted) {
    // Refused is expected where the answer can be read and the token falls short, Unavailable
    // where the answer itself is unusable, including one with no proper id. The edges: an expiry
    // equal to kNow is already past, while 18446744073709551615, which does not fit a signed
    // 64-bit number, still counts as a future one. A scope has to match as a whole word, so
    // "public_profiles" does not do, and an id of 65 characters is too long.
    const struct {
        const char* why;
        std::string answer;
        Kind kind;
        const char* says; // a word of the reason, or the id accepted
    } cases[] = {
        {"live", answerWith("active", "true"), Kind::Accepted, "12"},
        {"only public_profile", answerWith("scope", R"("public_profile")"), Kind::Accepted, "12"},
        {"an expiry past the signed range", answerWith("exp", "18446744073709551615"),
         Kind::Accepted, "12"},
        {"not active", R"({"active":false})", Kind::Refused, "not active"},
        {"another client", answerWith("client_id", R"("other-game")"), Kind::Refused,
         "another client"},
        {"no client", answerWith("client_id", ""), Kind::Refused, "another client"},
        {"expired this second", answerWith("exp", std::to_string(kNow)), Kind::Refused, "expired"},
        {"expired long ago", answerWith("exp", "-5"), Kind::Refused, "expired"},
        {"no expiry", answerWith("exp", ""), Kind::Refused, "no expiry"},
        {"a fractional expiry", answerWith("exp", "1700000060.5"), Kind::Refused, "no expiry"},
        {"an expiry in a text", answerWith("exp", R"("1700000060")"), Kind::Refused, "no expiry"},
        {"only email", answerWith("scope", R"("email")"), Kind::Refused, "public_profile"},
        {"a longer scope name", answerWith("scope", R"("public_profiles")"), Kind::Refused,
         "public_profile"},
        {"no scope", answerWith("scope", ""), Kind::Refused, "public_profile"},
        {"no person", answerWith("sub", ""), Kind::Unavailable, "id"},
        {"an empty id", answerWith("sub", R"("")"), Kind::Unavailable, "id"},
        {"an id of 65 characters", answerWith("sub", "\"" + std::string(65, '1') + "\""),
         Kind::Unavailable, "id"},
        {"an id with a space", answerWith("sub", R"("1 2")"), Kind::Unavailable, "id"},
        {"an id as a number", answerWith("sub", "12"), Kind::Unavailable, "id"},
        {"active as a text", answerWith("active", R"("true")"), Kind::Unavailable, "active"},
        {"no active", answerWith("active", ""), Kind::Unavailable, "active"},
        {"an array", "[true]", Kind::Unavailable, "object"},
        {"not JSON", "<html>", Kind::Unavailable, "JSON"},
        {"nested too deep", std::string(64, '[') + std::string(64, ']'), Kind::Unavailable, "JSON"},
    };
    for (const auto& c : cases) {
        const backend::SocialTokenVerdict verdict = readIntrospection(c.answer, kClient, kNow);
        EXPECT_EQ(verdict.kind, c.kind) << c.why << ": " << verdict.reason;
        // An accepted verdict is searched for its id and the others for their reason, so one
        // column of the table serves both.
        const std::string& said = c.kind == Kind::Accepted ? verdict.socialId : verdict.reason;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.why << ": " << said;
    }
}

} // namespace
} // namespace social_check
