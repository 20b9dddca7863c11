/*
 * Keeps the connected chat users with their channels, statuses and follows, and answers requests
 * by queueing messages in sessions_, from where drain hands them out. followers_ is the reverse of
 * the clients' followed sets, so the two must change together. A session can leave sessions_ while
 * its record is still in clients_; settle closes that gap by forgetting departed sessions and
 * telling their followers. The time is passed in by the caller, and the rate limits and heartbeats
 * work from it.
 */
#include "server/realtime/chat_hub.h"

#include <utility>

namespace realtime {

ChatHub::ChatHub(ChatHubConfig config)
    : config_(std::move(config)),
      sessions_(config_.limits.queueCapacity, config_.limits.heartbeatTimeout) {}

Result<SessionId> ChatHub::connect(const Credentials& credentials, Time now) {
    Result<SessionId> admitted =
        admitSession(sessions_, config_.verifyToken, config_.identity, config_.limits, credentials,
                     now, "chat", [this] { settle(); });
    const SessionId* added = std::get_if<SessionId>(&admitted);
    if (added == nullptr) {
        return admitted;
    }
    const SessionId session = *added;
    const std::string userId = credentials.username; // authenticated as this user
    // The record must exist before announce, because visibleStatus looks it up and would report
    // the new user as Offline without it.
    clients_[session] = Client{userId, UserStatus::Online, {}, {}, {}, {}, {}};
    sessions_.send(session, ChatConnected{});
    announce(userId);
    settle();
    return session;
}

void ChatHub::close(SessionId session) {
    // Erased first, so the followers are told the user is offline.
    sessions_.erase(session);
    forget(session);
    settle();
}

void ChatHub::heartbeat(SessionId session, Time now) {
    // A heartbeat for a session that is no longer live is ignored, so it cannot revive one that
    // timed out.
    if (auto* entry = sessions_.live(session)) {
        entry->lastHeard = now;
    }
}

void ChatHub::tick(Time now) {
    for (SessionId session : sessions_.silentAt(now)) {
        sessions_.end(session, "No heartbeat within the timeout; reconnect.");
    }
    // The ended sessions still have client records and followers' entries until this runs.
    settle();
}

std::vector<ChatMessage> ChatHub::drain(SessionId session) {
    return sessions_.drain(session);
}

// Gives null as soon as the session is not live, even if its record still waits for settle; the
// request methods then return without an answer. The pointer must not be used after settle, which
// may erase the record.
ChatHub::Client* ChatHub::client(SessionId session) {
    auto it = clients_.find(session);
    return sessions_.live(session) == nullptr || it == clients_.end() ? nullptr : &it->second;
}

void ChatHub::fail(SessionId session, ChatRequest request, HubError code, std::string message) {
    sessions_.send(session, ChatRequestFailed{request, Failure{code, std::move(message)}});
}

void ChatHub::subscribe(SessionId session, const std::vector<std::string>& channels) {
    Client* self = client(session);
    if (self == nullptr) {
        return;
    }
    // Works on a copy, so a bad name or too many channels refuses the whole request and leaves the
    // subscriptions as they were. Being a set, it counts repeated or already held channels once:
    // holding a and b and asking for b and c makes three.
    std::set<std::string> wanted = self->channels;
    for (const std::string& channel : channels) {
        if (channel.empty() || channel.size() > config_.limits.maxChannelNameLength) {
            fail(session, ChatRequest::Subscribe, HubError::LimitExceeded,
                 "A channel name is empty or too long.");
            return settle();
        }
        wanted.insert(channel);
    }
    if (wanted.size() > config_.limits.maxChannelsPerClient) {
        fail(session, ChatRequest::Subscribe, HubError::LimitExceeded,
             "Too many channels; subscribe to fewer.");
        return settle();
    }
    self->channels = std::move(wanted);
    // Confirms the channels of this request as they were sent, not the full set now held.
    sessions_.send(session, Subscribed{channels});
    settle();
}

void ChatHub::setStatus(SessionId session, int status, Time now) {
    Client* self = client(session);
    if (self == nullptr) {
        return;
    }
    // Checked as a number before the cast, so status never holds a value outside the enum's range.
    if (status < static_cast<int>(UserStatus::Offline) ||
        status > static_cast<int>(UserStatus::Playing)) {
        fail(session, ChatRequest::SetStatus, HubError::InvalidRequest,
             "Unknown status code; use 0 to 6.");
        return settle();
    }
    // Compares what others see rather than what is stored. Going from Offline to Invisible looks
    // the same to followers, so it is kept without being announced or checked against the rate
    // limit.
    const int before = visibleStatus(self->userId);
    // Stored before the limit is checked, because visibleStatus reads the record; the old value is
    // kept for undoing it.
    const UserStatus previous = std::exchange(self->status, static_cast<UserStatus>(status));
    if (visibleStatus(self->userId) == before) {
        return settle();
    }
    if (!self->statusChanges.admit(now, config_.limits.statusChangesPerSecond)) {
        // Puts the old status back, so a refused change leaves the record matching what followers
        // were last told.
        self->status = previous;
        fail(session, ChatRequest::SetStatus, HubError::LimitExceeded,
             "Too many status changes this second; wait a moment and set it again.");
        return settle();
    }
    announce(self->userId);
    settle();
}

void ChatHub::addStatusFriends(SessionId session, const std::vector<std::string>& userIds) {
    Client* self = client(session);
    if (self == nullptr) {
        return;
    }
    // Collects only new ids, each once, and changes nothing until all have passed. Users already
    // followed take no extra room and bring no new update.
    std::set<std::string> added;
    for (const std::string& userId : userIds) {
        if (userId.empty() || userId.size() > config_.limits.maxUsernameLength) {
            fail(session, ChatRequest::AddStatusFriends, HubError::InvalidRequest,
                 "A user id is empty or too long.");
            return settle();
        }
        if (!self->followed.contains(userId)) {
            added.insert(userId);
        }
    }
    // With 98 followed, 3 new ones and a limit of 100, all three are refused, not just the last.
    if (self->followed.size() + added.size() > config_.limits.maxFriendsPerClient) {
        fail(session, ChatRequest::AddStatusFriends, HubError::LimitExceeded,
             "Too many users followed; remove some first.");
        return settle();
    }
    // Both directions are recorded together, and the current status is sent at once because
    // announce reports only later changes. A user who is not connected can be followed too and
    // shows as Offline.
    for (const std::string& userId : added) {
        self->followed.insert(userId);
        followers_[userId].insert(session);
        sessions_.send(session, StatusUpdate{userId, visibleStatus(userId)});
    }
    settle();
}

void ChatHub::removeStatusFriends(SessionId session, const std::vector<std::string>& userIds) {
    if (Client* self = client(session)) {
        for (const std::string& userId : userIds) {
            // Ids that were not followed are skipped, so followers_ is touched only where the
            // client's own set changed.
            if (self->followed.erase(userId) > 0) {
                unfollow(session, userId);
            }
        }
    }
}

void ChatHub::sendPrivateMessage(SessionId session, const std::string& recipient,
                                 const std::string& text, Time now) {
    Client* self = client(session);
    if (self == nullptr) {
        return;
    }
    if (recipient.empty() || recipient.size() > config_.limits.maxUsernameLength) {
        fail(session, ChatRequest::SendPrivate, HubError::InvalidRequest,
             "The recipient id is empty or too long.");
        return settle();
    }
    if (text.size() > config_.limits.maxMessageBytes) {
        fail(session, ChatRequest::SendPrivate, HubError::LimitExceeded,
             "The message is too long; send a shorter one.");
        return settle();
    }
    const std::optional<SessionId> target = sessions_.findUser(recipient);
    // Null when the recipient is not connected or is the sender. A message to oneself is then
    // queued once, by the send to the sender below, and not counted as received.
    Client* other = target && *target != session ? client(*target) : nullptr;
    // Comes before the recipient's limit, so a sender over their own allowance uses up none of the
    // recipient's.
    if (!self->sent.admit(now, config_.limits.privateSentPerSecond)) {
        fail(session, ChatRequest::SendPrivate, HubError::LimitExceeded,
             "Too many private messages this second; wait a moment and send again.");
        return settle();
    }
    // Counted per recipient too, so that many senders together cannot flood one player.
    if (other != nullptr && !other->received.admit(now, config_.limits.privateReceivedPerSecond)) {
        fail(session, ChatRequest::SendPrivate, HubError::LimitExceeded,
             "The recipient is getting too many messages; wait a moment and send again.");
        return settle();
    }
    const PrivateMessage message{self->userId, recipient, text};
    if (other != nullptr) {
        sessions_.send(*target, message);
    }
    // The sender gets a copy of an accepted message whether or not the recipient is connected.
    sessions_.send(session, message);
    settle();
}

int ChatHub::visibleStatus(const std::string& userId) const {
    const std::optional<SessionId> session = sessions_.findUser(userId);
    auto it = session ? clients_.find(*session) : clients_.end();
    // Invisible, not connected and connected without a record all look the same to others.
    if (it == clients_.end() || it->second.status == UserStatus::Invisible) {
        return static_cast<int>(UserStatus::Offline);
    }
    return static_cast<int>(it->second.status);
}

void ChatHub::announce(const std::string& userId) {
    auto it = followers_.find(userId);
    if (it == followers_.end()) {
        return;
    }
    // Worked out once, so all followers get the same status.
    const StatusUpdate update{userId, visibleStatus(userId)};
    for (SessionId follower : it->second) {
        sessions_.send(follower, update);
    }
}

// Changes only followers_; the client's followed set is left to the caller, since forget is
// looping over that set when it calls this. An entry goes with its last follower, so the map does
// not grow with users nobody follows.
void ChatHub::unfollow(SessionId session, const std::string& userId) {
    auto it = followers_.find(userId);
    if (it != followers_.end() && it->second.erase(session) > 0 && it->second.empty()) {
        followers_.erase(it);
    }
}

void ChatHub::forget(SessionId session) {
    auto it = clients_.find(session);
    // A session already forgotten is passed over, so its followers are not told twice.
    if (it == clients_.end()) {
        return;
    }
    // Copied because erasing the record destroys the original, and announce needs the id
    // afterwards.
    const std::string userId = it->second.userId;
    for (const std::string& followed : it->second.followed) {
        unfollow(session, followed);
    }
    clients_.erase(it);
    announce(userId);
}

void ChatHub::settle() {
    // Asks again after each batch, since forget sends to followers and any departure recorded
    // meanwhile must be handled too.
    while (sessions_.hasDepartures()) {
        for (SessionId session : sessions_.takeDepartures()) {
            forget(session);
        }
    }
}

} // namespace realtime
