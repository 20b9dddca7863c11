#pragma once

#include "account/play_fab_part.h"
#include "account/retry_pace.h"

#include <string>
#include <string_view>

class ChatClient;
class InvitationDialog;
class PlayFabFriends;
struct Invitation;

// The chat connection of the backend controller: connects as the signed-in player with the
// token the backend issued, subscribes to the invitations channel, sets the own status,
// reconnects after a disconnection, hands the friends' statuses to the friends side, and sends
// and receives the invitations to private rooms.
class PlayFabChat : public PlayFabPart {
  public:
    PlayFabChat(engine::Behaviour& owner, const std::string& playFabId,
                const std::string& authToken, PlayFabFriends& friends);

    // The App's chat client once connectToChat ran; serviced every frame from then on.
    ChatClient* chatClient = nullptr;

    // The only channel the game subscribes to.
    static constexpr std::string_view InvitationsChannel = "invitationsChannel";
    // The pending reconnection to chat; its delay starts at the first, doubles after each
    // disconnection up to the last, and starts again at the first once connected.
    static constexpr std::string_view ReconnectChatCall = "connectToChat";
    static constexpr double FirstChatRetrySeconds = 1.0;
    static constexpr double LastChatRetrySeconds = 30.0;

    // Connects the App's chat client as the player with the token; reconnects after a
    // disconnection.
    void connectToChat();
    // Services the connection; called every frame.
    void service();
    // Invites the player `id` to a private room; `message` is the stake and the room's code
    // joined by ";".
    void challengeFriend(const std::string& id, const std::string& message);

  private:
    void attachChatCallbacks(ChatClient& client);
    void chatDisconnected(const std::string& reason);
    void privateMessage(const std::string& sender, const std::string& message);
    // The dialog is shown with the name the sender's own record gives, read by the id the chat
    // service reports, never with a name the message claims.
    void showInvitation(const std::string& sender, const Invitation& invitation);
    static InvitationDialog* currentDialog();

    // The manager's player id and the token the backend issued, to connect with.
    const std::string& PlayFabId;
    const std::string& authToken;
    PlayFabFriends& friends_;
    RetryPace chatRetry_{FirstChatRetrySeconds, LastChatRetrySeconds};
    // Invitations received so far: only the last one's sender lookup shows a dialog.
    int invitationsReceived_ = 0;
};
