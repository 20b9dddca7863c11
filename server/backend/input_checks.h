#pragma once

#include <cstddef>
#include <string_view>

// Checks on the texts clients send, made before anything is hashed or stored.
namespace backend::checks {

// Well-formed UTF-8: no stray or overlong sequences, no surrogates, nothing past U+10FFFF.
bool isUtf8(std::string_view text);
// Characters in well-formed UTF-8.
std::size_t characterCount(std::string_view text);

// A name, key or id: UTF-8 without control characters (no line breaks, no NUL).
bool isSingleLine(std::string_view text);
// A stored value: UTF-8 without NUL; line breaks and tabs are fine.
bool isValueText(std::string_view text);

// 16 upper-case hexadecimal digits.
bool isPlayerId(std::string_view text);
// 64 lower-case hexadecimal digits.
bool isTicketForm(std::string_view text);

} // namespace backend::checks
