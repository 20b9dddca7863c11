#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The cryptography of the backend, all of it libsodium's. Byte strings travel as std::string.
namespace backend::secrets {

// Readies libsodium once for the process; false when it cannot start.
bool initialise();

std::string randomBytes(std::size_t count);
// A number drawn uniformly from 0 to bound - 1.
std::uint32_t randomBelow(std::uint32_t bound);

std::string toHex(std::string_view bytes);
std::string toBase64Url(std::string_view bytes);
// Base64 with '+', '/' and padding, as HTTP Basic credentials are written.
std::string toBase64(std::string_view bytes);
// Empty unless `text` is wholly unpadded base64url.
std::optional<std::string> fromBase64Url(std::string_view text);

// A 32-byte key for one purpose, drawn from the server secret, so that no two uses share a key.
std::string deriveKey(std::string_view secret, std::string_view purpose);
// The keyed BLAKE2b digest of `text`, in hex: what is stored in place of a ticket or a code.
std::string digest(std::string_view key, std::string_view text);

// HMAC-SHA-512-256 of `message`; 32 bytes.
std::string authenticate(std::string_view key, std::string_view message);
bool authentic(std::string_view key, std::string_view message, std::string_view tag);

// argon2id in libsodium's self-describing text form. Empty when memory ran out. `fast` takes
// the lowest cost, for tests only.
std::optional<std::string> hashPassword(std::string_view password, bool fast);
bool passwordMatches(const std::string& hash, std::string_view password);

} // namespace backend::secrets
