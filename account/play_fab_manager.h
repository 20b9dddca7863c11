#pragma once

#include "account/retry_pace.h"
#include "platform/backend_client.h"
#include "platform/room_client.h"

#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"
#include "engine/routine.h"
#include "engine/widgets.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The long-lived controller of the player backend: created with the login scene, it stays
// across scene loads until the user is switched, and registers itself as
// GameManager.playfabManager. It carries the player-data operations, which work on the
// signed-in player's own record held by GameManager; the room side: the connection to the
// room service, matchmaking, the opponent slots and the computer players that fill them; the
// sign-in (guest, e-mail, registration, password recovery) and the chat connection.
class ChatClient;
class FacebookManager;
class MatchmakingScreen;

class PlayFabManager : public engine::Behaviour {
  public:
    // The signed-in player's backend id.
    std::string PlayFabId;
    // Progress of the room connection: its master server reached, its lobby joined.
    bool isInMaster = false;
    bool isInLobby = false;
    // This client created the room it is in.
    bool roomOwner = false;
    // The room-service token the backend issued, kept for the chat connection.
    std::string authToken;
    // The matchmaking screen while the menu scene shows it; null elsewhere.
    MatchmakingScreen* screen = nullptr;

    // Loads the own record, then enters the menu once the room lobby is joined. A failure is
    // logged and leaves the loading screen in place.
    void getPlayerDataRequest();
    // Adds `count` (negative to subtract) to the coin balance. A sum beyond the 32-bit range the
    // balance is stored in is written as the nearest value inside it.
    void addCoinsRequest(int count);
    // Records that quick-chat pack `index`, or emoji pack `index`, has been bought.
    void updateBoughtChats(int index);
    void UpdateBoughtEmojis(int index);
    // Writes the data a new account starts with; `fb` for one made through the social network.
    void setInitNewAccountData(bool fb);
    // Seeds the account `id` when this game has not seeded it yet; a failed check is ignored.
    void CheckIfFirstTitleLogin(const std::string& id, bool fb);
    // Checks every 0.1 s until the room lobby is joined, then loads "MenuScene".
    engine::Routine loadSceneMenu();
    // Loads the match scene unless it is loading or loaded already.
    void LoadGameScene();
    // The room's events this controller acts on, for the whole run: a match starting and a
    // client ready to play.
    void OnEvent(std::uint8_t code, const RoomContent& content, int senderActor);

    // Room side. Names of the delayed calls, at most one of each pending at a time (one per
    // opponent slot for the bots' arrivals).
    static constexpr std::string_view StartGameWithBotsCall = "StartGameWithBots";
    static constexpr std::string_view AddBotsCall = "AddBots";
    static constexpr std::string_view StartGameSceneCall = "startGameScene";
    static std::string addBotCall(int slot) { return "AddBot" + std::to_string(slot); }

    // Asks the backend for a room-service token; the answer connects.
    void GetPhotonToken();
    // Connects to the room service as PlayFabId and loads the own record.
    void OnPhotonAuthenticationSuccess(const std::string& token);
    // Joins a random public room for the table choice, or creates one when none matches.
    void JoinRoomAndStartGame();
    // Creates a private room named by a newly drawn 8-digit code.
    void CreatePrivateRoom();
    // On the master of a public room: bots come WaitTimeUntilStartWithBots after this call.
    void WaitForNewPlayer();
    void StartGameWithBots();
    // Closes the room and adds the bots: after 3 s on the master, at once elsewhere.
    void LoadBots();
    void AddBots();
    // On the master: closes the room and loads the match scene 3 s later.
    void StartGame();
    void startGameScene();
    // The first opponent slot without an id; 0 when all are taken.
    int GetFirstFreeSlot() const;
    // Fills opponent slot `index` from the record of player `id`, then reports the arrival.
    // The avatar is the table's picture `avatarIndex`, or its first for a social-network one.
    void getOpponentData(const UserData& data, int index, bool fbAvatar, int avatarIndex,
                         const std::string& id);
    // The arrival of `id` in slot `index`: counted, then the master waits for more players or
    // starts the match. The screen calls it after showing the seat.
    void onPlayerJoined(int index, const std::string& id);
    // Slot `index` given up: uncounted and cleared. The screen calls it after hiding the seat.
    void onPlayerDisconnected(int index);
    // Leaves the room, and drops the calls still pending for it (the bots' arrivals, the match
    // start), which would otherwise seat bots in the next room or load a match with no room.
    void leaveRoom();
    // The pending reconnection to the room service after its connection was lost; its delay
    // starts at the first, doubles after each failed attempt up to the last, and starts again
    // at the first once the lobby is joined.
    static constexpr std::string_view ReconnectRoomCall = "reconnectRoom";
    static constexpr double FirstRoomRetrySeconds = 1.0;
    static constexpr double LastRoomRetrySeconds = 30.0;

    // Sign-in (play_fab_sign_in.cpp) and the chat connection (play_fab_chat.cpp).
    // The social controller, found by its scene-object name "FacebookManager" on creation.
    engine::Ref<FacebookManager> fbManager;
    // The e-mail sign-in window: its fields, the note on refused credentials, the window.
    engine::Ref<engine::InputField> loginEmail;
    engine::Ref<engine::InputField> loginPassword;
    engine::Ref<engine::Element> loginInvalidEmailorPassword;
    engine::Ref<engine::Element> loginCanvas;
    // The registration window: its fields, the note on invalid input, the window.
    engine::Ref<engine::InputField> regiterEmail;
    engine::Ref<engine::InputField> registerPassword;
    engine::Ref<engine::InputField> registerNickname;
    engine::Ref<engine::Element> registerInvalidInput;
    engine::Ref<engine::Element> registerCanvas;
    // The password-recovery window: its e-mail field and its information text, and the fields
    // of its second step: the code of the recovery mail and the new password.
    engine::Ref<engine::InputField> resetPasswordEmail;
    engine::Ref<engine::Element> resetPasswordInformationText;
    engine::Ref<engine::InputField> resetPasswordCode;
    engine::Ref<engine::InputField> resetPasswordNewPassword;
    // The App's chat client once connectToChat ran; serviced every frame from then on.
    ChatClient* chatClient = nullptr;

    // The only channel the game subscribes to.
    static constexpr std::string_view InvitationsChannel = "invitationsChannel";
    // The pending reconnection to chat; its delay starts at the first, doubles after each
    // disconnection up to the last, and starts again at the first once connected.
    static constexpr std::string_view ReconnectChatCall = "connectToChat";
    static constexpr double FirstChatRetrySeconds = 1.0;
    static constexpr double LastChatRetrySeconds = 30.0;

    // Guest sign-in with this device's identifier, the account made on first use.
    void Login();
    // E-mail sign-in with the remembered credentials, or with the window's fields once the
    // window is open and nothing usable is remembered.
    void LoginWithEmailAccount();
    // Registration from the registration window's fields.
    void RegisterNewAccountWithID();
    // Asks for an account-recovery mail to the recovery window's address.
    void resetPassword();
    // Sets the recovery window's new password with the code of the recovery mail.
    void setNewPassword();
    // Connects the App's chat client as PlayFabId with authToken; reconnects after a
    // disconnection.
    void connectToChat();
    // Removes this controller's object.
    void destroy();

  protected:
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

  private:
    void signedInAsGuest(const LoginResult& result);
    void signInWithEmail(const std::string& email, const std::string& password, bool remembered);
    void signedInWithEmail(const LoginResult& result, const std::string& email,
                           const std::string& password);
    void registered(const LoginResult& result, const std::string& email,
                    const std::string& password, const std::string& nickname);
    // Keeps the e-mail address in the settings and the password in the credential store, and
    // the e-mail account as the way to sign in.
    void rememberEmailAccount(const std::string& email, const std::string& password);
    void attachChatCallbacks(ChatClient& client);
    void chatDisconnected(const std::string& reason);

    // Said once: the password could not be kept on this device.
    bool passwordNotRememberedLogged_ = false;
    // The remembered credentials were refused in this run: the window's fields are used.
    bool rememberedRefused_ = false;
    // A sign-in request is out: another tap before its answer would sign in twice (two room
    // connections, two menus).
    bool signInPending_ = false;
    bool startSignIn();
    // A new password is being set: a second tap would spend the code and then be refused.
    bool passwordResetPending_ = false;
    RetryPace chatRetry_{FirstChatRetrySeconds, LastChatRetrySeconds};

    void recordBoughtPack(std::string_view key, const std::string& list, int index);

    void attachRoomCallbacks(RoomClient& room);
    void onJoinRandomFailed();
    void onCreatedRoom();
    void onJoinedRoom();
    void onPlayerEnteredRoom(const RoomPlayer& player);
    void onPlayerLeftRoom(const RoomPlayer& player);
    void onLeftRoom();
    void onMasterClientSwitched(const RoomPlayer& newMaster);
    void onJoinRoomFailed(const RoomError& error);
    void onRoomListUpdate(const std::vector<RoomInfo>& rooms);
    // The room connection is gone: the wait or the room ends, the player is told, and the
    // connection is made again, paced.
    void roomDisconnected(const std::string& reason);
    // A request turned down because there is no room connection: true after ending the wait and
    // telling the player, so that it is not retried (it would fail again at once, every frame).
    bool refusedOffline(const RoomError& error);
    void reconnectRoom();
    // The connection was due to be made again while the app was in the background.
    bool reconnectOnResume_ = false;
    void showConnectionLost();
    RetryPace roomRetry_{FirstRoomRetrySeconds, LastRoomRetrySeconds};
    // Room connections lost so far: a room creation waiting for the lobby belongs to one.
    int roomConnectionsLost_ = 0;
    engine::Routine createPublicRoom(RoomOptions options);
    // Asks for the record of the opponent in `slot`; `newcomer` logs what cannot be read.
    void requestOpponentRecord(int slot, const std::string& id, bool newcomer);
    void readOpponentRecord(const UserData& data, int slot, const std::string& id, bool newcomer);
    void addBot(int slot);
    void playerJoined(int index, const std::string& id);
    void closeRoom();
    RoomClient& room();

    // Asked to leave an abandoned private room: later master changes of it are not its own.
    bool leavingRoom_ = false;
    // Cancels the pending call `name` and schedules `call` after `delay` seconds.
    void reschedule(std::string_view name, double delay, std::function<void()> call);
};
