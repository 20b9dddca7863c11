#pragma once

#include "server/realtime/hub_types.h"

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace realtime {

// The connected sessions of one hub with their bounded outgoing queues. When a queue is full
// the session is ended rather than the hub blocked: it is marked for departure, which the hub
// settles once the current request is done (so a broadcast never re-enters itself).
template <typename Message> class SessionTable {
  public:
    struct Entry {
        std::string userId;
        Time lastHeard{};
        std::deque<Message> queue;
        bool ending = false; // the hub has ended it; only its queue remains to be drained
    };

    SessionTable(std::size_t queueCapacity, Time heartbeatTimeout)
        : capacity_(queueCapacity), timeout_(heartbeatTimeout) {}

    SessionId add(std::string userId, Time now) {
        const SessionId id = nextId_++;
        byUser_[userId] = id;
        entries_[id] = Entry{std::move(userId), now, {}, false};
        return id;
    }

    // Makes way for a new session of `userId`: one connection per user, so an earlier one is
    // ended. Tells whether the new one fits within `maxSessions`.
    bool admit(const std::string& userId, std::size_t maxSessions) {
        if (auto previous = findUser(userId)) {
            end(*previous, "Signed in from another connection.");
        }
        return entries_.size() < maxSessions;
    }

    // A session still taking part (not ended by the hub); nullptr otherwise.
    Entry* live(SessionId id) {
        auto it = entries_.find(id);
        return it == entries_.end() || it->second.ending ? nullptr : &it->second;
    }

    void send(SessionId id, Message message) {
        Entry* entry = live(id);
        if (entry == nullptr) {
            return;
        }
        if (entry->queue.size() >= capacity_) {
            end(id, "Too many messages waiting for this client; reconnect.");
            return;
        }
        entry->queue.push_back(std::move(message));
        queued_.insert(id);
    }

    // Sends `message` in place of any earlier one of its kind still waiting: of a message that
    // tells all there is to know (the lobby's list), only the latest matters.
    void replace(SessionId id, Message message) {
        if (Entry* entry = live(id)) {
            std::erase_if(entry->queue, [&](const Message& waiting) {
                return waiting.index() == message.index();
            });
        }
        send(id, std::move(message));
    }

    // Ends the session from the hub's side; the Disconnected message goes past the capacity so
    // the client always learns why.
    void end(SessionId id, std::string reason) {
        Entry* entry = live(id);
        if (entry == nullptr) {
            return;
        }
        entry->ending = true;
        forgetUser(entry->userId, id);
        entry->queue.push_back(Message{Disconnected{std::move(reason)}});
        queued_.insert(id);
        pendingDepartures_.push_back(id);
    }

    // Sessions the hub ended and whose departure is not yet handled.
    std::vector<SessionId> takeDepartures() { return std::exchange(pendingDepartures_, {}); }

    bool hasDepartures() const { return !pendingDepartures_.empty(); }

    // Sessions silent for longer than the heartbeat timeout at `now`.
    std::vector<SessionId> silentAt(Time now) const {
        std::vector<SessionId> silent;
        for (const auto& [id, entry] : entries_) {
            if (!entry.ending && now - entry.lastHeard > timeout_) {
                silent.push_back(id);
            }
        }
        return silent;
    }

    // The sessions given messages since the last call that have not been drained since.
    std::vector<SessionId> takeQueued() {
        std::vector<SessionId> ids(queued_.begin(), queued_.end());
        queued_.clear();
        return ids;
    }

    // Everything waiting for the session; an ended session is forgotten once drained.
    std::vector<Message> drain(SessionId id) {
        queued_.erase(id);
        auto it = entries_.find(id);
        if (it == entries_.end()) {
            return {};
        }
        std::vector<Message> out(std::make_move_iterator(it->second.queue.begin()),
                                 std::make_move_iterator(it->second.queue.end()));
        if (it->second.ending) {
            erase(id);
        } else {
            it->second.queue.clear();
        }
        return out;
    }

    void erase(SessionId id) {
        queued_.erase(id);
        if (auto it = entries_.find(id); it != entries_.end()) {
            forgetUser(it->second.userId, id);
            entries_.erase(it);
        }
    }

    // The live session of `userId`, if any.
    std::optional<SessionId> findUser(const std::string& userId) const {
        auto it = byUser_.find(userId);
        return it == byUser_.end() ? std::nullopt : std::optional(it->second);
    }

    std::size_t size() const { return entries_.size(); }

  private:
    void forgetUser(const std::string& userId, SessionId id) {
        if (auto it = byUser_.find(userId); it != byUser_.end() && it->second == id) {
            byUser_.erase(it);
        }
    }

    std::size_t capacity_;
    Time timeout_;
    SessionId nextId_ = 1;
    std::map<SessionId, Entry> entries_;
    std::map<std::string, SessionId> byUser_; // live sessions only
    std::vector<SessionId> pendingDepartures_;
    std::set<SessionId> queued_; // sessions with undrained messages, so a transport need not scan
};

// The steps every hub's connect shares: the credentials checked, an earlier connection of the
// same user ended (`settle` lets the hub handle that departure first), room made within
// `limits.maxSessions`, the session added. `service` names the hub in the refusal.
template <typename Message, typename Limits, typename Settle>
Result<SessionId> admitSession(SessionTable<Message>& sessions, const TokenVerifier& verifier,
                               const ServiceIdentity& served, const Limits& limits,
                               const Credentials& credentials, Time now, const char* service,
                               Settle settle) {
    Result<std::string> user = authenticate(verifier, served, credentials, limits.maxUsernameLength,
                                            limits.maxTokenLength);
    if (const auto* failure = std::get_if<Failure>(&user)) {
        return *failure;
    }
    const std::string& userId = std::get<std::string>(user);
    const bool fits = sessions.admit(userId, limits.maxSessions);
    settle();
    if (!fits) {
        return Failure{HubError::LimitExceeded,
                       std::string("The ") + service + " service is full; try again later."};
    }
    return sessions.add(userId, now);
}

} // namespace realtime
