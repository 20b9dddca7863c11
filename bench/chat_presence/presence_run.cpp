/*
 * Runs the benchmark: it spreads one chat session per player over a few IO threads, sets them all
 * up, drives status changes at a fixed rate and collects the counts and latencies. The calling
 * thread only posts work to the IO threads and polls atomic counters in RunProgress and the board;
 * the sessions themselves are touched on their own IO thread. The phases follow strictly: connect,
 * wait until all are ready and the setup reports have died down, time the changes, wait for the
 * last reports, read the results, close. Both ways out, success and failed setup, stop the threads
 * before the objects they use are destroyed.
 */
#include "presence_run.h"

#include "bench/common/io_threads.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace net = boost::asio;

namespace {

// Sessions connecting at once, all threads together: a burst of thousands would only overflow
// the server's accept queue.
constexpr std::size_t kConnectWindow = 256;
// Setting up gives up when no session got ready for this long.
constexpr std::chrono::seconds kStallTimeout{30};
// The reports caused by the last sessions connecting are over when none came for this long.
constexpr std::chrono::milliseconds kQuietTime{500};
// After this long the IO threads are stopped even if some sessions have not reported their end.
constexpr std::chrono::seconds kCloseTimeout{10};

// How far the sessions have come, told by the IO threads and read by the thread that runs.
struct RunProgress {
    std::atomic<int> ready{0};
    std::atomic<int> closed{0};
    std::atomic<std::int64_t> errors{0};
    std::mutex mutex;
    std::string firstError; // under the mutex

    // The increment returns zero to exactly one caller, whichever thread it runs on, so one
    // message is kept and later errors are only counted.
    void failed(const std::string& why) {
        if (errors++ == 0) {
            std::lock_guard lock(mutex);
            firstError = why;
        }
    }
    // Returns a copy made under the mutex, since an IO thread may be writing the text; it is empty
    // when nothing failed.
    std::string first() {
        std::lock_guard lock(mutex);
        return firstError;
    }
};

// The sessions of one IO thread, connected a few at a time; its calls come from that thread.
class ClientGroup final : public PresenceListener {
  public:
    ClientGroup(RunProgress& progress, std::size_t window) : progress_(progress), window_(window) {}

    // Called by the thread that sets up the run, before anything is posted to the IO thread, so
    // the list needs no lock.
    void add(std::shared_ptr<PresenceClient> client) { clients_.push_back(std::move(client)); }
    // Opens the first window_ sessions; after that each one that gets ready or closes lets in the
    // next. With 10000 players on 4 threads a group has 2500 sessions and a window of 64: 64 start
    // here, the other 2436 follow one at a time.
    void start() {
        while (next_ < std::min(window_, clients_.size()))
            clients_[next_++]->connect();
    }
    // The index has to move before the loop, because a session that closes calls launchNext, which
    // would otherwise connect another one in the middle of closing.
    void closeAll() {
        next_ = clients_.size(); // none still waiting starts
        for (const auto& client : clients_)
            client->close();
    }

  private:
    void launchNext() {
        if (next_ < clients_.size())
            clients_[next_++]->connect();
    }
    void ready(PresenceClient&) override {
        ++progress_.ready;
        launchNext();
    }
    void failed(PresenceClient&, const std::string& why) override { progress_.failed(why); }
    // Launches the next one as well: a session that ends before it got ready would otherwise hold
    // its place in the window for good.
    void closed(PresenceClient&) override {
        ++progress_.closed;
        launchNext();
    }

    RunProgress& progress_;
    std::size_t window_;
    std::vector<std::shared_ptr<PresenceClient>> clients_;
    // Index of the first session not yet connected; a plain integer is enough, as it only moves on
    // the group's IO thread.
    std::size_t next_ = 0;
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Waits, showing how far the sessions have come, until every one is ready; throws saying why
// when one failed or none got ready for kStallTimeout.
void awaitReady(RunProgress& progress, int players) {
    int seen = 0;
    auto progressed = Clock::now();
    auto shown = Clock::now();
    while (progress.ready < players) {
        if (progress.errors > 0)
            throw std::runtime_error(progress.first());
        // Read once, so that the comparison, the error text and the progress line all speak of the
        // same count.
        const int ready = progress.ready;
        // Each advance restarts the stall timer, so a setup of thousands may take far longer than
        // kStallTimeout as long as sessions keep getting ready.
        if (ready != seen) {
            seen = ready;
            progressed = Clock::now();
        } else if (Clock::now() - progressed > kStallTimeout) {
            throw std::runtime_error(
                "no session got ready for " + std::to_string(kStallTimeout.count()) + " s (" +
                std::to_string(ready) + " of " + std::to_string(players) + " are)");
        }
        if (Clock::now() - shown >= std::chrono::seconds(1)) {
            std::fprintf(stderr, "  sessions ready: %d of %d\n", ready, players);
            shown = Clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Waits until no report came for kQuietTime (at most kDrainTimeout).
void awaitQuiet(const PresenceBoard& board) {
    const auto deadline = Clock::now() + kDrainTimeout;
    std::int64_t seen = board.setupReports;
    auto quietSince = Clock::now();
    while (Clock::now() - quietSince < kQuietTime && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // A new report restarts the quiet period: one noticed 300 ms in puts the end at 800 ms or
        // later. If they never stop, the deadline ends the wait without an error.
        if (const std::int64_t now = board.setupReports; now != seen) {
            seen = now;
            quietSince = Clock::now();
        }
    }
}

// Each change goes to the next player of a seeded order, evenly spaced.
void changeStatuses(const RunSettings& settings, IoThreads& threads,
                    const std::vector<std::shared_ptr<PresenceClient>>& clients,
                    const PresenceBoard& board) {
    std::vector<int> order(clients.size());
    std::iota(order.begin(), order.end(), 0);
    std::mt19937_64 draw(settings.seed);
    // A Fisher-Yates shuffle written out: the generator's sequence is fixed by the standard while
    // std::shuffle's use of it is not, so one seed gives the same order with every standard
    // library.
    for (std::size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[std::size_t(draw() % i)]);
    // For example 100 changes a second for 30 s make 3000, sent 10 ms apart.
    const std::int64_t total = std::int64_t(settings.rate) * settings.duration.count();
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / settings.rate;
    const auto start = Clock::now();
    auto shown = start;
    for (std::int64_t k = 0; k < total; ++k) {
        // Each time is counted from the start, not from the previous change, so a late wake-up
        // does not shift the rest; when the loop falls behind, it sends without sleeping until it
        // has caught up.
        std::this_thread::sleep_until(start + period * k);
        // Wraps round to the start of the order, so with 100 players at 100 changes a second each
        // player's turn comes once a second.
        const std::shared_ptr<PresenceClient>& client =
            clients[std::size_t(order[std::size_t(k) % order.size()])];
        // The thread has to be the one runPresence gave this client, hence the same modulo as
        // there. The handler holds its own shared_ptr to the client.
        net::post(threads[std::size_t(client->player()) % threads.size()],
                  [client] { client->changeStatus(); });
        if (Clock::now() - shown >= std::chrono::seconds(5)) {
            std::fprintf(stderr, "  status changes sent: %lld of %lld, reports delivered: %lld\n",
                         static_cast<long long>(k + 1), static_cast<long long>(total),
                         static_cast<long long>(board.delivered.load()));
            shown = Clock::now();
        }
    }
}

// Returns as soon as every change is counted and every expected report has come, or when
// kDrainTimeout is over; what is still missing then becomes the caller's lost count.
void awaitDeliveries(const PresenceBoard& board, std::int64_t changes) {
    const auto deadline = Clock::now() + kDrainTimeout;
    // The last changes are posted to their threads; they count once sent.
    while ((board.changes < changes || board.delivered < board.expected) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

// `guests` needs at least as many entries as the graph has players, and both server functions of
// the settings must be set, since calling an empty std::function throws; they return nothing when
// a figure is unknown.
RunResult runPresence(const RunSettings& settings, const FriendGraph& graph,
                      std::span<const Guest> guests) {
    const int players = graph.players();
    std::vector<std::string> ids;
    for (int i = 0; i < players; ++i)
        ids.push_back(guests[std::size_t(i)].playerId);
    PresenceBoard board(graph, std::move(ids));
    RunProgress progress;
    IoThreads threads(settings.clientThreads);
    // One histogram per IO thread, so recording a latency needs no lock. The vector keeps its
    // size, as the clients hold references into it.
    std::vector<LatencyHistogram> latencies(threads.size());
    std::vector<std::unique_ptr<ClientGroup>> groups;
    // Shares kConnectWindow among the groups, 64 each with 4 threads, and leaves each at least
    // one, as a window of zero would never start a session.
    for (std::size_t t = 0; t < threads.size(); ++t)
        groups.push_back(std::make_unique<ClientGroup>(
            progress, std::max<std::size_t>(1, kConnectWindow / threads.size())));
    std::vector<std::shared_ptr<PresenceClient>> clients;
    for (int i = 0; i < players; ++i) {
        // Players go round the threads in turn; changeStatuses works out the thread again from the
        // player's number, so the two have to agree.
        const std::size_t t = std::size_t(i) % threads.size();
        clients.push_back(std::make_shared<PresenceClient>(threads[t], settings.target,
                                                           guests[std::size_t(i)], i, board,
                                                           *groups[t], latencies[t]));
        groups[t]->add(clients.back());
    }
    // Only posts the call and returns at once; callers learn of its effect through the counters in
    // RunProgress.
    const auto onThreads = [&](auto call) {
        for (std::size_t t = 0; t < threads.size(); ++t)
            net::post(threads[t], [&group = *groups[t], call] { call(group); });
    };
    // Also stops the IO threads, so nothing can be posted to a session afterwards. It has to run
    // before the function is left, because latencies, groups and clients are declared after
    // threads and so are destroyed before it.
    const auto closeAll = [&] {
        board.timing = false;
        onThreads([](ClientGroup& group) { group.closeAll(); });
        const auto deadline = Clock::now() + kCloseTimeout;
        while (progress.closed < players && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        threads.stop();
    };

    RunResult result;
    result.memoryBefore = settings.serverMemory();
    const auto connectStart = Clock::now();
    onThreads([](ClientGroup& group) { group.start(); });
    // A failed setup still closes the sessions already open and stops the threads before the error
    // goes on to the caller.
    try {
        awaitReady(progress, players);
    } catch (const std::exception&) {
        closeAll();
        throw;
    }
    // The last sessions to come Online still cause reports at their followers; they have to arrive
    // before timing starts. This wait is part of connectSeconds.
    awaitQuiet(board);
    result.connectSeconds = secondsSince(connectStart);
    result.memoryAfter = settings.serverMemory();

    board.timing = true;
    const std::optional<double> cpuBefore = settings.serverCpu();
    const auto timedStart = Clock::now();
    changeStatuses(settings, threads, clients, board);
    awaitDeliveries(board, std::int64_t(settings.rate) * settings.duration.count());
    result.timedSeconds = secondsSince(timedStart);
    const std::optional<double> cpuAfter = settings.serverCpu();
    // Left empty unless both readings are known, so an unknown CPU time does not show as zero.
    if (cpuBefore && cpuAfter)
        result.serverCpuSeconds = *cpuAfter - *cpuBefore;
    // Read before closing: the departures are no part of the measure.
    result.changes = board.changes;
    result.refused = board.refusals;
    result.delivered = board.delivered;
    result.unexplained = board.unexplained;
    // Kept from going below zero, since errors() adds it to the other counts and a negative value
    // would hide some of them.
    result.lost = std::max<std::int64_t>(0, board.expected - board.delivered);
    result.otherErrors = progress.errors;
    result.firstError = progress.first();
    closeAll();
    // Only after closeAll, when the IO threads no longer record into them.
    for (const LatencyHistogram& latency : latencies)
        result.latency.merge(latency);
    return result;
}
