// The reader of the stored settings file, given any file: it loads, or it is ignored with a log
// line and nothing of it is kept; what it saves reads back without complaint and saves to the
// same bytes again.
#include "engine/log.h"
#include "engine/settings.h"
#include "fuzz/fuzz_check.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

void put(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

struct Resaved {
    std::string bytes;
    bool complained = false;
};

// Loads the file and saves it again: the bytes the settings write for what they read, and
// whether reading it wrote a log line.
Resaved resaved(const std::filesystem::path& file) {
    engine::Log log;
    engine::Settings settings(file, log);
    const bool complained = log.writtenCount() > 0;
    fuzz::check(settings.Save(), "the settings save");
    return Resaved{bytesOf(file), complained};
}

bool hasEntry(std::string_view file) {
    const std::vector<std::string_view> lines = fuzz::lines(file);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (!lines[i].empty())
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file = fuzz::scratchFolder() / "settings";
    static const std::string empty = [] {
        std::filesystem::remove(file);
        return resaved(file).bytes;
    }();
    const std::string_view input = fuzz::text(data, size);
    put(file, input);
    const Resaved first = resaved(file);
    if (first.complained)
        fuzz::check(first.bytes == empty, "a refused file leaves no settings", first.bytes);
    else if (hasEntry(input))
        fuzz::check(first.bytes != empty, "a file read without complaint keeps its entries", input);
    const Resaved second = resaved(file);
    fuzz::check(!second.complained, "saved settings read without complaint", first.bytes);
    fuzz::check(first.bytes == second.bytes, "saved settings load and save to the same bytes",
                first.bytes);
    return 0;
}
