/*
 * Puts libsodium's C calls behind functions on std::string, sizing each buffer as the library
 * needs and cutting off the NUL it adds. initialise has to succeed before the rest is used; the
 * other functions do not check that. A digest is the same for the same key and text, so it can be
 * looked up, whereas password hashes are salted and have to be compared through passwordMatches.
 */
#include "server/backend/secrets.h"

#include <sodium.h>

#include <cstdint>

namespace backend::secrets {

bool initialise() {
    // The static runs sodium_init once, even when threads race to it. It returns 0 or, if the
    // library was ready already, 1.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    randombytes_buf(bytes.data(), bytes.size());
    return bytes;
}

std::uint32_t randomBelow(std::uint32_t bound) {
    // Free of the bias a plain remainder has when `bound` is no power of two.
    return randombytes_uniform(bound);
}

std::string toHex(std::string_view bytes) {
    // One byte more for the closing NUL: 16 bytes need 33, and pop_back leaves 32 digits.
    std::string hex(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                   bytes.size());
    hex.pop_back();
    return hex;
}

namespace {

std::string toBase64Variant(std::string_view bytes, int variant) {
    // The macro counts the closing NUL: 32 bytes without padding need 44, of which 43 remain.
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
    sodium_bin2base64(text.data(), text.size(),
                      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), variant);
    text.resize(text.size() - 1);
    return text;
}

} // namespace

std::string toBase64Url(std::string_view bytes) {
    return toBase64Variant(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
}

std::string toBase64(std::string_view bytes) {
    return toBase64Variant(bytes, sodium_base64_VARIANT_ORIGINAL);
}

std::optional<std::string> fromBase64Url(std::string_view text) {
    // Four characters carry three bytes, so this is enough: 43 characters give 43 * 3 / 4 + 1 =
    // 33, for 32 bytes decoded.
    std::string bytes(text.size() * 3 / 4 + 1, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // Decoding can stop at a foreign character and still report success, so `end` must also have
    // reached the end of the text.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

namespace {

// An empty key gives the plain, unkeyed hash; a key may have at most 64 bytes.
std::string blake2b(std::string_view key, std::string_view text) {
    std::string out(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), out.size(),
                       reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       reinterpret_cast<const unsigned char*>(key.data()), key.size());
    return out;
}

} // namespace

std::string deriveKey(std::string_view secret, std::string_view purpose) {
    // A secret of any length becomes a key of the length BLAKE2b takes first.
    return blake2b(blake2b({}, secret), purpose);
}

std::string digest(std::string_view key, std::string_view text) {
    return toHex(blake2b(key, text));
}

// `key` must hold 32 bytes, as deriveKey's result does: libsodium reads that many and is not told
// the length.
std::string authenticate(std::string_view key, std::string_view message) {
    std::string tag(crypto_auth_BYTES, '\0');
    crypto_auth(reinterpret_cast<unsigned char*>(tag.data()),
                reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                reinterpret_cast<const unsigned char*>(key.data()));
    return tag;
}

// The size is compared first because crypto_auth_verify reads a full tag; it then compares in
// constant time.
bool authentic(std::string_view key, std::string_view message, std::string_view tag) {
    return tag.size() == crypto_auth_BYTES &&
           crypto_auth_verify(reinterpret_cast<const unsigned char*>(tag.data()),
                              reinterpret_cast<const unsigned char*>(message.data()),
                              message.size(),
                              reinterpret_cast<const unsigned char*>(key.data())) == 0;
}

std::optional<std::string> hashPassword(std::string_view password, bool fast) {
    char hash[crypto_pwhash_STRBYTES];
    const unsigned long long opslimit =
        fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const std::size_t memlimit =
        fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(hash, password.data(), password.size(), opslimit, memlimit) != 0)
        return std::nullopt;
    return std::string(hash);
}

// Salt and cost are read from `hash`, so hashes made with either setting of `fast` can be checked.
bool passwordMatches(const std::string& hash, std::string_view password) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

} // namespace backend::secrets
