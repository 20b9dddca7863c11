// The reader of the stored settings file, given any file: it loads or is ignored with a log
// line, never worse; what it loaded, saved and loaded again, saves to the same bytes.
#include "engine/log.h"
#include "engine/settings.h"
#include "fuzz/fuzz_check.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::filesystem::path& settingsFile() {
    static const std::filesystem::path file = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "ludo-fuzz-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr)
            fuzz::fail("no temporary folder for the settings file");
        return std::filesystem::path(folder) / "settings";
    }();
    return file;
}

void put(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Loads the file and saves it again: the bytes the settings write for what they read.
std::string resaved(const std::filesystem::path& file) {
    engine::Log log;
    engine::Settings settings(file, log);
    fuzz::check(settings.Save(), "the settings save");
    return bytesOf(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& file = settingsFile();
    put(file, fuzz::text(data, size));
    const std::string first = resaved(file);
    const std::string second = resaved(file);
    fuzz::check(first == second, "saved settings load and save to the same bytes", first);
    return 0;
}
