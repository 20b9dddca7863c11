#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// What every fuzz target shares: a check that stops the run with a reason (libFuzzer then
// keeps the input that broke it), the input seen as text, and a folder for files.
namespace fuzz {

// Says which property broke and on what, with bytes that are not printable as \xNN (and line
// breaks kept), then stops the run.
[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "property broken: %s\n", what);
    for (const char c : detail) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n' || (byte >= 0x20 && byte < 0x7f))
            std::fputc(byte, stderr);
        else
            std::fprintf(stderr, "\\x%02x", byte);
    }
    std::fputc('\n', stderr);
    std::abort();
}

inline void check(bool holds, const char* what, std::string_view detail = {}) {
    if (!holds)
        fail(what, detail);
}

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input cut at line breaks, so that one input can be a sequence of frames or requests.
inline std::vector<std::string_view> lines(std::string_view input) {
    std::vector<std::string_view> found;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        found.push_back(input.substr(0, end));
        if (end == std::string_view::npos)
            break;
        input.remove_prefix(end + 1);
    }
    return found;
}

// The input's first line, which names what the rest is for, and the rest.
struct Headed {
    std::string_view head;
    std::string_view rest;
};

inline Headed headed(std::string_view input) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    return {input.substr(0, end), input.substr(std::min(end + 1, input.size()))};
}

// A fresh folder for the files of one run, removed when the run ends. It lies in memory where
// the system offers that, so that a target which syncs its files still runs thousands of inputs
// a second.
inline const std::filesystem::path& scratchFolder() {
    struct Folder {
        std::filesystem::path path;
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder = [] {
        std::error_code error;
        const std::filesystem::path memory = "/dev/shm";
        const std::filesystem::path base = std::filesystem::is_directory(memory, error)
                                               ? memory
                                               : std::filesystem::temp_directory_path();
        std::string name = (base / "ludo-fuzz-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr)
            fail("no scratch folder could be made", name);
        return Folder{name};
    }();
    return folder.path;
}

} // namespace fuzz
