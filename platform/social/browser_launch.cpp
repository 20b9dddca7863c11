/*
 * Starts a browser as a child process and later asks, without blocking, whether it has ended. A
 * started child has to be asked about until it gives a status, or it stays a zombie.
 */
#include "platform/social/browser_launch.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <vector>

extern char** environ;

namespace social {

std::variant<pid_t, std::string> openBrowser(const std::string& program, const std::string& url) {
    std::vector<char*> arguments{const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()),
                                 nullptr};
    pid_t child = -1;
    const int error =
        posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments.data(), environ);
    if (error != 0)
        return "cannot start the browser command \"" + program + "\" (" + std::strerror(error) +
               ")";
    return child;
}

std::optional<int> browserEnded(pid_t child) {
    int status = 0;
    // waitpid gives 0 while the child runs and -1 once it has been reaped; both read as none.
    if (waitpid(child, &status, WNOHANG) != child)
        return std::nullopt;
    // A child ended by SIGKILL (9) gives 128 + 9 = 137, non-zero like a failed exit.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

} // namespace social
