#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// What every fuzz target shares: a check that stops the run with a reason (libFuzzer then
// keeps the input that broke it), and the input seen as text.
namespace fuzz {

[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "property broken: %s\n%.*s\n", what, int(detail.size()), detail.data());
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

} // namespace fuzz
