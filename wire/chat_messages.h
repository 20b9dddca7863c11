#pragma once

#include "wire/realtime_values.h"

#include <string>
#include <variant>
#include <vector>

// What the chat hub sends its clients.
namespace realtime {

// The chat service's user status codes; Invisible shows as Offline to others.
enum class UserStatus : int {
    Offline = 0,
    Invisible = 1,
    Online = 2,
    Away = 3,
    DoNotDisturb = 4,
    LookingForGroup = 5,
    Playing = 6,
};

enum class ChatRequest { Subscribe, SetStatus, AddStatusFriends, RemoveStatusFriends, SendPrivate };

struct ChatConnected {};
struct Subscribed {
    std::vector<std::string> channels;
};
struct ChatRequestFailed {
    ChatRequest request = ChatRequest::Subscribe;
    Failure failure;
};
struct StatusUpdate {
    std::string userId;
    int status = 0;

    friend bool operator==(const StatusUpdate&, const StatusUpdate&) = default;
};
struct PrivateMessage {
    std::string sender;
    std::string recipient;
    std::string text;
};

using ChatMessage = std::variant<ChatConnected, Subscribed, ChatRequestFailed, StatusUpdate,
                                 PrivateMessage, Disconnected>;

} // namespace realtime
