#include "account/play_fab_chat.h"

#include "core/game_manager.h"
#include "core/static_strings.h"
#include "platform/chat_client.h"

#include "engine/element.h"
#include "engine/log.h"

#include <string>

PlayFabChat::PlayFabChat(engine::Behaviour& owner, const std::string& playFabId,
                         const std::string& authToken)
    : PlayFabPart(owner), PlayFabId(playFabId), authToken(authToken) {}

void PlayFabChat::connectToChat() {
    ChatClient* client = app().findService<ChatClient>();
    if (!client) {
        engine::Debug::LogWarning("There is no chat service: friends' status and invitations "
                                  "are not available in this run.");
        return;
    }
    chatClient = client;
    GameManager::Instance().chatClient = client;
    attachChatCallbacks(*client);
    // The build accepts the chat id only as an exact GUID, so it carries no blanks to trim.
    client->Connect(RealtimeLogin{std::string(StaticStrings::PhotonChatID),
                                  std::string(StaticStrings::GameVersion), PlayFabId, authToken});
}

void PlayFabChat::attachChatCallbacks(ChatClient& client) {
    const engine::Lifetime& alive = lifetime();
    client.callbacks = ChatCallbacks{};
    client.callbacks.OnConnected = alive.guard([this] {
        chatRetry_.reset();
        chatClient->Subscribe({std::string(InvitationsChannel)});
    });
    client.callbacks.OnSubscribed = alive.guard([this](const std::vector<std::string>&) {
        chatClient->SetOnlineStatus(static_cast<int>(ChatUserStatus::Online));
    });
    client.callbacks.OnDisconnected =
        alive.guard([this](const std::string& reason) { chatDisconnected(reason); });
}

void PlayFabChat::chatDisconnected(const std::string& reason) {
    // Switching user closes the connection as it removes this manager.
    if (owner().element().destroyRequested())
        return;
    const double delay = chatRetry_.next();
    engine::Debug::Log("Disconnected from the chat service: " + reason + " Connecting again in " +
                       std::to_string(static_cast<int>(delay)) + " s.");
    reschedule(ReconnectChatCall, delay, [this] {
        // A disconnection reported late, after a new connection was made, needs nothing.
        if (!chatClient->IsConnected())
            connectToChat();
    });
}

void PlayFabChat::service() {
    if (chatClient)
        chatClient->Service();
}
