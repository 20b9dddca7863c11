#pragma once

#include <filesystem>
#include <string>

namespace backend {

constexpr std::size_t kSecretFileBytes = 32;

// The server secret kept in `file`: made (32 random bytes, owner-only) when absent, read when
// present. Throws std::runtime_error, saying what to do, for a file of the wrong size, of
// another kind, or readable by anyone but its owner.
std::string loadOrCreateSecret(const std::filesystem::path& file);

} // namespace backend
