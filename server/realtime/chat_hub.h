#pragma once

#include "server/realtime/hub_types.h"
#include "server/realtime/session_table.h"
#include "wire/chat_messages.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace realtime {

struct ChatLimits {
    std::size_t maxSessions = 10000;
    std::size_t maxUsernameLength = 64;
    std::size_t maxTokenLength = 1024;
    std::size_t maxChannelsPerClient = 16;
    std::size_t maxChannelNameLength = 64;
    std::size_t maxFriendsPerClient = 500;
    std::size_t maxMessageBytes = 1024;
    // Private messages a user may send, and receive from everyone together, per second.
    int privateSentPerSecond = 10;
    int privateReceivedPerSecond = 20;
    // Each visible change of status goes to every follower.
    int statusChangesPerSecond = 5;
    std::size_t queueCapacity = 1024; // messages waiting per session; over it the session ends
    Time heartbeatTimeout{10000};
};

struct ChatHubConfig {
    ServiceIdentity identity;
    TokenVerifier verifyToken;
    ChatLimits limits;
};

// The chat service: channels, presence of followed users and private messages. Driven by a
// transport exactly as RoomHub is: connect, requests, heartbeat/tick with the time, drain.
class ChatHub {
  public:
    explicit ChatHub(ChatHubConfig config);

    // A new session (its first message is ChatConnected), or why the connection is refused.
    Result<SessionId> connect(const Credentials& credentials, Time now);
    const ServiceIdentity& identity() const { return config_.identity; }
    // The connection is gone: followers see the user Offline.
    void close(SessionId session);
    void heartbeat(SessionId session, Time now);
    void tick(Time now);
    std::vector<ChatMessage> drain(SessionId session);
    // The sessions with messages to drain: what changed since the last call.
    std::vector<SessionId> takeQueued() { return sessions_.takeQueued(); }

    void subscribe(SessionId session, const std::vector<std::string>& channels);
    void setStatus(SessionId session, int status, Time now);
    // Follows the users' status: each one's current status is reported now, then every change.
    void addStatusFriends(SessionId session, const std::vector<std::string>& userIds);
    void removeStatusFriends(SessionId session, const std::vector<std::string>& userIds);
    // Delivered to the recipient when connected, and always back to the sender.
    void sendPrivateMessage(SessionId session, const std::string& recipient,
                            const std::string& text, Time now);

  private:
    struct Client {
        std::string userId;
        UserStatus status = UserStatus::Online;
        std::set<std::string> channels;
        std::set<std::string> followed;
        RateWindow sent;
        RateWindow received;
        RateWindow statusChanges;
    };

    Client* client(SessionId session);
    void fail(SessionId session, ChatRequest request, HubError code, std::string message);
    // The status others see for `userId`.
    int visibleStatus(const std::string& userId) const;
    // Tells every follower of `userId` the status others now see.
    void announce(const std::string& userId);
    void unfollow(SessionId session, const std::string& userId);
    // Drops a departed session's state; its followers see the user offline.
    void forget(SessionId session);
    void settle();

    ChatHubConfig config_;
    SessionTable<ChatMessage> sessions_;
    std::map<SessionId, Client> clients_;
    std::map<std::string, std::set<SessionId>> followers_; // followed user id -> followers
};

} // namespace realtime
