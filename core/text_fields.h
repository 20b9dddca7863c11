#pragma once

#include <string_view>
#include <vector>

// Texts carried between clients join their fields with a separator and no escaping; this
// splits them back. "a;;b" gives three fields, "" gives one empty field.
std::vector<std::string_view> splitFields(std::string_view text, char separator);

// Nothing but spaces (or nothing at all): no name a player could be told apart by.
bool isBlank(std::string_view text);
