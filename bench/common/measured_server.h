#pragma once

#include "bench_server.h"
#include "server/process/server_process.h"
#include "tests/support/test_certificates.h"

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The server a load benchmark measures: the running one its flags name, or a ludo-server of
// this build that it starts on 127.0.0.1 and a fresh temporary data folder for as long as the
// object lives (the folder goes with it). Its own serves TLS with a throwaway certificate for
// 127.0.0.1, which only these clients trust, when the flags ask for TLS.
class MeasuredServer {
  public:
    // `flags` are the started server's besides --data, --listen, --threads and TLS. Throws
    // std::runtime_error saying why the server did not start (its log stays for a look).
    MeasuredServer(const ServerChoice& choice, int threads, const std::vector<std::string>& flags);
    MeasuredServer(const MeasuredServer&) = delete;
    MeasuredServer& operator=(const MeasuredServer&) = delete;
    ~MeasuredServer();

    const BenchServer& target() const { return target_; }
    // The CPU time the server has used so far, in seconds; nothing for a server started
    // elsewhere.
    std::optional<double> cpuSeconds() const;
    // Its resident memory now, in bytes; nothing for a server started elsewhere.
    std::optional<std::int64_t> residentBytes() const;
    // The report's first line: where the server is, TLS or plain, and how it was started.
    std::string describe() const;

  private:
    ServerChoice choice_;
    int threads_;
    std::filesystem::path folder_;
    std::optional<testing_support::TestCertificates> certificates_;
    std::unique_ptr<ServerProcess> process_; // null for a server started elsewhere
    BenchServer target_;
};

// A MeasuredServer for `program`; exits 1 saying why when its own server does not start. Every
// client comes from this machine's address, so that server has no cap on new accounts or
// connections per address.
std::unique_ptr<MeasuredServer> measuredServerOrExit(std::string_view program,
                                                     const ServerChoice& choice, int threads,
                                                     std::vector<std::string> flags);
