#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class Device;
}

// Under the game's data folder.
inline constexpr const char* kScreenshotFolder = "screenshots";

// How many pictures may share one second's name before the next is refused.
inline constexpr int kMaxScreenshotsPerName = 100;

// The file the next screenshot goes to in `folder`: named by the local time of `when`
// ("ludo-zorvi-2024-05-01-15-30-12.png"), with "-2", "-3", ... while a file of that name is
// there, so that no picture replaces another; nothing once kMaxScreenshotsPerName are.
std::optional<std::filesystem::path>
freshScreenshotFile(const std::filesystem::path& folder,
                    std::chrono::system_clock::time_point when);

// What became of a screenshot: the file it was saved in, or none; `text` tells the player either
// way, and what to do when it was not saved.
struct SavedScreenshot {
    std::optional<std::filesystem::path> file;
    std::string text;
};

// Captures the screen into a fresh file of the screenshot folder, named by the App's wall clock.
SavedScreenshot saveScreenshot(engine::Device& device);
