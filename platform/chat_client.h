#pragma once

#include "platform/realtime_login.h"

#include <functional>
#include <string>
#include <vector>

// The chat service's user status codes; Invisible shows as Offline to others.
enum class ChatUserStatus : int {
    Offline = 0,
    Invisible = 1,
    Online = 2,
    Away = 3,
    DoNotDisturb = 4,
    LookingForGroup = 5,
    Playing = 6,
};

// What the chat service tells the game. Unset members are skipped.
struct ChatCallbacks {
    std::function<void()> OnConnected;
    std::function<void(const std::vector<std::string>& channels)> OnSubscribed;
    std::function<void(const std::string& userId, int status)> OnStatusUpdate;
    // `channelName` is the other party: the recipient for one's own messages, else the sender.
    std::function<void(const std::string& sender, const std::string& message,
                       const std::string& channelName)>
        OnPrivateMessage;
    std::function<void(const std::string& message)> OnRequestFailed;
    std::function<void(const std::string& reason)> OnDisconnected;
};

// The chat service: channels, presence of friends, private messages. The game calls Service()
// once per frame on the main thread; every callback happens inside that call.
class ChatClient {
  public:
    virtual ~ChatClient() = default;

    ChatCallbacks callbacks;

    // Custom authentication with the token the room service takes, and the chat app id.
    virtual void Connect(const RealtimeLogin& login) = 0;
    virtual void Disconnect() = 0;
    virtual void Service() = 0;
    virtual bool IsConnected() const = 0;

    virtual void Subscribe(const std::vector<std::string>& channels) = 0;
    virtual void SetOnlineStatus(int status) = 0;
    // The service reports each friend's current status now, then every change.
    virtual void AddFriends(const std::vector<std::string>& userIds) = 0;
    virtual void RemoveFriends(const std::vector<std::string>& userIds) = 0;
    // The sender receives its own message too.
    virtual void SendPrivateMessage(const std::string& userId, const std::string& message) = 0;
};
