/*
 * Matches status reports to the changes that caused them, across threads and without locks. A
 * player's thread records its change before sending it, and a follower's thread then asks for the
 * delay. The id lookup is filled on construction and only read afterwards.
 */
#include "presence_board.h"

PresenceBoard::PresenceBoard(const FriendGraph& graph, std::vector<std::string> ids)
    : graph_(graph), ids_(std::move(ids)), changes_(new Change[ids_.size()]) {
    for (std::size_t i = 0; i < ids_.size(); ++i)
        indexes_.emplace(ids_[i], int(i));
}

std::optional<int> PresenceBoard::indexOf(const std::string& id) const {
    const auto found = indexes_.find(id);
    return found == indexes_.end() ? std::nullopt : std::optional<int>(found->second);
}

void PresenceBoard::changing(int player, int status) {
    Change& change = changes_[std::size_t(player)];
    change.status.store(status, std::memory_order_relaxed);
    // Released after the status, so a reader that sees the time sees the status too.
    change.sentNanos.store(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - epoch_).count() + 1,
        std::memory_order_release);
    ++changes;
    expected += graph_.followerCount(player);
}

// The change stays counted in `changes`; only the deliveries owed for it are withdrawn.
void PresenceBoard::refused(int player) {
    ++refusals;
    expected -= graph_.followerCount(player);
}

std::optional<Clock::duration> PresenceBoard::explain(int player, int status) const {
    const Change& change = changes_[std::size_t(player)];
    const std::int64_t sent = change.sentNanos.load(std::memory_order_acquire);
    if (sent == 0 || change.status.load(std::memory_order_relaxed) != status)
        return std::nullopt;
    return Clock::now() - (epoch_ + std::chrono::nanoseconds(sent - 1));
}
