/*
 * Makes the random texts and the hash of one log-in: verifier and state are drawn alike from
 * random bytes, and each text leaves as base64url, whose characters need no escaping in an
 * address.
 */
#include "platform/social/pkce.h"

#include <sodium.h>

#include <array>

namespace social::pkce {

namespace {

std::string base64Url(const unsigned char* bytes, std::size_t size) {
    // The length counts the NUL that libsodium writes at the end: 32 bytes take 44 here, cut back
    // to 43 characters below.
    std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_URLSAFE_NO_PADDING),
                     '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size,
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    text.resize(text.find('\0'));
    return text;
}

std::string randomText() {
    std::array<unsigned char, 32> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    return base64Url(bytes.data(), bytes.size());
}

} // namespace

bool initialise() {
    return sodium_init() >= 0;
}

std::string newVerifier() {
    return randomText();
}

std::string challengeOf(std::string_view verifier) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(verifier.data()),
                       verifier.size());
    return base64Url(digest.data(), digest.size());
}

std::string newState() {
    return randomText();
}

bool sameSecret(std::string_view a, std::string_view b) {
    // sodium_memcmp reads a.size() bytes from both sides, so the lengths have to match first.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace social::pkce
