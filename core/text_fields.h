#pragma once

#include <string_view>
#include <vector>

// Texts carried between clients join their fields with a separator and no escaping; this
// splits them back. "a;;b" gives three fields, "" gives one empty field.
std::vector<std::string_view> splitFields(std::string_view text, char separator);
