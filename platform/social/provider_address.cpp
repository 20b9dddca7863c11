/*
 * Checks the two texts that decide where requests go, the provider's base address and the game's
 * graph query, and joins a base and a path into one address. A base is checked and trimmed once;
 * paths are then appended to a copy of it. Both checks answer with words for the person who gave
 * the text.
 */
#include "platform/social/provider_address.h"

#include "transport/client_tls.h"

#include <algorithm>

namespace social {

std::variant<web::WebUrl, std::string> parseProviderUrl(std::string_view text) {
    if (text.size() > kMaxProviderUrl)
        return "the provider's address is longer than " + std::to_string(kMaxProviderUrl) +
               " characters";
    auto parsed = web::parseWebUrl(text);
    auto* url = std::get_if<web::WebUrl>(&parsed);
    if (!url)
        return parsed;
    // '#' is also looked for in the text as given, so a fragment is refused whether or not the
    // parsed target keeps it.
    if (url->target.find_first_of("?#") != std::string::npos || text.find('#') != text.npos)
        return std::string("the provider's address has no query or fragment: give its base, "
                           "such as https://social.example");
    if (!url->secure && !transport::isLoopbackHost(url->host))
        return "a provider on another computer is reached over https only: give https://" +
               url->authority() + url->target +
               " (plain http:// is for a provider on this computer: localhost, 127.0.0.1, ::1)";
    // "/v1//" becomes "/v1", while a lone "/" stays, since providerAddress() reads the target's
    // last character.
    while (url->target.size() > 1 && url->target.back() == '/')
        url->target.pop_back();
    return parsed;
}

web::WebUrl providerAddress(const web::WebUrl& provider, std::string_view path) {
    web::WebUrl at = provider;
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    // Exactly one slash joins the two: "/v1" and "/me" give "/v1/me", "/" and "oauth/token" give
    // "/oauth/token".
    if (at.target.back() != '/')
        at.target += '/';
    at.target += path;
    return at;
}

std::string graphQueryProblem(std::string_view query) {
    if (query.empty() || query.size() > kMaxGraphQuery)
        return "a graph query has 1 to " + std::to_string(kMaxGraphQuery) + " characters";
    if (!std::all_of(query.begin(), query.end(),
                     [](unsigned char c) { return c > 0x20 && c < 0x7F; }))
        return "a graph query has no spaces or control characters";
    const std::string_view path = query.substr(0, query.find('?'));
    if (query.find('#') != std::string_view::npos ||
        path.find_first_of(":%\\") != std::string_view::npos ||
        path.find("//") != std::string_view::npos)
        return "a graph query is a path below the provider, such as me?fields=name,email";
    std::string_view rest = path;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (segment == "." || segment == "..")
            return "a graph query stays below the provider: no . or .. in its path";
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    return {};
}

} // namespace social
