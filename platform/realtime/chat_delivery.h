#pragma once

#include "platform/chat_client.h"
#include "wire/chat_messages.h"

#include <string>

namespace realtime_clients {

// The game's view of one chat session and the callbacks each of the hub's messages makes. Any
// connector that receives the hub's messages can keep one.
class ChatDelivery {
  public:
    void deliver(const realtime::ChatMessage& message, const ChatCallbacks& callbacks);

    // The signed-in user: a private message names the other party as its channel.
    std::string userId;
    bool connected = false;
};

} // namespace realtime_clients
