#pragma once

#include "core/game_types.h"
#include "core/i_mini_game.h"
#include "core/picture.h"
#include "core/player_data.h"
#include "core/player_object.h"
#include "platform/room_info.h"

#include "engine/element.h"
#include "engine/lifetime.h"

#include <memory>
#include <string>
#include <vector>

// Long-lived controllers and the chat client. Each registers itself here when it is created;
// the references read empty once it is gone.
class ChatClient;
class ConnectionLostController;
class ControlAvatars;
class FacebookFriendsMenu;
class FacebookManager;
class InitMenuScript;
class PlayFabManager;

// The state every screen shares: the table choice, the room and its seats, the signed-in
// player and the long-lived controllers. One per App, made on first use through Instance().
// Texts without a value are empty; screen elements are weak references that read empty once
// their scene is gone. The fields are grouped by who writes them and who reads them; the
// board's views take the variant, the seats and the local seat from their board instead.
class GameManager {
  public:
    static GameManager& Instance();

    // Back to no room and no match, keeping the table choice, the private-room fields, the
    // bot lists, the seats and the signed-in player.
    void resetAllData();

    // Match set-up: chosen by the menu's table screens (ui/), read by the room side
    // (account/play_fab_rooms) and the match controller (match/).
    MyGameType type = MyGameType::TwoPlayer;
    MyGameMode mode = MyGameMode::Classic;
    int requiredPlayers = 4;
    int payoutCoins = 15000000;
    int tableNumber = 0;
    bool offlineMode = false;
    std::string privateRoomID;
    bool JoinedByID = false;
    bool inviteFriendActivated = false;
    std::string invitationID;

    // Room and matchmaking: written by the room side, shown by the matchmaking screen, read by
    // the match controller when it seats the players. The opponent lists hold one slot per
    // opponent seat; an empty id marks a free slot.
    bool roomOwner = false;
    int currentPlayersCount = 0;
    int readyPlayersCount = 1;
    int firstPlayerInGame = 0;
    std::vector<std::string> opponentsIDs = freeOpponentSlots<std::string>();
    std::vector<std::string> opponentsNames = freeOpponentSlots<std::string>();
    std::vector<Picture> opponentsAvatars = freeOpponentSlots<Picture>();
    // The computer players: counted by the match controller; their script read from the room
    // (or drawn offline) and played from by the board controller.
    int botCount = 0;
    std::vector<int> botDiceValues;
    std::vector<float> botDelays;
    // The lobby's last room list, for the join-by-code dialog.
    std::vector<RoomInfo> rooms;
    // Every load path sets "GameScene" before loading.
    std::string GameScene = "SoccerScene";
    bool gameSceneStarted = false;

    // Match in progress: written by the match controller, the turn read and the local move
    // marked (diceShot) by the board's turn code.
    std::vector<std::shared_ptr<PlayerObject>> playerObjects;
    std::shared_ptr<PlayerObject> currentPlayer;
    int myPlayerIndex = 0;
    bool isMyTurn = false;
    bool diceShot = false;
    bool needToKillOpponentToEnterHome = false;
    IMiniGame* miniGame = nullptr; // set and cleared by the board controller
    float playerTime = 20;
    bool opponentDisconnected = false;

    // The signed-in player: written by the sign-in and the social login (account/), shown by
    // the menu; the chat client and friends' status by the chat connection and friends list.
    std::shared_ptr<MyPlayerData> myPlayerData = std::make_shared<MyPlayerData>();
    std::string nameMy;
    Picture avatarMy;
    std::string avatarMyUrl;
    std::string facebookIDMy;
    Picture facebookAvatar;
    bool logged = false;
    bool LinkFbAccount = false;
    ChatClient* chatClient = nullptr;
    std::vector<std::string> friendsIDForStatus;
    std::vector<std::vector<std::string>> friendsStatuses;

    // Long-lived controllers, each registered by itself (their classes come with their screens).
    engine::Ref<PlayFabManager> playfabManager;
    engine::Ref<FacebookManager> facebookManager;
    engine::Ref<InitMenuScript> initMenuScript;
    engine::Ref<ControlAvatars> controlAvatars;
    engine::Ref<FacebookFriendsMenu> facebookFriendsMenu;
    engine::Ref<ConnectionLostController> connectionLost;

    // Screen elements of the menu and its windows, registered by the menu's set-up.
    engine::Ref<engine::Element> reconnectingWindow;
    engine::Ref<engine::Element> invitationDialog;
    engine::Ref<engine::Element> dialog;
    engine::Ref<engine::Element> myAvatarElement;
    engine::Ref<engine::Element> myNameElement;
    engine::Ref<engine::Element> tablesCanvas;
    engine::Ref<engine::Element> matchPlayerObject;
    engine::Ref<engine::Element> backButtonMatchPlayers;
    engine::Ref<engine::Element> MatchPlayersCanvas;
    engine::Ref<engine::Element> FacebookLinkButton;
    engine::Ref<engine::Element> coinsTextMenu;
    engine::Ref<engine::Element> coinsTextShop;
    engine::Ref<engine::Element> friendButtonMenu;
    engine::Ref<engine::Element> smallMenu;
    bool readyToAnimateCoins = false;

  private:
    static constexpr int kOpponentSlots = 3;
    template <typename T> static std::vector<T> freeOpponentSlots() {
        return std::vector<T>(kOpponentSlots);
    }
};
