#pragma once

#include <string>
#include <string_view>

// A friend's name as the friends screen shows it: 14 characters or more are cut to the first
// 12 followed by "...", shorter names are shown whole.
std::string cutFriendName(std::string_view name);

// Whether `name` contains `filter`, letter case ignored; an empty filter matches every name.
bool nameMatches(std::string_view name, std::string_view filter);
