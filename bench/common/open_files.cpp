#include "open_files.h"

#include <sys/resource.h>

#include <iostream>

bool allowOpenFiles(std::size_t needed, std::string_view program, std::string_view fewer) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return true;
    if (limit.rlim_cur >= needed)
        return true;
    if (limit.rlim_max >= needed) {
        limit.rlim_cur = needed;
        if (::setrlimit(RLIMIT_NOFILE, &limit) == 0)
            return true;
    }
    std::cerr << program << ": the run needs " << needed
              << " open files but this process may open only " << limit.rlim_max
              << "; raise the hard limit (ulimit -Hn, as root) or " << fewer << '\n';
    return false;
}
