/*
 * Finds a file name not yet in use and has the device write the screen to it. saveScreenshot
 * prepares the folder, asks freshScreenshotFile for a path and hands that to the device; the first
 * step to fail ends the work with a text for the player.
 */
#include "ui/screenshot_file.h"

#include "core/player_data.h"

#include "engine/device.h"
#include "engine/user_dirs.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>

std::optional<std::filesystem::path>
freshScreenshotFile(const std::filesystem::path& folder,
                    std::chrono::system_clock::time_point when) {
    const std::time_t time = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    // localtime_r gives null when it cannot convert the time; UTC then fills the stamp instead.
    if (!localtime_r(&time, &local))
        gmtime_r(&time, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &local);
    const std::string base = std::string("ludo-zorvi-") + stamp;
    // The first try has no suffix. With the plain name and "-2" already there, the third round
    // returns the name ending in "-3.png".
    for (int number = 1; number <= kMaxScreenshotsPerName; ++number) {
        const std::filesystem::path file =
            folder / (base + (number == 1 ? "" : "-" + std::to_string(number)) + ".png");
        std::error_code error;
        // exists() also gives false when the check itself fails, so the error is tested too: a
        // name that could not be checked is not taken as free.
        if (!std::filesystem::exists(file, error) && !error)
            return file;
    }
    return std::nullopt;
}

SavedScreenshot saveScreenshot(engine::Device& device) {
    const std::filesystem::path data = engine::userDataDir();
    // An empty data folder stays empty here; appending to it would give a path relative to the
    // working directory.
    const std::filesystem::path folder = data.empty() ? data : data / kScreenshotFolder;
    std::error_code error;
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    if (folder.empty() || error)
        return {std::nullopt, "The screenshot was not saved: the game has no folder for pictures" +
                                  (folder.empty() ? std::string() : " at " + folder.string()) +
                                  ". Set HOME or XDG_DATA_HOME to a folder the game may write to."};
    const std::optional<std::filesystem::path> file = freshScreenshotFile(folder, wallClockNow());
    if (!file)
        return {std::nullopt, "The screenshot was not saved: " + folder.string() + " holds " +
                                  std::to_string(kMaxScreenshotsPerName) +
                                  " pictures of this second already. Try again in a moment."};
    // A value here is the reason the capture failed; an empty result means it succeeded.
    if (const auto problem = device.CaptureScreenshot(file->string()))
        return {std::nullopt, "The screenshot was not saved: " + *problem +
                                  ". Check that the game may write to " + folder.string() + "."};
    return {file,
            "Screenshot saved as " + file->filename().string() + " in " + folder.string() + "."};
}
