/*
 * Provides the server under measurement, either by taking over the address of a running one or by
 * starting a child process on a free local port. For its own server the constructor gathers the
 * command line, certificate and temporary folder, starts the process and only then learns the port
 * for target_. A null process_ marks a server started elsewhere: it yields no usage figures and is
 * left alone at the end.
 */
#include "measured_server.h"

#include "process_usage.h"
#include "transport/client_tls.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <system_error>

namespace {

// Starts the server with the CPUs `cpus` as its own: a child keeps the affinity it is forked
// with, and this thread gets its own back.
std::unique_ptr<ServerProcess> startOn(const std::optional<cpu_set_t>& cpus,
                                       const std::string& cpuList,
                                       const std::vector<std::string>& arguments,
                                       const std::filesystem::path& log) {
    if (!cpus)
        return std::make_unique<ServerProcess>(LUDO_SERVER_BINARY, arguments, log);
    // The affinity belongs to the calling thread alone, and threads it creates later inherit it.
    // It is therefore put back whether or not the start succeeds; otherwise the benchmark's
    // clients could end up on the server's CPUs.
    cpu_set_t own;
    if (::sched_getaffinity(0, sizeof own, &own) != 0 ||
        ::sched_setaffinity(0, sizeof *cpus, &*cpus) != 0)
        throw std::runtime_error("cannot run the server on CPUs " + cpuList + " (" +
                                 std::strerror(errno) +
                                 "); name CPUs this machine has and this process may use");
    try {
        auto process = std::make_unique<ServerProcess>(LUDO_SERVER_BINARY, arguments, log);
        ::sched_setaffinity(0, sizeof own, &own);
        return process;
    } catch (...) {
        ::sched_setaffinity(0, sizeof own, &own);
        throw;
    }
}

} // namespace

MeasuredServer::MeasuredServer(const ServerChoice& choice, int threads,
                               const std::vector<std::string>& flags)
    : choice_(choice), threads_(threads) {
    // `flags` and `threads` have no effect on a server that already runs.
    if (choice_.running) {
        target_ = *choice_.running;
        return;
    }
    // Port 0 lets the system pick a free port, which process_->port() gives below.
    std::vector<std::string> arguments{"--listen", "127.0.0.1:0", "--threads",
                                       std::to_string(threads_)};
    // Stays null for a plain server.
    std::shared_ptr<transport::TlsContext> trust;
    if (choice_.tls) {
        // Held as a member, so that the certificates last as long as the server whose command line
        // names their files.
        certificates_.emplace();
        auto made = transport::makeClientTls(certificates_->authority());
        if (const auto* problem = std::get_if<std::string>(&made))
            throw std::runtime_error(*problem);
        trust = std::get<0>(made);
        arguments.insert(arguments.end(), {"--tls-cert", certificates_->good().certificate.string(),
                                           "--tls-key", certificates_->good().key.string()});
    }
    // mkdtemp() writes the name it chose over the X's, so it needs a string of our own to change;
    // afterwards `pattern` is the folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "ludo-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary data folder in " +
                                 std::filesystem::temp_directory_path().string());
    folder_ = pattern;
    arguments.insert(arguments.end(), {"--data", (folder_ / "data").string()});
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    const std::filesystem::path log = folder_ / "server.log";
    // The destructor does not run for an object whose constructor throws, so the folder has to be
    // dealt with here.
    try {
        process_ = startOn(choice_.cpus, choice_.cpuList, arguments, log);
    } catch (...) {
        // A log stays for a look; a folder the server never ran in does not.
        std::error_code ignored;
        if (!std::filesystem::exists(log, ignored))
            std::filesystem::remove_all(folder_, ignored);
        throw;
    }
    // The throwaway certificate names this address.
    target_ = {
        {boost::asio::ip::make_address_v4("127.0.0.1"), process_->port()}, "127.0.0.1", trust};
}

MeasuredServer::~MeasuredServer() {
    if (!process_)
        return;
    // The server has to end before its data and log are removed from under it. Errors in removing
    // are ignored, as a destructor must not throw.
    process_->terminate();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::optional<double> MeasuredServer::cpuSeconds() const {
    return process_ ? cpuSecondsOf(process_->pid()) : std::nullopt;
}

std::optional<std::int64_t> MeasuredServer::residentBytes() const {
    return process_ ? residentBytesOf(process_->pid()) : std::nullopt;
}

// For a plain server started with 4 threads and a CPU list of 2,3, the address is followed by ",
// plain (started here, 4 IO threads, on CPUs 2,3)".
std::string MeasuredServer::describe() const {
    std::string text = target_.url() + (target_.secure() ? ", TLS" : ", plain");
    if (!process_)
        return text;
    text += " (started here, " + std::to_string(threads_) + " IO threads";
    if (choice_.tls)
        text += ", a throwaway certificate";
    if (choice_.cpus)
        text += ", on CPUs " + choice_.cpuList;
    return text + ")";
}

// Adds the two limits to the caller's flags and turns an exception from the constructor into a
// message and exit code 1, so a caller that gets a result has a server to measure.
std::unique_ptr<MeasuredServer> measuredServerOrExit(std::string_view program,
                                                     const ServerChoice& choice, int threads,
                                                     std::vector<std::string> flags) {
    flags.insert(flags.end(), {"--new-accounts", "0", "--max-connections-per-address", "65535"});
    try {
        return std::make_unique<MeasuredServer>(choice, threads, flags);
    } catch (const std::exception& failure) {
        std::cerr << program << ": " << failure.what() << '\n';
        std::exit(1);
    }
}
