#pragma once

#include <filesystem>

namespace engine {

// The user's folders for this game after the XDG base-directory rules ($XDG_CONFIG_HOME or
// ~/.config, $XDG_DATA_HOME or ~/.local/share), each with a "ludo-zorvi" folder inside.
// Empty when neither the variable nor HOME is set.
std::filesystem::path userConfigDir();
std::filesystem::path userDataDir();

} // namespace engine
