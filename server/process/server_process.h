#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A server program (ludo-server, ludo-social) run as a child process, for the programs that
// test and measure it from outside: the crash tests and the load benchmark.
class ServerProcess {
  public:
    // Starts `binary` with `arguments` (which should ask for --listen 127.0.0.1:0), its standard
    // error going to `logFile`, and waits up to `timeout` for its listening line. Throws
    // std::runtime_error saying why when the line does not come.
    ServerProcess(const std::filesystem::path& binary, const std::vector<std::string>& arguments,
                  const std::filesystem::path& logFile,
                  std::chrono::milliseconds timeout = std::chrono::seconds(20));
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    // Kills the process if it still runs.
    ~ServerProcess();

    std::uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }

    // SIGKILL: no chance to finish anything; returns once the process is gone.
    void kill9();
    // SIGHUP: the server loads its TLS certificate again and goes on serving.
    void hangUp();
    // SIGTERM, then waits; the exit status, or 128 + the signal that ended it (-1 when the
    // process had already been ended).
    int terminate();

  private:
    int waitForExit();

    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};
