// The chat side of PlayFabManager: the connection, the invitations channel, the own status.
#include "account/play_fab_manager.h"

#include "core/game_manager.h"
#include "core/static_strings.h"
#include "platform/chat_client.h"

#include "engine/app.h"
#include "engine/log.h"

#include <string>

void PlayFabManager::connectToChat() {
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

void PlayFabManager::attachChatCallbacks(ChatClient& client) {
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

void PlayFabManager::chatDisconnected(const std::string& reason) {
    // Switching user closes the connection as it removes this manager.
    if (element().destroyRequested())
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

void PlayFabManager::Update() {
    if (chatClient)
        chatClient->Service();
}
