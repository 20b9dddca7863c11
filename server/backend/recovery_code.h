#pragma once

#include <optional>
#include <string>
#include <string_view>

// The one-time codes of recovery mails: 12 characters of Crockford's base32 (60 random bits),
// shown in groups of four as "7KQ2-M9XD-4TRA" and read back forgiving case, dashes and spaces.
namespace backend::recovery_code {

std::string make();

// The code's own 12 characters, or empty when `typed` cannot be a code.
std::optional<std::string> normalise(std::string_view typed);

} // namespace backend::recovery_code
