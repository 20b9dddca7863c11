/*
 * Works out which server a load benchmark talks to from the flags all such benchmarks share.
 * readBenchFlags joins these flags and their help to a benchmark's own, and chooseServer then
 * turns the values into a ServerChoice: either a running server on a loopback address, or the
 * settings for one the benchmark starts itself. The checks report a problem as text, and only
 * chooseServer ends the process with it. BenchServer keeps the address to connect to apart from
 * the host name, which a certificate is matched against.
 */
#include "bench_server.h"

#include "apps/flag_values.h"
#include "transport/client_tls.h"

#include <filesystem>
#include <variant>
#include <vector>

namespace {

namespace net = boost::asio;

// --tls is a switch and is asked for with has(); the other three carry a value.
constexpr flag_table::Flag kServerFlags[] = {
    {"--server"}, {"--ca"}, {"--tls", flag_table::Kind::Switch}, {"--server-cpus"}};

constexpr std::string_view kServerFlagsUsage =
    R"(  --server URL        a running server on this machine: https://HOST:PORT speaks TLS,
                      http://HOST:PORT or HOST:PORT plain; HOST is a loopback address or
                      localhost. By default the benchmark starts its own ludo-server on a
                      fresh data folder and stops it at the end
  --ca FILE           with an https:// --server: a CA certificate (PEM) to trust besides the
                      system's, for a server whose certificate a private authority signed
  --tls               the server it starts serves TLS (HTTPS and secure WebSocket) with a
                      throwaway certificate made with the openssl command at start
  --server-cpus LIST  the CPUs the server it starts may run on, such as 10 or 10-11 or 10,12;
                      run the benchmark under taskset to keep its load on others
  --help              shows this text
)";

// `host` is the name as given, without brackets; `endpoint` is the address it stands for.
struct Address {
    std::string host;
    net::ip::tcp::endpoint endpoint;
};

// HOST:PORT with HOST a loopback address (IPv6 in brackets) or localhost: load goes to this
// machine only.
std::optional<Address> loopback(std::string_view text) {
    // The last colon splits off the port, so those inside an IPv6 address stay with the host:
    // [::1]:7350 gives [::1] and 7350.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string host(text.substr(0, colon));
    // make_address wants an IPv6 address without brackets; hostAndPort puts them back.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const auto port = flag_values::parseInRange(text.substr(colon + 1), 1, 65535);
    boost::system::error_code bad;
    const net::ip::address address = host == "localhost"
                                         ? net::ip::address(net::ip::address_v4::loopback())
                                         : net::ip::make_address(host, bad);
    if (!port || bad || !address.is_loopback())
        return std::nullopt;
    return Address{host, {address, static_cast<unsigned short>(*port)}};
}

// Items N or N-M, comma-separated.
std::optional<cpu_set_t> cpuSet(std::string_view text) {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Traced for 10,12-13: the first item sets CPU 10, the second 12 and 13. Running while start
    // is at most the size gives a trailing comma an empty last item, which is then checked like
    // the others instead of being dropped.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        const std::size_t dash = item.find('-');
        // Without a dash this takes the whole item, and the range ends where it starts. The upper
        // limit keeps CPU_SET inside the fixed-size set.
        const auto first = flag_values::parseInRange(item.substr(0, dash), 0, CPU_SETSIZE - 1);
        const auto last =
            dash == std::string_view::npos
                ? first
                : flag_values::parseInRange(item.substr(dash + 1), 0, CPU_SETSIZE - 1);
        // One bad item refuses the whole list, and so does a range that runs backwards, such as
        // 11-10.
        if (!first || !last || *last < *first)
            return std::nullopt;
        for (int cpu = *first; cpu <= *last; ++cpu)
            CPU_SET(cpu, &set);
        start = comma + 1;
    }
    return set;
}

// Returns the choice, or a message saying why the flags do not go together.
std::variant<ServerChoice, std::string> choose(const flag_table::GivenFlags& given) {
    ServerChoice choice;
    choice.tls = given.has("--tls");
    const auto ca = given.value("--ca");
    // Parsed before --server is looked at, so a malformed list is reported as such even when the
    // two flags could not be combined anyway.
    if (const auto cpus = given.value("--server-cpus")) {
        choice.cpus = cpuSet(*cpus);
        if (!choice.cpus)
            return "--server-cpus wants CPU numbers such as 10 or 10-11 or 10,12, not " +
                   flag_values::quoted(*cpus);
        choice.cpuList = std::string(*cpus);
    }
    const auto url = given.value("--server");
    // No address means the benchmark starts its own server: `running` stays empty and tls and cpus
    // say how to start it.
    if (!url) {
        if (ca)
            return std::string("--ca is for a running server (--server https://HOST:PORT); the "
                               "server the benchmark starts has its own certificate");
        return choice;
    }
    if (choice.tls || choice.cpus)
        return std::string(choice.tls ? "--tls" : "--server-cpus") +
               " is for the server the benchmark starts, not with --server; for a running TLS "
               "server give --server https://HOST:PORT";
    const bool secure = url->starts_with("https://");
    const std::string_view rest = secure                        ? url->substr(8)
                                  : url->starts_with("http://") ? url->substr(7)
                                                                : *url;
    const auto address = loopback(rest);
    if (!address)
        return "--server wants https://HOST:PORT, http://HOST:PORT or HOST:PORT with HOST a "
               "loopback address or localhost, such as https://localhost:7350, not " +
               flag_values::quoted(*url);
    if (ca && !secure)
        return std::string("--ca is for a TLS server: give --server https://HOST:PORT");
    // Stays null for a plain server, which is what BenchServer::secure() goes by.
    std::shared_ptr<transport::TlsContext> tls;
    if (secure) {
        auto made =
            transport::makeClientTls(ca ? std::optional<std::filesystem::path>(*ca) : std::nullopt);
        if (const auto* problem = std::get_if<std::string>(&made))
            return *problem;
        tls = std::get<0>(made);
    }
    // Connects to the numeric address but keeps the name as it was typed, since the certificate
    // has to be made out to that name.
    choice.running = BenchServer{address->endpoint, address->host, tls};
    return choice;
}

} // namespace

// The host is the address in text form, without brackets even for IPv6.
BenchServer BenchServer::plain(const net::ip::tcp::endpoint& endpoint) {
    return {endpoint, endpoint.address().to_string(), nullptr};
}

// A colon in the host can only mean an IPv6 address, which needs brackets to keep its colons apart
// from the port's: ::1 with port 7350 gives [::1]:7350.
std::string BenchServer::hostAndPort() const {
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(endpoint.port());
}

std::string BenchServer::url() const {
    return (secure() ? "https://" : "http://") + hostAndPort();
}

// The server flags come after the benchmark's own in both the table and the help text, so a
// benchmark's table should not list them itself.
flag_table::GivenFlags readBenchFlags(int argc, char** argv,
                                      std::span<const flag_table::Flag> table,
                                      std::string_view program, std::string_view usage) {
    std::vector<flag_table::Flag> flags(table.begin(), table.end());
    flags.insert(flags.end(), std::begin(kServerFlags), std::end(kServerFlags));
    return flag_table::readFlagsOrExit(argc, argv, flags, program,
                                       std::string(usage) + std::string(kServerFlagsUsage));
}

ServerChoice chooseServer(const flag_table::GivenFlags& given, std::string_view program) {
    auto choice = choose(given);
    if (const auto* problem = std::get_if<std::string>(&choice))
        flag_table::exitRefusing(program, *problem);
    return std::get<ServerChoice>(std::move(choice));
}
