#pragma once

#include <string>
#include <string_view>

// The secrets of one log-in (RFC 7636, RFC 6749 §10.12), from the system's random source through
// libsodium.
namespace social::pkce {

// Readies libsodium before any other call here; false when the system has no usable random
// source. Safe to call again, from any thread.
bool initialise();

// A code verifier: 32 random bytes in unpadded base64url, 43 characters.
std::string newVerifier();
// The S256 challenge of `verifier`: base64url(SHA-256(verifier)), unpadded.
std::string challengeOf(std::string_view verifier);
// The `state` that ties the redirect to this log-in: 32 random bytes, as a verifier is made.
std::string newState();
// Compares in time independent of where they differ.
bool sameSecret(std::string_view a, std::string_view b);

} // namespace social::pkce
