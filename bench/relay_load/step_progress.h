#pragma once

#include "relay_client.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

// How far the rooms of one step have come: told by the IO threads, waited on by the thread
// that runs the step.
class StepProgress {
  public:
    void roomReady();
    void clientClosed();
    // The first problem any client had; later ones stay in the clients' tallies.
    void failed(const std::string& why);

    // Wait until `rooms` rooms are ready (or a client failed), or `clients` clients are closed;
    // false when `deadline` comes first.
    bool waitReady(int rooms, Clock::time_point deadline);
    bool waitClosed(int clients, Clock::time_point deadline);

    int readyRooms();
    int closedClients();
    std::optional<std::string> failure();

    DeliveryCounters deliveries;

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int ready_ = 0;
    int closed_ = 0;
    std::optional<std::string> failure_;
};
