/*
 * Reads a small secret file whole, after checking its type, permissions and size. The checks and
 * the reading use one open descriptor, so they concern the same file even if the path is replaced
 * meanwhile. The first problem found is kept as text until the descriptor is closed, then returned
 * in place of the contents.
 */
#include "transport/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace transport {

std::variant<PrivateFileText, std::string> readPrivateFile(const std::filesystem::path& file,
                                                           const std::string& what,
                                                           const std::string& ifRead,
                                                           std::size_t maxBytes) {
    const auto refuse = [&](const std::string& why) {
        return what + " " + file.string() + " " + why;
    };
    // O_CLOEXEC keeps the descriptor from passing to programs this process may execute.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return refuse(std::string("cannot be opened: ") + std::strerror(errno) + ".");
    struct stat info {};
    PrivateFileText read;
    std::optional<std::string> problem;
    if (::fstat(fd, &info) != 0)
        problem = refuse(std::string("cannot be examined: ") + std::strerror(errno) + ".");
    else if (!S_ISREG(info.st_mode))
        problem = refuse("is not a regular file.");
    else if ((info.st_mode & 007) != 0) {
        // Mode 0604 & 007 leaves 4 and is refused; 0640 leaves 0 and passes, as the group's bits
        // are not tested.
        char mode[8];
        // 07777 drops the file type bits, so at most four octal digits and the terminator go into
        // the buffer.
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        problem = refuse(std::string("may be read by other users (mode ") + mode +
                         "). Make it its owner's alone (chmod 600), and " + ifRead +
                         " if others may have read it.");
    } else if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        problem = refuse("is over " + std::to_string(maxBytes / 1024) +
                         " KiB, far larger than it can be.");
    else {
        // The size seen by fstat fixes how much is read: bytes appended later are left out, and an
        // empty file gives an empty text.
        read.text.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < read.text.size()) {
            const ssize_t n = ::read(fd, read.text.data() + done, read.text.size() - done);
            // A signal arrived before any byte was read; the same read is tried again.
            if (n < 0 && errno == EINTR)
                continue;
            // A read of 0 before the expected size means the file shrank. It sets no errno, hence
            // the separate wording.
            if (n <= 0) {
                problem = refuse(std::string("cannot be read: ") +
                                 (n == 0 ? "it became shorter" : std::strerror(errno)) + ".");
                break;
            }
            done += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    if (problem)
        return *problem;
    return read;
}

} // namespace transport
