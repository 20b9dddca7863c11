#pragma once

#include "engine/types.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The debug log of one App. Lines are kept (the most recent kKeptLines) so that tests can
// read what the game wrote; an optional sink echoes them as they come.
class Log {
  public:
    enum class Level { Info, Warning, Error };
    struct Line {
        Micros time = 0;
        Level level = Level::Info;
        std::string text;
    };
    static constexpr std::size_t kKeptLines = 20000;

    void info(std::string text) { write(Level::Info, std::move(text)); }
    void warning(std::string text) { write(Level::Warning, std::move(text)); }
    void error(std::string text) { write(Level::Error, std::move(text)); }
    void write(Level level, std::string text);

    const std::deque<Line>& lines() const { return lines_; }
    std::uint64_t writtenCount() const { return written_; }
    bool contains(std::string_view part) const;
    std::size_t count(std::string_view part) const;
    // Lines equal to `text`, in full.
    bool has(std::string_view text) const;
    void clear() { lines_.clear(); }

    void setSink(std::function<void(const Line&)> sink) { sink_ = std::move(sink); }
    void setClock(const Micros* now) { now_ = now; }

  private:
    std::deque<Line> lines_;
    std::uint64_t written_ = 0;
    std::function<void(const Line&)> sink_;
    const Micros* now_ = nullptr;
};

const char* levelName(Log::Level level);

// The log of the App whose frame is running, as game code writes it.
namespace Debug {
void Log(std::string text);
void LogWarning(std::string text);
void LogError(std::string text);
} // namespace Debug

} // namespace engine
