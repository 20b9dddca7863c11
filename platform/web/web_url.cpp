/*
 * Turns address text into a WebUrl, or into a sentence saying why it is refused, and a WebUrl back
 * into text. parseWebUrl checks the whole text and its scheme, cuts off the fragment and hands the
 * part before the path to readAuthority, which fills in host and port; the target is added last.
 * resolveRedirect builds absolute text and sends it through parseWebUrl, so a redirect meets the
 * same checks as a first address.
 */
#include "platform/web/web_url.h"

#include <algorithm>
#include <cctype>

namespace web {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char may hold.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Also refuses bytes from 0x7F up, so non-ASCII text has to arrive percent-encoded.
bool printable(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return c > 0x20 && c < 0x7F; });
}

std::uint16_t defaultPort(bool secure) {
    return secure ? 443 : 80;
}

// "host", "host:port", "[v6]" or "[v6]:port".
std::variant<WebUrl, std::string> readAuthority(std::string_view authority, WebUrl url) {
    // Checked before any split at ':', or the colon in "user:word@host" would be taken for the one
    // before a port.
    if (authority.find('@') != std::string_view::npos)
        return std::string("the address carries user credentials, which are not sent");
    std::string_view port;
    // An IPv6 host has colons of its own, so the port is looked for only after the bracket:
    // "[::1]:8080" gives host "::1", rest ":8080" and port "8080".
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos)
            return std::string("the address has an unclosed IPv6 host");
        url.host = lower(authority.substr(1, close - 1));
        if (url.host.find(':') == std::string::npos ||
            !std::all_of(url.host.begin(), url.host.end(),
                         [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; }))
            return std::string("the address has brackets around something not an IPv6 host");
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && rest.front() != ':')
            return std::string("the address has text after its IPv6 host");
        port = rest.empty() ? rest : rest.substr(1);
        if (rest.size() == 1)
            return std::string("the address has an empty port");
    } else {
        const auto colon = authority.find(':');
        // Without a colon, find gives npos and substr takes the whole text. With two, as in
        // "a:1:2", the port becomes "1:2" and fails the digit test below.
        url.host = lower(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
            if (port.empty())
                return std::string("the address has an empty port");
        }
    }
    if (url.host.empty())
        return std::string("the address names no host");
    const bool v6 = url.host.find(':') != std::string::npos;
    if (!v6 && !std::all_of(url.host.begin(), url.host.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '-' || c == '.' || c == '_';
        }))
        return std::string("the address's host has characters no host name has");
    url.port = defaultPort(url.secure);
    if (!port.empty()) {
        // At most five digits, so std::stoul can neither overflow nor meet text it cannot read;
        // 99999 still gets through to the range check.
        if (port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
            return std::string("the address has a port that is not a number from 1 to 65535");
        const unsigned long value = std::stoul(std::string(port));
        if (value == 0 || value > 65535)
            return std::string("the address has a port that is not a number from 1 to 65535");
        url.port = static_cast<std::uint16_t>(value);
    }
    return url;
}

} // namespace

// For https, port 443 gives "example.com" and 8443 gives "example.com:8443"; an IPv6 host gets its
// brackets back, so that its colons stay apart from the port's.
std::string WebUrl::authority() const {
    const bool v6 = host.find(':') != std::string::npos;
    const std::string named = v6 ? "[" + host + "]" : host;
    return port == defaultPort(secure) ? named : named + ":" + std::to_string(port);
}

std::string WebUrl::text() const {
    return std::string(secure ? "https://" : "http://") + authority() + target;
}

std::variant<WebUrl, std::string> parseWebUrl(std::string_view text) {
    if (text.size() > kMaxUrlLength)
        return "the address is longer than " + std::to_string(kMaxUrlLength) + " characters";
    if (!printable(text))
        return std::string("the address has spaces or control characters in it");
    const auto schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos)
        return std::string("the address is not absolute (no scheme)");
    const std::string scheme = lower(text.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https")
        return "addresses are reached over http and https only, not " + scheme;
    WebUrl url;
    url.secure = scheme == "https";
    std::string_view rest = text.substr(schemeEnd + 3);
    // The fragment goes first, so that a '/' or '?' inside it is not taken for the start of the
    // target.
    rest = rest.substr(0, rest.find('#'));
    const auto pathStart = rest.find_first_of("/?");
    auto read = readAuthority(rest.substr(0, pathStart), std::move(url));
    if (auto* parsed = std::get_if<WebUrl>(&read)) {
        const std::string_view target =
            pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
        parsed->target = target.empty() || target.front() != '/' ? "/" + std::string(target)
                                                                 : std::string(target);
    }
    return read;
}

std::variant<WebUrl, std::string> resolveRedirect(const WebUrl& from, std::string_view location) {
    if (location.empty())
        return std::string("the redirect names no address");
    if (location.find("://") != std::string_view::npos)
        return parseWebUrl(location);
    const std::string scheme = from.secure ? "https:" : "http:";
    // Has to come before the test for a single '/', which "//host/a" would pass as well.
    if (location.substr(0, 2) == "//")
        return parseWebUrl(scheme + std::string(location));
    const std::string origin = scheme + "//" + from.authority();
    if (location.front() == '/')
        return parseWebUrl(origin + std::string(location));
    // The query is dropped first, since it may contain slashes: from "/a/b?x=/c", the location "d"
    // leads to "/a/d".
    const std::string path = from.target.substr(0, from.target.find('?'));
    return parseWebUrl(origin + path.substr(0, path.rfind('/') + 1) + std::string(location));
}

} // namespace web
