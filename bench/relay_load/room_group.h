#pragma once

#include "relay_client.h"
#include "step_progress.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

// The clients of one room, all on one IO thread: the first creates the room by its name, the
// others join it once it exists; the room is ready when every client sees every member. Its
// calls must come from that thread.
class RoomGroup final : public ClientListener {
  public:
    RoomGroup(boost::asio::io_context& io, const RelayTarget& target, std::string name,
              std::span<const Guest> guests, Clock::time_point epoch, StepProgress& progress,
              LatencyHistogram& latency);

    void start();
    // Client k raises its first event at `first` + k * `spacing`, then one every `period`,
    // `count` in all.
    void raiseEvents(Clock::time_point first, Clock::duration spacing, Clock::duration period,
                     std::int64_t count);
    void close();

    const std::vector<std::shared_ptr<RelayClient>>& clients() const { return clients_; }

  private:
    void connected(RelayClient& client) override;
    void joined(RelayClient& client) override;
    void filled(RelayClient& client) override;
    void failed(RelayClient& client, const std::string& why) override;
    void closed(RelayClient& client) override;

    bool isCreator(const RelayClient& client) const { return &client == clients_.front().get(); }

    std::string name_;
    StepProgress& progress_;
    std::vector<std::shared_ptr<RelayClient>> clients_;
    std::vector<RelayClient*> waiting_; // connected, waiting for the room to exist
    bool roomOpen_ = false;
    std::size_t filled_ = 0;
};
