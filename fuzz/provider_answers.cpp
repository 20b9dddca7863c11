// What the provider answers to the game's connector (the token, the person's id, errors, shared
// posts, its discovery document) and the login kept in the credential store: any bytes are read
// or refused with words, and what is taken is plain and bounded.
#include "fuzz/fuzz_check.h"
#include "platform/social/kept_login.h"
#include "platform/social/oauth_answers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    for (const unsigned status : {200u, 400u, 401u, 500u}) {
        const auto token = social::readTokenAnswer(status, text);
        if (const auto* grant = std::get_if<social::TokenGrant>(&token)) {
            fuzz::check(status == 200, "a token comes only with 200", text);
            fuzz::check(social::isPlainToken(grant->accessToken, social::kMaxTokenLength) &&
                            grant->expiresIn >= 1 && grant->expiresIn <= social::kMaxTokenLifetime,
                        "a token taken is plain, bounded and lives a while", text);
        } else {
            fuzz::check(!std::get<std::string>(token).empty(), "a refused token says why", text);
        }
        const auto info = social::readUserInfo(status, text);
        if (const auto* person = std::get_if<social::UserInfo>(&info))
            fuzz::check(social::isPlainToken(person->id, social::kMaxUserIdLength),
                        "a person's id is plain and bounded", text);
        const std::string refusal = social::providerRefusal(status, text);
        fuzz::check(!refusal.empty() && refusal.size() < 600 &&
                        refusal.find('\n') == std::string::npos,
                    "a refusal is one bounded line", text);
        social::discoveryProblem(status, text);
    }
    if (const auto id = social::readPostId(text))
        fuzz::check(social::isPlainToken(*id, social::kMaxUserIdLength), "a post id is plain",
                    text);
    if (const auto kept = social::readKeptLogin(text)) {
        const auto again = social::readKeptLogin(social::keptLoginText(*kept));
        fuzz::check(again && again->token == kept->token && again->userId == kept->userId &&
                        again->expiresAt == kept->expiresAt,
                    "a kept login reads back the same", text);
    }
    return 0;
}
