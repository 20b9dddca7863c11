/*
 * Gives a login its name and text for the credential store and reads that text back. The writer
 * and the reader share the keys "token", "user" and "expires"; changing one side alone makes
 * logins already kept read as none.
 */
#include "platform/social/kept_login.h"

#include "platform/social/oauth_answers.h"
#include "wire/json_codec.h"
#include "wire/wire_error.h"

#include <sodium.h>

#include <array>

namespace social {

std::string keptLoginAccount(std::string_view providerUrl) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(providerUrl.data()),
                       providerUrl.size());
    // Eight bytes tell providers apart; the address itself may be longer than a name can be.
    std::array<char, 17> hex{};
    // Eight bytes give 16 hex digits, and the closing NUL makes the 17 of the array.
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), 8);
    return "social-network login " + std::string(hex.data());
}

std::string keptLoginText(const KeptLogin& login) {
    return nlohmann::json{
        {"token", login.token}, {"user", login.userId}, {"expires", login.expiresAt}}
        .dump();
}

std::optional<KeptLogin> readKeptLogin(std::string_view text) {
    try {
        const nlohmann::json kept = backend::wire::parseJson(text);
        if (!kept.is_object())
            return std::nullopt;
        const auto token = kept.find("token"), user = kept.find("user"),
                   expires = kept.find("expires");
        // The expiry must be a JSON integer: 4600 is accepted, 4600.0 and "4600" are not.
        if (token == kept.end() || !token->is_string() || user == kept.end() ||
            !user->is_string() || expires == kept.end() || !expires->is_number_integer())
            return std::nullopt;
        KeptLogin login{token->get<std::string>(), user->get<std::string>(),
                        expires->get<std::int64_t>()};
        // Applies the limits that readTokenAnswer and readUserInfo set for fresh values, so a
        // damaged text cannot bring back an empty or overlong one.
        if (!isPlainToken(login.token, kMaxTokenLength) ||
            !isPlainToken(login.userId, kMaxUserIdLength))
            return std::nullopt;
        return login;
    } catch (const backend::wire::WireError&) {
        return std::nullopt;
    }
}

} // namespace social
