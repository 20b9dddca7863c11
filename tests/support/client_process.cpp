/*
 * Runs a program as a child process and reports how it ended and what it printed. The constructor
 * forks, points the child's standard output and error at two files and executes the binary. The
 * parent keeps the pid, which status() polls and the destructor uses to end a child not yet
 * reaped.
 */
#include "tests/support/client_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

ClientProcess::ClientProcess(const std::filesystem::path& binary,
                             const std::vector<std::string>& arguments, std::filesystem::path out,
                             std::filesystem::path err)
    : out_(std::move(out)), err_(std::move(err)) {
    std::vector<std::string> words{binary.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers refer into `words`, so it must be complete before this loop and must not change
    // until execv has read them.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("cannot start " + binary.string() + ": fork failed");
    // The child never leaves this branch: execv replaces it, or _exit ends it with 127 without
    // running the parent's exit handlers. A binary that cannot be executed therefore shows up as
    // status 127, not as an exception.
    if (pid_ == 0) {
        const int outFile = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFile = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(outFile, STDOUT_FILENO);
        ::dup2(errFile, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
}

ClientProcess::~ClientProcess() {
    // A set status_ means the child was already reaped, and its pid may by then belong to another
    // process.
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::optional<int> ClientProcess::status() {
    if (!status_ && pid_ > 0) {
        int raw = 0;
        // With WNOHANG, waitpid returns 0 while the child runs, so status_ stays empty. An exit
        // with 3 gives 3; an end by SIGKILL (9) gives 137.
        if (::waitpid(pid_, &raw, WNOHANG) == pid_)
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    return status_;
}

std::string ClientProcess::output() const {
    return fileText(out_);
}

std::string ClientProcess::errors() const {
    return fileText(err_);
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace testing_support
