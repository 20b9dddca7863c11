#pragma once

#include "apps/flag_table.h"
#include "transport/stream.h"

#include <boost/asio/ip/tcp.hpp>

#include <sched.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Where a load benchmark's clients connect, and how.
struct BenchServer {
    boost::asio::ip::tcp::endpoint endpoint;
    // The name the clients ask for: the host of the Host header, and what the certificate must
    // be made out to.
    std::string host;
    std::shared_ptr<transport::TlsContext> tls; // null: plain

    static BenchServer plain(const boost::asio::ip::tcp::endpoint& endpoint);

    bool secure() const { return tls != nullptr; }
    std::string hostAndPort() const;
    std::string url() const; // http:// or https://
};

// The server flags every load benchmark takes, as its command line chose them.
struct ServerChoice {
    std::optional<BenchServer> running; // --server: the benchmark starts none of its own
    bool tls = false;                   // --tls: the server it starts serves TLS
    std::optional<cpu_set_t> cpus;      // --server-cpus: where the server it starts runs
    std::string cpuList;                // as given, for the report
};

// Reads a load benchmark's command line: the flags of `table`, which `usage` describes, and the
// server flags every load benchmark takes (--server, --ca, --tls, --server-cpus), whose lines
// --help shows after `usage`. Exits as flag_table::readFlagsOrExit does.
flag_table::GivenFlags readBenchFlags(int argc, char** argv,
                                      std::span<const flag_table::Flag> table,
                                      std::string_view program, std::string_view usage);

// The choice the server flags make; exits 2 saying what is wrong with them.
ServerChoice chooseServer(const flag_table::GivenFlags& given, std::string_view program);
