#include "relay_step.h"

#include "bench/common/io_threads.h"
#include "room_group.h"
#include "step_progress.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace net = boost::asio;

namespace {

// Every room must be ready within this, or the step reports why not.
constexpr std::chrono::seconds kSetupTimeout{60};
// Rooms whose clients connect at the same time; ludo-server refuses connections beyond 1024
// that are still HTTP.
constexpr std::size_t kSetupBatch = 100;
// Time for the start to reach every IO thread before the first event is due.
constexpr std::chrono::milliseconds kLead{200};
constexpr std::chrono::seconds kCloseTimeout{10};

// Adds up what the clients of one room saw: every event a member raised and the hub took is
// owed to each other member, once and in order.
void tallyRoom(const RoomGroup& group, StepResult& result) {
    for (const auto& sender : group.clients()) {
        const ClientTally& raised = sender->tally();
        result.raised += raised.raised;
        result.refused += raised.refused;
        result.otherErrors += raised.errors;
        if (result.firstError.empty())
            result.firstError = raised.firstError;
        const std::int64_t owed = raised.raised - raised.refused;
        for (const auto& receiver : group.clients()) {
            if (receiver == sender)
                continue;
            const auto& bySender = receiver->tally().bySender;
            const auto from = bySender.find(raised.actor);
            const SenderTally got = from == bySender.end() ? SenderTally{} : from->second;
            result.delivered += got.inOrder + got.outOfOrder;
            result.outOfOrder += got.outOfOrder;
            result.lost += std::max<std::int64_t>(0, owed - got.inOrder - got.outOfOrder);
        }
    }
}

// The state of one step between its phases.
class StepRun {
  public:
    StepRun(const StepSettings& settings, std::span<const Guest> guests)
        : settings_(settings), clients_(settings.rooms * kRoomSize),
          latencies_(std::size_t(std::clamp(settings.clientThreads, 1, settings.rooms))),
          io_(int(latencies_.size())) {
        for (int i = 0; i < settings.rooms; ++i) {
            const std::size_t thread = std::size_t(i) % io_.size();
            groups_.push_back(std::make_unique<RoomGroup>(
                io_[thread], settings.target, settings.roomPrefix + std::to_string(i),
                guests.subspan(std::size_t(i * kRoomSize), kRoomSize), epoch_, progress_,
                latencies_[thread]));
        }
    }

    // Why the rooms are not all ready within kSetupTimeout, if they are not.
    std::optional<std::string> setUp() {
        // A batch at a time: the server takes only so many connections at once that have not
        // yet become WebSockets.
        bool inTime = true;
        for (std::size_t begin = 0; begin < groups_.size() && inTime && !progress_.failure();
             begin += kSetupBatch) {
            const std::size_t end = std::min(groups_.size(), begin + kSetupBatch);
            for (std::size_t i = begin; i < end; ++i)
                onGroup(i, [](RoomGroup& group) { group.start(); });
            inTime = progress_.waitReady(int(end), epoch_ + kSetupTimeout);
        }
        if (auto failure = progress_.failure())
            return failure;
        if (!inTime)
            return std::to_string(progress_.readyRooms()) + " of " +
                   std::to_string(settings_.rooms) + " rooms were ready after " +
                   std::to_string(kSetupTimeout.count()) + " s";
        return std::nullopt;
    }

    // Raises every event, then waits for those in flight.
    void raise() {
        const Clock::duration period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / settings_.rate;
        // The clients' events are spread evenly over each period rather than raised together.
        const Clock::duration spacing = period / clients_;
        const std::int64_t count = std::int64_t(settings_.rate) * settings_.duration.count();
        const Clock::time_point first = Clock::now() + kLead;
        for (std::size_t i = 0; i < groups_.size(); ++i) {
            const Clock::time_point roomFirst = first + spacing * std::int64_t(i * kRoomSize);
            onGroup(
                i, [=](RoomGroup& group) { group.raiseEvents(roomFirst, spacing, period, count); });
        }
        std::this_thread::sleep_until(first + period + settings_.duration);
        const auto drained = Clock::now() + kDrainTimeout;
        const DeliveryCounters& deliveries = progress_.deliveries;
        while (deliveries.delivered < deliveries.expected && Clock::now() < drained)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // Closes every connection and stops the threads; false when some did not close in time.
    bool close() {
        for (std::size_t i = 0; i < groups_.size(); ++i)
            onGroup(i, [](RoomGroup& group) { group.close(); });
        const bool closed = progress_.waitClosed(clients_, Clock::now() + kCloseTimeout);
        io_.stop();
        return closed;
    }

    // What the clients saw; after close().
    StepResult outcome() {
        StepResult result;
        result.rooms = settings_.rooms;
        result.clients = clients_;
        for (const auto& group : groups_)
            tallyRoom(*group, result);
        for (const LatencyHistogram& latency : latencies_)
            result.latency.merge(latency);
        if (const int open = clients_ - progress_.closedClients(); open > 0) {
            result.otherErrors += open;
            if (result.firstError.empty())
                result.firstError = std::to_string(open) + " clients did not close within " +
                                    std::to_string(kCloseTimeout.count()) + " s";
        }
        return result;
    }

  private:
    void onGroup(std::size_t index, std::function<void(RoomGroup&)> action) {
        net::post(io_[index % io_.size()],
                  [group = groups_[index].get(), action = std::move(action)] { action(*group); });
    }

    const StepSettings& settings_;
    const int clients_;
    const Clock::time_point epoch_ = Clock::now();
    StepProgress progress_;
    std::vector<LatencyHistogram> latencies_;
    // The contexts outlive the clients; their threads are stopped before the clients go.
    IoThreads io_;
    std::vector<std::unique_ptr<RoomGroup>> groups_;
};

} // namespace

StepResult runStep(const StepSettings& settings, std::span<const Guest> guests) {
    if (guests.size() < std::size_t(settings.rooms * kRoomSize))
        throw std::runtime_error("too few guests signed in for " +
                                 std::to_string(settings.rooms * kRoomSize) + " clients");
    StepRun run(settings, guests);
    const auto started = Clock::now();
    if (const auto failure = run.setUp()) {
        run.close();
        throw std::runtime_error("the rooms could not be set up: " + *failure);
    }
    const double setupSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    if (settings.beforeTimedPhase)
        settings.beforeTimedPhase();
    const auto cpu = [&] { return settings.serverCpu ? settings.serverCpu() : std::nullopt; };
    const std::optional<double> cpuBefore = cpu();
    const auto timed = Clock::now();
    run.raise();
    const std::optional<double> cpuAfter = cpu();
    const double timedSeconds = std::chrono::duration<double>(Clock::now() - timed).count();
    run.close();
    StepResult result = run.outcome();
    result.setupSeconds = setupSeconds;
    result.timedSeconds = timedSeconds;
    if (cpuBefore && cpuAfter)
        result.serverCpuSeconds = *cpuAfter - *cpuBefore;
    return result;
}
