/*
 * Keeps integer and text settings in a sorted map and mirrors them in a small text file: a header
 * line, then one line per entry with type, key and value separated by tabs. The constructor loads
 * the file once; after that getters and setters touch only the map, and setters and deletes mark
 * it dirty. Nothing reaches the disk until Save() runs, which writes out the whole map and clears
 * the mark only on success. Loading is all or nothing, so one bad line discards every entry.
 */
#include "engine/settings.h"

#include "engine/log.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr std::string_view kHeader = "ludo-zorvi settings 1";

// Keys and values may hold any bytes; tabs, line breaks and backslashes are escaped.
std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
            // The backslash itself is doubled; otherwise a stored backslash followed by the letter
            // t would be read back as a tab.
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Inverse of escape(). It yields no value for a lone backslash at the end or an unknown escape,
// which load() treats as damage.
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        // On the last part tab is npos, so the length is far too large and substr cuts it at the
        // end of the line. The views point into the caller's line and are valid only while that
        // line is unchanged.
        parts.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos)
            return parts;
        start = tab + 1;
    }
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // write may take only part of the data, so the loop continues with what is left; an
        // interruption by a signal is retried, not reported.
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

// The log is held by reference and must outlive this object.
Settings::Settings(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {
    if (!file_.empty())
        load();
}

void Settings::load() {
    std::error_code error;
    if (!std::filesystem::exists(file_, error))
        return;
    const auto size = std::filesystem::file_size(file_, error);
    const std::string problem = "Stored settings in " + file_.string() + " ";
    if (error) {
        log_.error(problem + "cannot be read (" + error.message() + "); starting with none.");
        return;
    }
    if (size > kMaxFileSize) {
        log_.error(problem + "are larger than " + std::to_string(kMaxFileSize) +
                   " bytes; starting with none.");
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    if (!in.good() && !in.eof()) {
        log_.error(problem + "cannot be read; starting with none.");
        return;
    }

    // Entries gather in a local map, so a return on a bad line leaves values_ as it was.
    std::map<std::string, Value, std::less<>> loaded;
    std::string line;
    std::size_t number = 0;
    // Captures number by reference, so the message names the line being read at the time of the
    // call.
    auto corrupt = [&](const std::string& why) {
        log_.error(problem + "are damaged at line " + std::to_string(number) + " (" + why +
                   "); starting with none.");
    };
    while (std::getline(content, line)) {
        ++number;
        if (number == 1) {
            if (line != kHeader)
                return corrupt("not a settings file");
            continue;
        }
        if (line.empty())
            continue;
        const auto parts = splitTabs(line);
        // Tabs inside keys and values are escaped, so a well-formed entry splits into exactly
        // three parts, such as i, volume and 7.
        if (parts.size() != 3 || (parts[0] != "i" && parts[0] != "s"))
            return corrupt("unknown entry");
        auto key = unescape(parts[1]);
        if (!key || key->empty() || key->size() > kMaxKeyLength)
            return corrupt("bad key");
        if (parts[0] == "i") {
            int value = 0;
            const auto [end, status] =
                std::from_chars(parts[2].data(), parts[2].data() + parts[2].size(), value);
            // from_chars succeeds on a numeric prefix: for 12x it gives 12 and stops at the x.
            // Comparing the end pointer rejects that; the status catches an empty or out-of-range
            // number.
            if (status != std::errc{} || end != parts[2].data() + parts[2].size())
                return corrupt("bad number");
            // If a key occurs twice, the later line wins, whatever the type of the earlier one.
            loaded[*key] = value;
        } else {
            auto value = unescape(parts[2]);
            if (!value || value->size() > kMaxValueLength)
                return corrupt("bad text");
            loaded[*key] = std::move(*value);
        }
    }
    if (number == 0)
        return corrupt("empty file");
    values_ = std::move(loaded);
}

int Settings::GetInt(std::string_view key, int whenAbsent) const {
    auto found = values_.find(key);
    if (found == values_.end())
        return whenAbsent;
    // A key that holds text counts as absent here; there is no conversion, so the text 5 still
    // returns whenAbsent.
    if (const int* value = std::get_if<int>(&found->second))
        return *value;
    return whenAbsent;
}

std::string Settings::GetString(std::string_view key, std::string_view whenAbsent) const {
    auto found = values_.find(key);
    if (found == values_.end())
        return std::string(whenAbsent);
    if (const auto* value = std::get_if<std::string>(&found->second))
        return *value;
    return std::string(whenAbsent);
}

bool Settings::acceptKey(std::string_view key) const {
    // Lengths are in bytes before escaping, the same measure load() applies after unescaping. Keep
    // both checks alike, or a saved key could make the whole file be rejected on the next start.
    if (!key.empty() && key.size() <= kMaxKeyLength)
        return true;
    log_.error("A stored setting needs a key of 1 to " + std::to_string(kMaxKeyLength) +
               " characters; it was not stored.");
    return false;
}

void Settings::SetInt(std::string_view key, int value) {
    if (!acceptKey(key))
        return;
    // Replaces the type as well as the value, so a key holds either a number or a text.
    values_.insert_or_assign(std::string(key), value);
    dirty_ = true;
}

void Settings::SetString(std::string_view key, std::string_view value) {
    if (!acceptKey(key))
        return;
    if (value.size() > kMaxValueLength) {
        log_.error("The stored setting \"" + std::string(key) + "\" is longer than " +
                   std::to_string(kMaxValueLength) + " bytes; it was not stored.");
        return;
    }
    values_.insert_or_assign(std::string(key), std::string(value));
    dirty_ = true;
}

void Settings::DeleteKey(std::string_view key) {
    if (auto found = values_.find(key); found != values_.end()) {
        values_.erase(found);
        dirty_ = true;
    }
}

void Settings::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

bool Settings::Save() {
    // With no file there is nothing to write, and clearing the mark keeps unsaved() from reporting
    // changes forever.
    if (file_.empty()) {
        dirty_ = false;
        return true;
    }
    std::string content(kHeader);
    content += '\n';
    for (const auto& [key, value] : values_) {
        if (const int* number = std::get_if<int>(&value))
            content += "i\t" + escape(key) + "\t" + std::to_string(*number) + "\n";
        else
            content += "s\t" + escape(key) + "\t" + escape(std::get<std::string>(value)) + "\n";
    }

    const std::string failed = "Stored settings could not be written to " + file_.string() + ": ";
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    if (error) {
        log_.error(failed + error.message());
        return false;
    }
    // Write beside the file and rename over it, so a crash leaves the old or the new file.
    const std::filesystem::path temporary = file_.string() + ".new";
    // O_TRUNC clears whatever an interrupted earlier save left under this name. When the file is
    // created, mode 0600 lets only the user read and write it.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        log_.error(failed + std::strerror(errno));
        return false;
    }
    // The data must be flushed before the rename; otherwise a power loss could leave the final
    // name pointing at incomplete content.
    const bool written = writeAll(fd, content) && ::fsync(fd) == 0;
    // Kept because close may overwrite errno before the message is built.
    const int savedErrno = errno;
    ::close(fd);
    if (!written) {
        log_.error(failed + std::strerror(savedErrno));
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, file_, error);
    if (error) {
        log_.error(failed + error.message());
        return false;
    }
    // The failure returns above skip this, so unsaved() stays true and a later Save() can try
    // again.
    dirty_ = false;
    return true;
}

} // namespace engine
