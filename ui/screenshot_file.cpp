#include "ui/screenshot_file.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>

std::optional<std::filesystem::path>
freshScreenshotFile(const std::filesystem::path& folder,
                    std::chrono::system_clock::time_point when) {
    const std::time_t time = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    if (!localtime_r(&time, &local))
        gmtime_r(&time, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &local);
    const std::string base = std::string("ludo-zorvi-") + stamp;
    for (int number = 1; number <= kMaxScreenshotsPerName; ++number) {
        const std::filesystem::path file =
            folder / (base + (number == 1 ? "" : "-" + std::to_string(number)) + ".png");
        std::error_code error;
        if (!std::filesystem::exists(file, error) && !error)
            return file;
    }
    return std::nullopt;
}
