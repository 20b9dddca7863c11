#pragma once

#include <cstddef>
#include <string_view>

// Raises this process's limit on open files to `needed` (a server the benchmark starts
// inherits it); false after saying on stderr, as `program`, that the hard limit is too low and
// what to do: raise it (ulimit -n) or `fewer`.
bool allowOpenFiles(std::size_t needed, std::string_view program, std::string_view fewer);
