/*
 * Starts a server program with fork and exec, learns its port from the first line it prints into a
 * pipe, and ends it with signals. After the start pid_ guides everything: it is positive until the
 * child has been reaped, then waitForExit sets it to -1, so later calls and the destructor signal
 * nothing rather than a process id that may have been reused.
 */
#include "server/process/server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace {

// Every server program says "<program> listening on ADDR:PORT" once it listens.
constexpr std::string_view kListening = " listening on ";

// Reads from `fd` until a whole line has come, the deadline passes or the writer closes.
std::string readLine(int fd, std::chrono::steady_clock::time_point deadline) {
    std::string line;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return line;
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, int(left.count())) <= 0)
            continue;
        // One byte per poll, so a read does not block and the deadline is checked again between
        // bytes.
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        if (got <= 0 || c == '\n')
            return line;
        line += c;
    }
}

} // namespace

ServerProcess::ServerProcess(const std::filesystem::path& binary,
                             const std::vector<std::string>& arguments,
                             const std::filesystem::path& logFile,
                             std::chrono::milliseconds timeout) {
    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    std::vector<std::string> words{binary.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers lead into the strings of words, which must stay unchanged until exec. Building
    // the array before the fork leaves the child only plain system calls to make.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        // dup2 clears close-on-exec on the copy, so the program keeps its standard error while the
        // original log descriptor goes away at exec. Without a log file the child shares the
        // parent's standard error.
        if (log >= 0)
            ::dup2(log, STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (log >= 0)
        ::close(log);
    if (pid_ < 0) {
        ::close(out[0]);
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    // If exec fails the child exits with 127; as the parent's write end is closed, the pipe then
    // ends and the wait stops before the timeout.
    const std::string line = readLine(out[0], std::chrono::steady_clock::now() + timeout);
    // The server writes nothing more to its standard output; closing our end costs it nothing.
    ::close(out[0]);
    // The last colon is the one before the port: "[::1]:7350" gives 7350.
    const auto colon = line.rfind(':');
    if (line.find(kListening) == std::string::npos || colon == std::string::npos) {
        ::kill(pid_, SIGKILL);
        // Reaped here because the destructor does not run when a constructor throws.
        waitForExit();
        throw std::runtime_error(binary.filename().string() + " did not start (it said \"" + line +
                                 "\"; see " + logFile.string() + ")");
    }
    port_ = static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
}

ServerProcess::~ServerProcess() {
    kill9();
}

void ServerProcess::kill9() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    waitForExit();
}

void ServerProcess::hangUp() {
    if (pid_ > 0)
        ::kill(pid_, SIGHUP);
}

int ServerProcess::terminate() {
    if (pid_ <= 0)
        return -1;
    ::kill(pid_, SIGTERM);
    return waitForExit();
}

int ServerProcess::waitForExit() {
    int status = 0;
    // A signal arriving in the parent interrupts the wait without the child having ended, so it is
    // repeated.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    // A child ended by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
