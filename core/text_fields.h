#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Texts carried between clients join their fields with a separator and no escaping; this
// splits them back. "a;;b" gives three fields, "" gives one empty field.
std::vector<std::string_view> splitFields(std::string_view text, char separator);

// Nothing but spaces (or nothing at all): no name a player could be told apart by.
bool isBlank(std::string_view text);

// The number of characters of UTF-8 `text` (continuation bytes are not counted).
std::size_t characterCount(std::string_view text);

// Another player's text as this client shows it: control characters and broken UTF-8 dropped,
// cut to at most `maxCharacters` characters, so that no sender can fill a window or break a line.
std::string plainText(std::string_view text, std::size_t maxCharacters);
