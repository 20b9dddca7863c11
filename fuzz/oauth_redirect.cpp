// The request target the browser brings back to the game's loopback listener, and a graph query
// the game is about to send: a redirect is taken only with this log-in's state and a plain code
// of bounded size, every other ending says why (a cancel only as the person's own); a graph
// query passed as sendable reaches the provider's own address, below its base.
#include "fuzz/fuzz_check.h"
#include "platform/social/oauth_answers.h"
#include "platform/social/provider_address.h"

namespace {

constexpr std::string_view kState = "ZQJAywu5Ot8i7jqoXtx0OP6mkYZ3cghoXx_QPF63vII";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const auto [path, query] = social::splitTarget(text);
    fuzz::check(path.size() + query.size() <= text.size(), "a target splits within itself", text);
    const auto read = social::readRedirectQuery(query, kState);
    if (const auto* code = std::get_if<social::RedirectCode>(&read)) {
        fuzz::check(social::isPlainToken(code->code, social::kMaxCodeLength),
                    "a code taken is plain and bounded", text);
        fuzz::check(query.find(kState) != std::string_view::npos ||
                        query.find('%') != std::string_view::npos,
                    "a code is taken only with this log-in's state", text);
    } else {
        const auto& refused = std::get<social::RedirectRefused>(read);
        fuzz::check(refused.cancelled == refused.error.empty(), "a refusal is a cancel or says why",
                    text);
        fuzz::check(refused.error.size() < 1000, "a refusal's words are bounded", text);
    }
    static const web::WebUrl base =
        std::get<web::WebUrl>(social::parseProviderUrl("https://social.example/ludo"));
    if (social::graphQueryProblem(text).empty()) {
        const auto reread = web::parseWebUrl(social::providerAddress(base, text).text());
        const auto* at = std::get_if<web::WebUrl>(&reread);
        fuzz::check(at && at->host == base.host && at->port == base.port &&
                        at->target.rfind("/ludo/", 0) == 0,
                    "a sendable query reaches the provider's own address", text);
        const std::string path = at->target.substr(0, at->target.find('?')) + "/";
        fuzz::check(path.find("/../") == std::string::npos &&
                        path.find("/./") == std::string::npos &&
                        path.find('%') == std::string::npos,
                    "a sendable query climbs no folder", text);
    }
    return 0;
}
