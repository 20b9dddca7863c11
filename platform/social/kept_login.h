#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace social {

// The login the game keeps between runs, in the credential store only: the token, the person's
// id and when the token expires (seconds since 1970).
struct KeptLogin {
    std::string token;
    std::string userId;
    std::int64_t expiresAt = 0;
};

// The name the login is kept under in the credential store, one per provider: it holds no "@",
// so no e-mail account's password can be taken for it or overwritten by it.
std::string keptLoginAccount(std::string_view providerUrl);

// The text kept as the credential's "password", and its reading: a kept text that is not one
// (an older form, a damaged keyring) reads as no login.
std::string keptLoginText(const KeptLogin& login);
std::optional<KeptLogin> readKeptLogin(std::string_view text);

} // namespace social
