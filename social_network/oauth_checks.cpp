/*
 * Checks and normalises what OAuth clients send, and makes, digests and compares secret values.
 * The functions share no state and can be called in any order: the predicates only judge a text,
 * while normaliseScopes and basicCredentials return a cleaned value or nothing. sha256 underlies
 * both the PKCE challenge and the stored digest, which differ only in their encoding, base64url
 * against hex.
 */
#include "social_network/oauth_checks.h"

#include "server/backend/secrets.h"
#include "wire/form_fields.h"

#include <sodium.h>

#include <array>
#include <cctype>
#include <charconv>

namespace social_network::oauth {

namespace {

bool isUnreserved(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' ||
           c == '~';
}

// Leaves out '?' and '#', which is how isLoopbackRedirect keeps a query or fragment from following
// the path.
bool isPathChar(char c) {
    return isUnreserved(c) || c == '/' || c == '%' || c == '!' || c == '$' || c == '&' ||
           c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' || c == ',' || c == ';' ||
           c == '=' || c == ':' || c == '@';
}

// Gives the 32 raw bytes, zeros possibly among them, so callers encode the result before it is
// used as text.
std::string sha256(std::string_view text) {
    std::string out(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char*>(out.data()),
                       reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return out;
}

} // namespace

bool isLoopbackRedirect(std::string_view uri) {
    if (uri.size() > kMaxRedirectUri)
        return false;
    std::string_view rest = uri;
    bool matched = false;
    // The colon belongs to each prefix, so a URI without a port is refused.
    for (const std::string_view host : {"http://127.0.0.1:", "http://[::1]:"}) {
        if (rest.substr(0, host.size()) == host) {
            rest.remove_prefix(host.size());
            matched = true;
            break;
        }
    }
    if (!matched)
        return false;
    const std::size_t slash = rest.find('/');
    const std::string_view port = rest.substr(0, slash);
    int number = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (port.empty() || port.size() > 5 || error != std::errc() ||
        end != port.data() + port.size() || number < 1 || number > 65535)
        return false;
    if (slash == std::string_view::npos)
        return true;
    for (const char c : rest.substr(slash))
        if (!isPathChar(c))
            return false;
    return true;
}

bool isValidVerifier(std::string_view verifier) {
    if (verifier.size() < 43 || verifier.size() > 128)
        return false;
    for (const char c : verifier)
        if (!isUnreserved(c))
            return false;
    return true;
}

std::string s256Challenge(std::string_view verifier) {
    return backend::secrets::toBase64Url(sha256(verifier));
}

// SHA-256 gives 256 bits, and at six bits a character they fill 43 characters without padding.
bool isValidChallenge(std::string_view challenge) {
    if (challenge.size() != 43)
        return false;
    for (const char c : challenge)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'))
            return false;
    return true;
}

// Remembers only whether email was seen, so order and repeats vanish: "email email" becomes
// "public_profile email". The profile scope is in each result even when it was not asked for, and
// one unknown name refuses the whole text.
std::optional<std::string> normaliseScopes(std::string_view requested) {
    bool email = false;
    while (!requested.empty()) {
        const std::size_t space = requested.find(' ');
        const std::string_view scope = requested.substr(0, space);
        requested =
            space == std::string_view::npos ? std::string_view{} : requested.substr(space + 1);
        if (scope.empty())
            continue;
        if (scope == kEmailScope)
            email = true;
        else if (scope != kProfileScope)
            return std::nullopt;
    }
    std::string scopes(kProfileScope);
    if (email)
        scopes += " " + std::string(kEmailScope);
    return scopes;
}

bool hasScope(std::string_view scopes, std::string_view scope) {
    // Compares whole words, since a plain find would also match a scope inside a longer name.
    while (!scopes.empty()) {
        const std::size_t space = scopes.find(' ');
        if (scopes.substr(0, space) == scope)
            return true;
        scopes = space == std::string_view::npos ? std::string_view{} : scopes.substr(space + 1);
    }
    return false;
}

std::optional<std::pair<std::string, std::string>> basicCredentials(std::string_view header) {
    constexpr std::string_view kScheme = "Basic ";
    if (header.size() > 1024 || header.substr(0, kScheme.size()) != kScheme)
        return std::nullopt;
    const std::string_view encoded = header.substr(kScheme.size());
    // Base64 decodes to fewer bytes than it has characters, so this buffer is large enough;
    // `length` trims it afterwards.
    std::string decoded(encoded.size(), '\0');
    std::size_t length = 0;
    // With no end pointer given, sodium_base642bin fails unless it can use the entire input, and
    // this variant expects the padding.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()), decoded.size(),
                          encoded.data(), encoded.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    decoded.resize(length);
    // The first colon separates the two parts, as form encoding writes a colon inside the id as
    // %3A.
    const std::size_t colon = decoded.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    // RFC 6749 §2.3.1: both parts are form-encoded before the Basic encoding.
    const auto fields =
        forms::parseFormFields("i=" + decoded.substr(0, colon) + "&s=" + decoded.substr(colon + 1));
    const auto* read = std::get_if<forms::FormFields>(&fields);
    if (!read)
        return std::nullopt;
    return std::pair{read->at("i"), read->at("s")};
}

// Equal values give equal digests, so a presented value can be matched by its digest without the
// value itself being kept.
std::string secretDigest(std::string_view value) {
    return backend::secrets::toHex(sha256(value));
}

std::string newSecretValue() {
    return backend::secrets::toBase64Url(backend::secrets::randomBytes(32));
}

bool sameSecret(std::string_view a, std::string_view b) {
    // The sizes are compared first because sodium_memcmp reads a.size() bytes from both sides and
    // would run past the end of a shorter `b`.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace social_network::oauth
