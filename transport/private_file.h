#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <variant>

namespace transport {

// What a file that must stay its owner's holds: a private key, a client secret. Its group may
// read it (as Debian's ssl-cert group does); a file every user may read is refused, as is one
// that is no regular file or is larger than `maxBytes`. Links are followed: certificate tools
// commonly keep the current file behind one.
struct PrivateFileText {
    std::string text;
};

// The text, or why it may not be used, beginning with `what` (such as "The TLS key") and
// saying what to do; `ifRead` says what to do about a file others may have read.
std::variant<PrivateFileText, std::string> readPrivateFile(const std::filesystem::path& file,
                                                           const std::string& what,
                                                           const std::string& ifRead,
                                                           std::size_t maxBytes);

} // namespace transport
