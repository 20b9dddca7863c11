// The backend's reading of the social network's introspection answers: any text is a verdict
// with a reason, and a token is accepted only when the answer, read on its own, says it is live,
// this game's, unexpired and with public_profile, naming the person by a plain id.
#include "server/social/introspection_answer.h"
#include "fuzz/fuzz_check.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::int64_t kNow = 1'700'000'000;
    const std::string_view text = fuzz::text(data, size);
    const backend::SocialTokenVerdict verdict =
        social_check::readIntrospection(text, "ludo-zorvi", kNow);
    if (verdict.kind != backend::SocialTokenVerdict::Kind::Accepted) {
        fuzz::check(!verdict.reason.empty() && verdict.socialId.empty(),
                    "a verdict other than acceptance says why and names nobody", text);
        return 0;
    }
    fuzz::check(backend::isSocialIdForm(verdict.socialId), "the id accepted is plain", text);
    const nlohmann::json answer = nlohmann::json::parse(text, nullptr, false);
    fuzz::check(answer.is_object(), "an accepted answer is an object", text);
    fuzz::check(answer.value("active", false) == true, "an accepted token is active", text);
    fuzz::check(answer.value("client_id", std::string()) == "ludo-zorvi",
                "an accepted token is this game's", text);
    fuzz::check(answer.value("sub", std::string()) == verdict.socialId,
                "the id accepted is the answer's sub", text);
    const nlohmann::json& expiry = answer["exp"];
    fuzz::check(expiry.is_number_unsigned() ? expiry.get<std::uint64_t>() > std::uint64_t(kNow)
                                            : expiry.get<std::int64_t>() > kNow,
                "an accepted token has not expired", text);
    const std::string scope = " " + answer.value("scope", std::string()) + " ";
    fuzz::check(scope.find(" public_profile ") != std::string::npos,
                "an accepted token has public_profile", text);
    return 0;
}
