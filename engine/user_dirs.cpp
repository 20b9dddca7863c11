/*
 * Builds per-user folder paths from environment variables, without creating the folders.
 */
#include "engine/user_dirs.h"

#include <cstdlib>

namespace engine {

namespace {

std::filesystem::path baseDir(const char* variable, const char* fallbackUnderHome) {
    // Only an absolute path counts; a relative value such as conf, or an empty one, falls through
    // to HOME.
    if (const char* value = std::getenv(variable); value && *value == '/')
        return std::filesystem::path(value) / "ludo-zorvi";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / fallbackUnderHome / "ludo-zorvi";
    return {};
}

} // namespace

std::filesystem::path userConfigDir() {
    return baseDir("XDG_CONFIG_HOME", ".config");
}
std::filesystem::path userDataDir() {
    return baseDir("XDG_DATA_HOME", ".local/share");
}

} // namespace engine
