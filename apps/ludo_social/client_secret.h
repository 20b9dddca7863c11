#pragma once

#include <filesystem>
#include <string>

// The game client's secret as the operator keeps it: the text of a file, at most 256
// characters, line break at the end ignored. `create` makes the file (owner-only, a random
// secret) when it is missing. Throws std::runtime_error saying what to do.
std::string loadClientSecret(const std::filesystem::path& file, bool create);
