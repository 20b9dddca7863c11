#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Log;

// Stored key -> int/string settings of the device, kept in one file. The file is read when
// the settings are created and written by Save(); a missing file means no settings, a corrupt
// or unreadable one is logged and ignored. With no file path the settings live in memory only.
class Settings {
  public:
    static constexpr std::size_t kMaxKeyLength = 256;
    static constexpr std::size_t kMaxValueLength = 64 * 1024;
    static constexpr std::size_t kMaxFileSize = 4 * 1024 * 1024;

    Settings(std::filesystem::path file, Log& log);

    int GetInt(std::string_view key, int whenAbsent = 0) const;
    std::string GetString(std::string_view key, std::string_view whenAbsent = "") const;
    // Keys or values over the limits are refused with a log line.
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const { return values_.contains(key); }
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes the file (atomically: a new file replaces the old); false, logged, on failure.
    bool Save();
    bool unsaved() const { return dirty_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    using Value = std::variant<int, std::string>;
    bool acceptKey(std::string_view key) const;
    void load();

    std::filesystem::path file_;
    Log& log_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
};

} // namespace engine
