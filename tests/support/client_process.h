#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A game client run as a child process (ludo-zorvi), its standard output and error in files:
// what the end-to-end tests start, watch and stop as a player would.
class ClientProcess {
  public:
    // Starts `binary` with `arguments`, writing `out` and `err`.
    ClientProcess(const std::filesystem::path& binary, const std::vector<std::string>& arguments,
                  std::filesystem::path out, std::filesystem::path err);
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;
    // Kills the process if it still runs.
    ~ClientProcess();

    // The exit status once the process has ended (128 + the signal that ended it), polled
    // without blocking.
    std::optional<int> status();
    // What the process has written so far.
    std::string output() const;
    std::string errors() const;

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path out_;
    std::filesystem::path err_;
};

// The whole content of `file`; empty when it cannot be read.
std::string fileText(const std::filesystem::path& file);

} // namespace testing_support
