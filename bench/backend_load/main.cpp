// bench_backend_load: concurrent clients against ludo-server over loopback, plain or TLS. Each
// client signs in as a guest, then alternates writing its own user data and reading another
// client's, for a bounded number of operations and time. Prints operations per second, latency
// percentiles and the server's CPU time per operation, per client count.

#include "apps/flag_table.h"
#include "bench/common/load_client.h"
#include "bench/common/measured_server.h"
#include "bench/common/process_usage.h"

#include "wire/backend_messages.h"
#include "wire/json_codec.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include <unistd.h>

namespace {

namespace wire = backend::wire;
using Clock = std::chrono::steady_clock;

// Measures how a server copes with several counts of clients, one run after another. The flags
// become Options, main obtains the server, and each run signs its clients in one by one before it
// starts a thread for each. Signing in first keeps connection setup and logins out of the
// latencies and the CPU reading. The threads share no lock, because each fills a result of its
// own, and the results are merged only after every thread has been joined.
constexpr std::string_view kUsage =
    R"(Usage: bench_backend_load [--clients N[,N...]] [--ops N] [--seconds S] [--title ID]
                          [--server-threads N]
                          [--server URL [--ca FILE] | --tls] [--server-cpus LIST]

Runs N concurrent clients (one thread each) against ludo-server over loopback, plain or TLS:
each signs in as a new guest, then alternates UpdateUserData of its own data and GetUserData
of another client's, until it has made --ops operations or --seconds have passed. Prints, per
client count, the operations per second of all clients together, the p50, p99 and largest
latency of one operation, and the p50 and p99 of writes and reads apart (all in
milliseconds). For the server it starts, each line also shows the server's CPU time (user and
system) while the operations ran: as a share of one core, and in microseconds per operation.
Each client keeps one connection, so a TLS run makes a handshake per client before timing.

  --clients N[,N...]  client counts to run, one after another (default 1,4,16)
  --ops N             operations per client, 1 to 1000000 (default 2000)
  --seconds S         time limit of each run, 1 to 600 (default 20)
  --title ID          the backend title id the clients sign in to (default 4A7E1)
  --server-threads N  IO threads of the server it starts, 1 to 64 (default 4)
)";

struct Options {
    std::vector<int> clientCounts{1, 4, 16};
    int ops = 2000;
    int seconds = 20;
    ServerChoice server;
    std::string title = "4A7E1";
    int serverThreads = 4;
};

// What one client saw during a run.
struct ClientResult {
    // Latencies hold failed operations too, so the operation count printed for a run includes its
    // errors.
    std::vector<double> writesMs;
    std::vector<double> readsMs;
    int errors = 0;
    // Only the first failure is described; later ones just raise the count.
    std::string firstError;
};

// Being noreturn, it lets number() go on to its return knowing that the value passed its checks.
[[noreturn]] void refuse(const std::string& message) {
    flag_table::exitRefusing("bench_backend_load", message);
}

int number(std::string_view text, int low, int high, const char* flag) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the end is compared to turn
    // down "12x". Empty text and a value too large for int come back as an error code.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        refuse(std::string(flag) + " wants a number from " + std::to_string(low) + " to " +
               std::to_string(high));
    return value;
}

Options parse(int argc, char** argv) {
    constexpr flag_table::Flag kFlags[] = {
        {"--clients"}, {"--ops"}, {"--seconds"}, {"--title"}, {"--server-threads"}};
    const flag_table::GivenFlags given =
        readBenchFlags(argc, argv, kFlags, "bench_backend_load", kUsage);
    Options options;
    if (const auto value = given.value("--clients")) {
        // Counts given on the command line replace the defaults instead of adding to them.
        options.clientCounts.clear();
        // The bound is inclusive so that the empty piece after a trailing comma still reaches
        // number() and is refused. For "1,4" the pieces start at 0 and 2, and the next start, 4,
        // is past the size of 3 and ends the loop.
        for (std::size_t start = 0; start <= value->size();) {
            const std::size_t comma = std::min(value->find(',', start), value->size());
            options.clientCounts.push_back(
                number(value->substr(start, comma - start), 1, 256, "--clients"));
            start = comma + 1;
        }
    }
    if (const auto value = given.value("--ops"))
        options.ops = number(*value, 1, 1'000'000, "--ops");
    if (const auto value = given.value("--seconds"))
        options.seconds = number(*value, 1, 600, "--seconds");
    if (const auto value = given.value("--title"))
        options.title = std::string(*value);
    if (const auto value = given.value("--server-threads"))
        options.serverThreads = number(*value, 1, 64, "--server-threads");
    options.server = chooseServer(given, "bench_backend_load");
    return options;
}

std::string describe(const LoadClient::Reply& reply) {
    return reply.answered ? std::to_string(reply.status) + " " + reply.body.dump()
                          : "no answer: " + reply.failure;
}

// Signs a client in as a new guest; its player id, or empty after printing why not.
std::string signIn(LoadClient& client, const std::string& title, const std::string& device) {
    const LoadClient::Reply reply =
        client.call("LoginWithCustomID", wire::write(wire::CustomIdSignIn{title, device, true}));
    if (!reply.answered || reply.status != 200) {
        std::cerr << "bench_backend_load: sign-in failed: " << describe(reply) << '\n';
        return "";
    }
    const backend::Login login = wire::read<backend::Login>(reply.body["data"]);
    // The client's later operations carry this ticket, so it must be set before runClient() uses
    // the client.
    client.setTicket(login.sessionTicket);
    return login.playerId;
}

// Operations until `ops` are done or `deadline` passes: even ones write the client's own data,
// odd ones read `otherId`'s.
ClientResult runClient(LoadClient& client, const std::string& otherId, int ops,
                       Clock::time_point deadline) {
    ClientResult result;
    // Room for either kind, so neither vector grows during the run: 5 operations make 3 writes and
    // 2 reads, and 5 / 2 + 1 is 3.
    result.writesMs.reserve(std::size_t(ops / 2 + 1));
    result.readsMs.reserve(std::size_t(ops / 2 + 1));
    // The deadline is looked at only between operations, so one that has begun is finished and
    // counted even if it ends later.
    for (int n = 0; n < ops && Clock::now() < deadline; ++n) {
        const auto started = Clock::now();
        const LoadClient::Reply reply =
            n % 2 == 0 ? client.call("UpdateUserData", wire::write(wire::UserDataChange{
                                                           {{"Coins", std::to_string(n)},
                                                            {"GamesPlayed", std::to_string(n / 2)}},
                                                           true}))
                       : client.call("GetUserData", wire::write(wire::UserDataQuery{otherId}));
        (n % 2 == 0 ? result.writesMs : result.readsMs)
            .push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        // Any status other than 200 is an error, as is a missing answer; neither stops the client.
        if (!reply.answered || reply.status != 200) {
            if (result.errors++ == 0)
                result.firstError = describe(reply);
        }
    }
    return result;
}

// Expects ascending values and picks one of them without interpolating: for 4 values a share of
// 0.50 gives index 2, the third smallest. The cap keeps a share of 1 inside the vector, and no
// values at all give 0.
double percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty())
        return 0;
    return sorted[std::min(sorted.size() - 1, std::size_t(share * double(sorted.size())))];
}

// One run with `count` clients; false when the clients could not sign in.
bool run(const MeasuredServer& server, int count, const Options& options, int runNumber) {
    // Held by pointer because a client owns an io_context and cannot be moved when the vector
    // grows.
    std::vector<std::unique_ptr<LoadClient>> clients;
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
        clients.push_back(std::make_unique<LoadClient>(server.target(), std::chrono::seconds(10)));
        // The process id, run number and client index keep device names apart between runs:
        // process 812, run 1, client 3 signs in as "load-812-1-3".
        ids.push_back(signIn(*clients.back(), options.title,
                             "load-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(runNumber) + "-" + std::to_string(i)));
        if (ids.back().empty())
            return false;
    }
    // Sized before the threads start, since each one assigns to its own element and the vector
    // must not reallocate meanwhile.
    std::vector<ClientResult> results(static_cast<std::size_t>(count));
    std::vector<std::thread> threads;
    // The two CPU readings enclose the timed stretch, with the sign-ins already over.
    const std::optional<double> cpuBefore = server.cpuSeconds();
    const auto started = Clock::now();
    const auto deadline = started + std::chrono::seconds(options.seconds);
    for (int i = 0; i < count; ++i) {
        // The index is copied because the loop changes it while the thread runs. The rest may be
        // captured by reference, as the threads are joined before this function returns. Each
        // client reads its neighbour's data and the last reads the first's; a single client reads
        // its own, (0 + 1) % 1 being 0.
        threads.emplace_back([&, i] {
            results[std::size_t(i)] = runClient(
                *clients[std::size_t(i)], ids[std::size_t((i + 1) % count)], options.ops, deadline);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Taken after the last join, so the rate is spread over the time of the slowest client.
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    const std::optional<double> cpuAfter = server.cpuSeconds();
    // A difference needs both readings; without one of them the CPU columns get no value.
    const std::optional<double> cpu =
        cpuBefore && cpuAfter ? std::optional(*cpuAfter - *cpuBefore) : std::nullopt;

    std::vector<double> all, writes, reads;
    int errors = 0;
    std::string firstError;
    for (const ClientResult& result : results) {
        writes.insert(writes.end(), result.writesMs.begin(), result.writesMs.end());
        reads.insert(reads.end(), result.readsMs.begin(), result.readsMs.end());
        errors += result.errors;
        // This is the first error in client order, which need not be the earliest in time.
        if (firstError.empty())
            firstError = result.firstError;
    }
    all = writes;
    all.insert(all.end(), reads.begin(), reads.end());
    // percentile() and the maximum, taken from the back, both rely on this order.
    for (std::vector<double>* latencies : {&all, &writes, &reads})
        std::sort(latencies->begin(), latencies->end());
    std::printf("%8d %9zu %9.2f %10.0f %8.3f %8.3f %8.2f %9.3f %9.3f %9.3f %9.3f %7d %s\n", count,
                all.size(), seconds, double(all.size()) / seconds, percentile(all, 0.50),
                percentile(all, 0.99), all.empty() ? 0.0 : all.back(), percentile(writes, 0.50),
                percentile(writes, 0.99), percentile(reads, 0.50), percentile(reads, 0.99), errors,
                cpuColumns(cpu, seconds, std::int64_t(all.size())).c_str());
    if (!firstError.empty())
        std::printf("         first error: %s\n", firstError.c_str());
    // Failed operations are reported in the line above but do not fail the run; only a failed
    // sign-in does.
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    const auto server = measuredServerOrExit("bench_backend_load", options.server,
                                             options.serverThreads, {"--title", options.title});
    std::printf("server %s\n", server->describe().c_str());
    std::printf("%d operations per client, at most %d s per run\n", options.ops, options.seconds);
    std::printf("%8s %9s %9s %10s %8s %8s %8s %9s %9s %9s %9s %7s %8s %9s\n", "clients", "ops",
                "seconds", "ops/s", "p50 ms", "p99 ms", "max ms", "write p50", "write p99",
                "read p50", "read p99", "errors", "srv cpu%", "us/op");
    bool ok = true;
    // The first run that cannot sign in ends the loop and makes the exit status 1. The index
    // serves as run number, so a count listed twice still gets new device names.
    for (std::size_t i = 0; i < options.clientCounts.size() && ok; ++i)
        ok = run(*server, options.clientCounts[i], options, int(i));
    return ok ? 0 : 1;
}
