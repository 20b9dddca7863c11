#pragma once

#include "account/play_fab_part.h"
#include "account/retry_pace.h"
#include "platform/backend_client.h"
#include "platform/room_client.h"

#include "engine/routine.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MatchmakingScreen;

// The room side of the backend controller: the connection to the room service, matchmaking,
// the opponent slots and the computer players that fill them, and the room-level match events
// (a match starting, a client ready to play).
class PlayFabRooms : public PlayFabPart {
  public:
    PlayFabRooms(engine::Behaviour& owner, const std::string& playFabId,
                 const std::string& authToken);

    // Progress of the room connection: its master server reached, its lobby joined.
    bool isInMaster = false;
    bool isInLobby = false;
    // This client created the room it is in.
    bool roomOwner = false;
    // The matchmaking screen while the menu scene shows it; null elsewhere.
    MatchmakingScreen* screen = nullptr;

    // Names of the delayed calls, at most one of each pending at a time (one per opponent slot
    // for the bots' arrivals).
    static constexpr std::string_view StartGameWithBotsCall = "StartGameWithBots";
    static constexpr std::string_view AddBotsCall = "AddBots";
    static constexpr std::string_view StartGameSceneCall = "startGameScene";
    static std::string addBotCall(int slot) { return "AddBot" + std::to_string(slot); }

    // Takes the room client's callbacks and the room's departures, for the controller's life.
    void attachRoomCallbacks(RoomClient& room);
    // Asks the backend for a room-service token and hands it to `issued`.
    void GetPhotonToken(std::function<void(const std::string& token)> issued);
    // Connects to the room service as the signed-in player with `token`.
    void connect(const std::string& token);
    // The room's events this side acts on, for the whole run: a match starting and a client
    // ready to play.
    void OnEvent(std::uint8_t code, const RoomContent& content, int senderActor);
    // Loads the match scene unless it is loading or loaded already.
    void LoadGameScene();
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
    // The app went to the background (true) or came back (false).
    void onApplicationPause(bool paused);
    // Joins the private room `code` for the stake the player agreed to: a room that asks for
    // another is left again, with the failed-to-join window.
    void JoinRoomForStake(const std::string& code, int stake);
    // Runs `call` once, when the room service next reports the master server (as it does after
    // a room is left); a later call replaces it.
    void whenBackInMaster(std::function<void()> call) { backInMaster_ = std::move(call); }

  private:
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

    // The manager's player id (the nickname this client has in the room service) and the token
    // the backend issued, to connect again with.
    const std::string& PlayFabId;
    const std::string& authToken;
    // Asked to leave an abandoned private room: later master changes of it are not its own.
    bool leavingRoom_ = false;
    std::function<void()> backInMaster_;
    // The stake agreed for the room being joined by JoinRoomForStake.
    std::optional<int> agreedStake_;
    // A room joined by JoinRoomForStake that asks for another stake than the one agreed: left.
    bool refusedForStake();
};
