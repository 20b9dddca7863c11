#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

// How many pictures may share one second's name before the next is refused.
inline constexpr int kMaxScreenshotsPerName = 100;

// The file the next screenshot goes to in `folder`: named by the local time of `when`
// ("ludo-zorvi-2024-05-01-15-30-12.png"), with "-2", "-3", ... while a file of that name is
// there, so that no picture replaces another; nothing once kMaxScreenshotsPerName are.
std::optional<std::filesystem::path>
freshScreenshotFile(const std::filesystem::path& folder,
                    std::chrono::system_clock::time_point when);
