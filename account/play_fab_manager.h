#pragma once

#include "account/play_fab_chat.h"
#include "account/play_fab_friends.h"
#include "account/play_fab_player_data.h"
#include "account/play_fab_rooms.h"
#include "account/play_fab_sign_in.h"
#include "account/play_fab_social_sign_in.h"

#include "engine/behaviour.h"
#include "engine/routine.h"

#include <string>

// The long-lived controller of the player backend: created with the login scene, it stays
// across scene loads until the user is switched, and registers itself as
// GameManager.playfabManager. It holds the signed-in player's id and token and leads the
// start-up (sign-in, token, room and chat connections, own record, menu); each concern is a
// part with its own fields: the sign-in, the social sign-in and link, the room side, the chat
// connection, the friends list, the player data.
// The operations other screens call are kept here and handed to the part that owns them.
class PlayFabManager : public engine::Behaviour {
  public:
    // The signed-in player's backend id.
    std::string PlayFabId;
    // The room-service token the backend issued, kept for the chat connection.
    std::string authToken;

    PlayFabPlayerData playerData{*this};
    PlayFabSignIn signIn{*this, PlayFabId, playerData, [this] { GetPhotonToken(); }};
    PlayFabSocialSignIn socialSignIn{*this, PlayFabId, playerData, [this] { GetPhotonToken(); }};
    PlayFabRooms rooms{*this, PlayFabId, authToken};
    PlayFabFriends friends{*this};
    PlayFabChat chat{*this, PlayFabId, authToken, friends};

    // Loads the own record, then enters the menu once the room lobby is joined. A failure is
    // logged and leaves the loading screen in place.
    void getPlayerDataRequest();
    // Checks every 0.1 s until the room lobby is joined, then loads "MenuScene".
    engine::Routine loadSceneMenu();
    // Asks the backend for a room-service token; the answer connects.
    void GetPhotonToken();
    // Connects to the room service as PlayFabId, loads the own record and connects to chat.
    void OnPhotonAuthenticationSuccess(const std::string& token);
    // Removes this controller's object.
    void destroy();

    // Player data (PlayFabPlayerData).
    void addCoinsRequest(int count) { playerData.addCoinsRequest(count); }
    void setInitNewAccountData(bool fb) { playerData.setInitNewAccountData(fb); }

    // Sign-in (PlayFabSignIn).
    void Login() { signIn.Login(); }
    void LoginWithEmailAccount() { signIn.LoginWithEmailAccount(); }
    void RegisterNewAccountWithID() { signIn.RegisterNewAccountWithID(); }
    void resetPassword() { signIn.resetPassword(); }
    void setNewPassword() { signIn.setNewPassword(); }
    // The social network's sign-in and link (PlayFabSocialSignIn).
    void LoginWithFacebook() { socialSignIn.LoginWithFacebook(); }
    void LinkFacebookAccount() { socialSignIn.LinkFacebookAccount(); }

    // The room side (PlayFabRooms).
    void LoadGameScene() { rooms.LoadGameScene(); }
    void JoinRoomAndStartGame() { rooms.JoinRoomAndStartGame(); }
    void CreatePrivateRoom() { rooms.CreatePrivateRoom(); }
    void StartGame() { rooms.StartGame(); }
    void onPlayerJoined(int index, const std::string& id) { rooms.onPlayerJoined(index, id); }
    void onPlayerDisconnected(int index) { rooms.onPlayerDisconnected(index); }
    void leaveRoom() { rooms.leaveRoom(); }

    // Friends and invitations (PlayFabFriends, PlayFabChat).
    void GetPlayfabFriends() { friends.GetPlayfabFriends(); }
    void challengeFriend(const std::string& id, const std::string& message) {
        chat.challengeFriend(id, message);
    }

  protected:
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
};
