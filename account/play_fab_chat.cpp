/*
 * Keeps the chat connection going and carries invitations over it. connectToChat sets the
 * callbacks and connects; service then drives the client, whose events lead to the subscription,
 * the online status, friends' statuses and private messages. A disconnection schedules
 * connectToChat again after a growing delay. A received invitation first passes the checks in
 * privateMessage, then waits for the sender's record before the dialog is shown.
 */
#include "account/play_fab_chat.h"

#include "account/invitation_dialog.h"
#include "account/invitation_message.h"
#include "account/play_fab_friends.h"

#include "core/game_manager.h"
#include "core/static_strings.h"
#include "core/text_fields.h"
#include "platform/backend_client.h"
#include "platform/chat_client.h"

#include "engine/element.h"
#include "engine/log.h"

#include <string>

// The player id, the token and the friends part are kept as references: they must outlive this
// object, and a reconnection uses the values they hold by then.
PlayFabChat::PlayFabChat(engine::Behaviour& owner, const std::string& playFabId,
                         const std::string& authToken, PlayFabFriends& friends)
    : PlayFabPart(owner), PlayFabId(playFabId), authToken(authToken), friends_(friends) {}

void PlayFabChat::connectToChat() {
    ChatClient* client = app().findService<ChatClient>();
    // chatClient stays null in this case, which service and challengeFriend test for.
    if (!client) {
        engine::Debug::LogWarning("There is no chat service: friends' status and invitations "
                                  "are not available in this run.");
        return;
    }
    chatClient = client;
    GameManager::Instance().chatClient = client;
    // The callbacks are in place before Connect, so no event of the new connection is missed.
    attachChatCallbacks(*client);
    // The build accepts the chat id only as an exact GUID, so it carries no blanks to trim.
    client->Connect(RealtimeLogin{std::string(StaticStrings::PhotonChatID),
                                  std::string(StaticStrings::GameVersion), PlayFabId, authToken});
}

void PlayFabChat::attachChatCallbacks(ChatClient& client) {
    const engine::Lifetime& alive = lifetime();
    // Clears the whole set first, so no handler from an earlier use of the client remains.
    client.callbacks = ChatCallbacks{};
    // The steps follow one another: connected leads to the subscription, and only the confirmed
    // subscription sets the online status.
    client.callbacks.OnConnected = alive.guard([this] {
        chatRetry_.reset();
        chatClient->Subscribe({std::string(InvitationsChannel)});
    });
    client.callbacks.OnSubscribed = alive.guard([this](const std::vector<std::string>&) {
        chatClient->SetOnlineStatus(static_cast<int>(ChatUserStatus::Online));
    });
    client.callbacks.OnDisconnected =
        alive.guard([this](const std::string& reason) { chatDisconnected(reason); });
    client.callbacks.OnStatusUpdate = alive.guard(
        [this](const std::string& user, int status) { friends_.statusReported(user, status); });
    client.callbacks.OnPrivateMessage =
        alive.guard([this](const std::string& sender, const std::string& message,
                           const std::string&) { privateMessage(sender, message); });
}

void PlayFabChat::chatDisconnected(const std::string& reason) {
    // Switching user closes the connection as it removes this manager.
    if (owner().element().destroyRequested())
        return;
    // Disconnections in a row wait 1, 2, 4, 8, 16 and then 30 s, the upper limit; OnConnected
    // resets the pace.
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

void PlayFabChat::challengeFriend(const std::string& id, const std::string& message) {
    if (!chatClient || !chatClient->IsConnected()) {
        engine::Debug::LogWarning("The invitation to " + id +
                                  " was not sent: there is no chat connection. Try again once "
                                  "the game is back online.");
        return;
    }
    chatClient->SendPrivateMessage(id, invitationText(GameManager::Instance().nameMy, message));
    // Remembered only once the message has been handed to the client; privateMessage clears it
    // when that player writes back.
    GameManager::Instance().invitationID = id;
}

void PlayFabChat::privateMessage(const std::string& sender, const std::string& message) {
    // The service echoes one's own messages back.
    if (sender == PlayFabId)
        return;
    GameManager& game = GameManager::Instance();
    // Any message from the invited player counts as a reply here, an invitation or not, so this
    // comes before the filters below.
    if (game.invitationID == sender)
        game.invitationID.clear();
    // Ordinary chat ends here without a log line; only texts that carry the tag are reported when
    // unreadable.
    if (!looksLikeInvitation(message))
        return;
    const std::optional<Invitation> invitation = readInvitation(message);
    if (!invitation) {
        engine::Debug::LogWarning("An invitation from " + plainText(sender, 64) +
                                  " could not be read and was ignored.");
        return;
    }
    // Checked before the sender's record is requested, so no lookup is made for a dialog that is
    // not there.
    if (!currentDialog()) {
        engine::Debug::Log("An invitation from " + sender +
                           " came while no invitation dialog is shown here; it was ignored.");
        return;
    }
    showInvitation(sender, *invitation);
}

void PlayFabChat::showInvitation(const std::string& sender, const Invitation& invitation) {
    // Numbers the lookups: if a second invitation arrives while the first is being read, the first
    // answer holds 1 against a counter of 2 and is dropped.
    const int received = ++invitationsReceived_;
    app().service<BackendClient>().GetUserData(
        sender, lifetime().guard([this, received, sender, invitation](const UserData& record) {
            if (received != invitationsReceived_)
                return;
            const auto name = record.find("PlayerName");
            // Looked up again rather than kept from privateMessage, because the scene may have
            // changed during the read.
            InvitationDialog* dialog = currentDialog();
            if (name == record.end() || isBlank(name->second.value) || !dialog) {
                engine::Debug::Log("The invitation from " + sender +
                                   " was not shown: the sender has no name, or the invitation "
                                   "dialog is gone.");
                return;
            }
            dialog->showInvitationDialog(
                0, plainText(name->second.value, StaticStrings::longestPlayerName),
                std::to_string(invitation.stake), invitation.roomCode, 0);
        }),
        [sender](const BackendError& error) {
            // Uses nothing but its own copy of the sender's id, so it needs no lifetime guard.
            engine::Debug::LogWarning("The invitation from " + sender +
                                      " was not shown: the sender's record could not be read (" +
                                      error.message + ").");
        });
}

// Gives null both when no element is registered and when the registered one has no
// InvitationDialog.
InvitationDialog* PlayFabChat::currentDialog() {
    engine::Element* holder = GameManager::Instance().invitationDialog.get();
    return holder ? holder->get<InvitationDialog>() : nullptr;
}
