/*
 * Walks a folder tree once, notes the first file met for each name in kFontFiles, then picks by
 * the order of that list and not by the order of the walk.
 */
#include "frontend/render/font_finder.h"

#include <array>
#include <string_view>
#include <system_error>

namespace frontend {

namespace {

// In order of preference: bold reads best over pictures.
constexpr std::array<std::string_view, 2> kFontFiles = {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"};
// Font folders are shallow; a deeper tree is not one.
constexpr int kMaxDepth = 6;

} // namespace

std::optional<std::filesystem::path> findGameFont(const std::filesystem::path& folder) {
    std::array<std::optional<std::filesystem::path>, kFontFiles.size()> found;
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Depth 0 is the content of the folder itself; entries at depth 6 are still compared by
        // name, but folders there are not entered.
        if (it.depth() >= kMaxDepth)
            it.disable_recursion_pending();
        const std::string name = it->path().filename().string();
        for (std::size_t i = 0; i < kFontFiles.size(); ++i)
            if (!found[i] && name == kFontFiles[i] && it->is_regular_file(error))
                found[i] = it->path();
    }
    // Chosen only after the walk, since the plain font may turn up before the bold one.
    for (const auto& path : found)
        if (path)
            return path;
    return std::nullopt;
}

} // namespace frontend
