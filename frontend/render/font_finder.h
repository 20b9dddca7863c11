#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace frontend {

// Where the system keeps its fonts.
inline const std::filesystem::path kSystemFontFolder = "/usr/share/fonts";

// The game's font under `folder` (searched to any depth): DejaVu Sans Bold, else DejaVu Sans;
// nothing when neither is there.
std::optional<std::filesystem::path> findGameFont(const std::filesystem::path& folder);

} // namespace frontend
