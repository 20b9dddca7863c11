#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Reads a decimal signed 32-bit integer as the backend stores counters: surrounding blanks
// and one leading sign are accepted; anything else, or a value out of range, gives nothing.
std::optional<std::int32_t> parseInt32(std::string_view text);
