/*
 * Stores log lines in a bounded queue, searches them, and routes the Debug functions to the log of
 * the current App. Searches see only the lines still kept, while the written count also includes
 * lines dropped or cleared.
 */
#include "engine/log.h"

#include "engine/app.h"

namespace engine {

void Log::write(Level level, std::string text) {
    ++written_;
    // Without a clock the time is 0.
    lines_.push_back(Line{now_ ? *now_ : 0, level, std::move(text)});
    if (sink_)
        sink_(lines_.back());
    if (lines_.size() > kKeptLines)
        lines_.pop_front();
}

bool Log::contains(std::string_view part) const {
    return count(part) > 0;
}

// Counts lines, not occurrences: a line holding the part twice adds one.
std::size_t Log::count(std::string_view part) const {
    std::size_t found = 0;
    for (const auto& line : lines_)
        if (line.text.find(part) != std::string::npos)
            ++found;
    return found;
}

bool Log::has(std::string_view text) const {
    for (const auto& line : lines_)
        if (line.text == text)
            return true;
    return false;
}

const char* levelName(Log::Level level) {
    switch (level) {
    case Log::Level::Info:
        return "info";
    case Log::Level::Warning:
        return "warning";
    case Log::Level::Error:
        return "error";
    }
    // Reached only for a value outside the enumerators.
    return "info";
}

namespace Debug {
void Log(std::string text) {
    App::current().log().info(std::move(text));
}
void LogWarning(std::string text) {
    App::current().log().warning(std::move(text));
}
void LogError(std::string text) {
    App::current().log().error(std::move(text));
}
} // namespace Debug

} // namespace engine
