#pragma once

#include "friend_graph.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

using Clock = std::chrono::steady_clock;

// The status changes of the timed phase, as every client thread sees them: each player's last
// change (its status and when it was sent), so a follower that receives a report knows how
// long it took, and the deliveries expected and made. Written by the changing player's thread,
// read by its followers' threads.
class PresenceBoard {
  public:
    // `ids` are the players' ids, by index in `graph`.
    PresenceBoard(const FriendGraph& graph, std::vector<std::string> ids);

    const FriendGraph& graph() const { return graph_; }
    const std::string& idOf(int player) const { return ids_[std::size_t(player)]; }
    std::optional<int> indexOf(const std::string& id) const;

    // `player` sends a change to `status` now: each of its followers is to get one report.
    void changing(int player, int status);
    // The hub turned that change down: nobody is to get it.
    void refused(int player);
    // A follower got `status` for `player` now; the time since the change was sent, or nothing
    // when no change of the timed phase explains it.
    std::optional<Clock::duration> explain(int player, int status) const;

    std::atomic<bool> timing{false}; // reports count from now on
    std::atomic<std::int64_t> changes{0};
    std::atomic<std::int64_t> refusals{0};
    std::atomic<std::int64_t> expected{0};
    std::atomic<std::int64_t> delivered{0};
    std::atomic<std::int64_t> unexplained{0};
    std::atomic<std::int64_t> setupReports{0}; // reports before the timed phase

  private:
    struct Change {
        std::atomic<std::int64_t> sentNanos{0}; // 0: none yet
        std::atomic<int> status{0};
    };

    const FriendGraph& graph_;
    std::vector<std::string> ids_;
    std::unordered_map<std::string, int> indexes_;
    std::unique_ptr<Change[]> changes_;
    const Clock::time_point epoch_ = Clock::now();
};
