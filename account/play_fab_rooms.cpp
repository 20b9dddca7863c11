/*
 * Runs the room side of a match, from connecting to loading the game scene. A random join that
 * fails leads to a new public room; the players who arrive get a slot in GameManager's opponent
 * lists, their records are read, and each join is counted until the master client can start or
 * fills the empty slots with bots. The pending steps are named delayed calls, so leaveRoom can
 * cancel them together. A lost connection drops the room and schedules a new connection, and the
 * flags isInMaster and isInLobby tell waiting routines when rooms can be used again.
 */
#include "account/play_fab_rooms.h"

#include "account/connection_lost_window.h"
#include "account/matchmaking_screen.h"
#include "account/picture_download.h"

#include "core/game_manager.h"
#include "core/parse_int.h"
#include "core/player_data.h"
#include "core/static_strings.h"
#include "online/event_codes.h"
#include "online/room_event_stream.h"
#include "online/room_identities.h"

#include "engine/app.h"
#include "engine/element.h"
#include "engine/log.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Seconds, used both before the master adds bots and before the game scene is started.
constexpr double kStartDelay = 3.0;
// Kept below 1 so that bots arrive in slot order: AddBots adds this spread to the slot number, so
// slot 0 comes within 0 to 0.9 s and slot 1 within 1 to 1.9 s.
constexpr double kBotArrivalSpread = 0.9;
constexpr double kRoomCreationPoll = 0.05;

const std::string kLoggedTypeKey = "LoggedType";
const std::string kSocialLoggedType = "Facebook";
const std::string kFallbackOpponentName = "Guest857643";

// A scene without an avatar table yields an empty one, so callers compare an index with size() and
// need no null check. The empty table is static because a reference to it is returned.
const std::vector<Picture>& avatarTable() {
    static const std::vector<Picture> none;
    const std::vector<Picture>* table = sceneAvatarTable();
    return table ? *table : none;
}

// The pointer leads into `data` and is valid only as long as that record is; null means the key is
// absent, which differs from an empty value.
const std::string* entry(const UserData& data, const std::string& key) {
    const auto found = data.find(key);
    return found == data.end() ? nullptr : &found->second.value;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of nothing but whitespace has to end here, since substr would throw on npos. Otherwise
    // both ends are cut: two spaces, "ab" and a newline give first 2, last 3 and a length of 2.
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

RealtimeLogin roomLogin(const std::string& id, const std::string& token) {
    return RealtimeLogin{trimmed(StaticStrings::PhotonAppID),
                         std::string(StaticStrings::GameVersion), id, token};
}

bool inSlots(const std::string& id) {
    const auto& ids = GameManager::Instance().opponentsIDs;
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

PlayFabRooms::PlayFabRooms(engine::Behaviour& owner, const std::string& playFabId,
                           const std::string& authToken)
    : PlayFabPart(owner), PlayFabId(playFabId), authToken(authToken) {}

RoomClient& PlayFabRooms::room() {
    return app().service<RoomClient>();
}

// Wires the room client's callbacks to this part. Each handler is guarded by the controller's
// lifetime because it captures `this`, and the client may still report something after the
// controller is gone.
void PlayFabRooms::attachRoomCallbacks(RoomClient& client) {
    client.setKeepAliveInBackground(StaticStrings::photonDisconnectTimeoutLong);
    RoomCallbacks& on = client.callbacks;
    const engine::Lifetime& alive = lifetime();
    on.OnConnectedToMaster = alive.guard([this] {
        isInMaster = true;
        room().JoinLobby();
        // The stored call is emptied before it runs, so it runs once, and a new one it may store
        // for the next connection is not wiped afterwards.
        if (std::function<void()> call = std::exchange(backInMaster_, {}))
            call();
    });
    on.OnJoinedLobby = alive.guard([this] {
        isInLobby = true;
        // Reaching the lobby ends a run of connection failures: the next loss counts as a first
        // one again and shows the window.
        roomRetry_.reset();
    });
    on.OnJoinRandomFailed = alive.guard([this](const RoomError& error) {
        // A request refused for want of a connection must not lead to creating a room;
        // refusedOffline has already closed the screen and told the player.
        if (!refusedOffline(error))
            onJoinRandomFailed();
    });
    on.OnCreateRoomFailed = alive.guard([this](const RoomError& error) {
        if (refusedOffline(error))
            return;
        engine::Debug::Log("Create room failed: " + error.message);
        CreatePrivateRoom();
    });
    on.OnCreatedRoom = alive.guard([this] { onCreatedRoom(); });
    on.OnJoinedRoom = alive.guard([this] { onJoinedRoom(); });
    on.OnJoinRoomFailed = alive.guard([this](const RoomError& error) { onJoinRoomFailed(error); });
    on.OnPlayerEnteredRoom =
        alive.guard([this](const RoomPlayer& player) { onPlayerEnteredRoom(player); });
    on.OnMasterClientSwitched =
        alive.guard([this](const RoomPlayer& master) { onMasterClientSwitched(master); });
    on.OnLeftRoom = alive.guard([this] { onLeftRoom(); });
    on.OnRoomListUpdate =
        alive.guard([this](const std::vector<RoomInfo>& rooms) { onRoomListUpdate(rooms); });
    on.OnDisconnected =
        alive.guard([this](const std::string& reason) { roomDisconnected(reason); });
    app().single<RoomEventStream>().subscribeLeft(
        lifetime(), [this](const RoomPlayer& player) { onPlayerLeftRoom(player); });
}

// Only the success answer needs the lifetime guard; the error answer captures nothing of this
// object.
void PlayFabRooms::GetPhotonToken(std::function<void(const std::string& token)> issued) {
    app().service<BackendClient>().GetPhotonAuthenticationToken(
        trimmed(StaticStrings::PhotonAppID), lifetime().guard(std::move(issued)),
        [](const BackendError& error) {
            engine::Debug::LogError("Playfab Error: " + error.message);
        });
}

void PlayFabRooms::connect(const std::string& token) {
    room().Connect(roomLogin(PlayFabId, token));
}

// Searches by the same key that onJoinRandomFailed gives a new room, so players meet only when
// mode, type and payout agree.
void PlayFabRooms::JoinRoomAndStartGame() {
    const GameManager& game = GameManager::Instance();
    room().JoinRandomRoom({{kMatchKeyProperty, matchKey(game.mode, game.type, game.payoutCoins)}});
}

// No open room fits, so one is made under the same key. The creator draws the bots' moves and the
// first player once and stores them as room properties; each client reads them back in
// onJoinedRoom, which keeps the clients in agreement.
void PlayFabRooms::onJoinRandomFailed() {
    const GameManager& game = GameManager::Instance();
    const std::string key = matchKey(game.mode, game.type, game.payoutCoins);
    RoomOptions options;
    options.MaxPlayers = game.requiredPlayers;
    options.CustomRoomPropertiesForLobby = publicLobbyProperties();
    const std::string script = generateBotMoves(app().random(), game.playerTime);
    // The first player is a seat number from 0, so four required players give 0 to 3.
    options.CustomRoomProperties = publicRoomProperties(
        key, script, app().random().rangeInclusive(0, game.requiredPlayers - 1));
    engine::Debug::Log("Create Room: " + key);
    StartCoroutine(createPublicRoom(std::move(options)));
}

// The options are taken by value because the routine outlives its caller while it waits for the
// lobby.
engine::Routine PlayFabRooms::createPublicRoom(RoomOptions options) {
    // The count of lost connections is remembered to recognise the connection the request was made
    // on. If it was 2 and the connection drops, it becomes 3; the loop ends once the lobby is
    // joined again, and the mismatch stops a room nobody is waiting for.
    const int connection = roomConnectionsLost_;
    while (!(isInMaster && isInLobby))
        co_await engine::WaitSeconds(kRoomCreationPoll);
    // The wait it was for ended with the lost connection; the player is back in the menu.
    if (connection != roomConnectionsLost_)
        co_return;
    room().CreateRoom("", options);
}

// The stake is stored as a room property and also published to the lobby. A player joining through
// JoinRoomForStake has it compared with the stake he agreed to.
void PlayFabRooms::CreatePrivateRoom() {
    GameManager& game = GameManager::Instance();
    game.JoinedByID = false;
    RoomOptions options;
    options.MaxPlayers = 4;
    options.CustomRoomPropertiesForLobby = {kPrivateCoinsProperty};
    options.CustomRoomProperties = {{kPrivateCoinsProperty, game.payoutCoins}};
    room().CreateRoom(drawPrivateCode(app().random()), options);
}

// The part's own roomOwner is set here and makes onJoinedRoom stop before it looks for opponents:
// whoever created the room has none yet and gets them through onPlayerEnteredRoom.
void PlayFabRooms::onCreatedRoom() {
    GameManager& game = GameManager::Instance();
    roomOwner = game.roomOwner = true;
    game.currentPlayersCount = 1;
    if (screen)
        screen->updateRoomID(room().CurrentRoomName());
}

// Sets up the match from the room just entered: the shared bot script and first player, then the
// players already there. The count starts at 1 for this player and grows as each opponent's join
// is completed.
void PlayFabRooms::onJoinedRoom() {
    GameManager& game = GameManager::Instance();
    RoomClient& client = room();
    const RoomProperties& properties = client.CurrentRoomProperties();
    if (std::optional<BotScript> script = roomBotScript(properties)) {
        game.botDiceValues = std::move(script->throws);
        game.botDelays = std::move(script->delays);
    }
    // Tested before any player is seated or counted, because a refused room is being left at once.
    if (refusedForStake())
        return;
    game.firstPlayerInGame = roomFirstPlayer(properties);
    game.currentPlayersCount = 1;
    if (screen)
        screen->setCancelButton();
    const std::vector<RoomPlayer>& players = client.Players();
    // Alone in the room, this client acts as owner and starts the countdown to bots; a room that
    // is full with this player is closed to others.
    if (players.size() == 1) {
        game.roomOwner = true;
        WaitForNewPlayer();
    } else if (static_cast<int>(players.size()) >= game.requiredPlayers) {
        closeRoom();
    }
    if (roomOwner)
        return;
    if (engine::Element* back = game.backButtonMatchPlayers.get())
        back->SetActive(false);
    for (const RoomPlayer& player : players) {
        if (player.ActorNumber == client.LocalActorNumber())
            continue;
        const int slot = GetFirstFreeSlot();
        // The id is written before the record is requested: it is what marks the slot as taken,
        // and the next turn of the loop would otherwise pick the same slot.
        game.opponentsIDs[slot] = player.NickName;
        requestOpponentRecord(slot, player.NickName, false);
    }
}

void PlayFabRooms::onPlayerEnteredRoom(const RoomPlayer& player) {
    GameManager& game = GameManager::Instance();
    // A person has come, so the countdown to bots stops. It starts afresh in onPlayerJoined, once
    // his record is read, if players are still needed.
    CancelInvoke(std::string(StartGameWithBotsCall));
    if (static_cast<int>(room().Players().size()) >= game.requiredPlayers)
        closeRoom();
    if (screen)
        screen->setPrivateStartEnabled(true);
    const int slot = GetFirstFreeSlot();
    game.opponentsIDs[slot] = player.NickName;
    requestOpponentRecord(slot, player.NickName, true);
}

// Slot and id travel with the request because several can be under way at once and answer in any
// order. `newcomer` only decides whether a failure is logged.
void PlayFabRooms::requestOpponentRecord(int slot, const std::string& id, bool newcomer) {
    app().service<BackendClient>().GetUserData(
        id, lifetime().guard([this, slot, id, newcomer](const UserData& data) {
            readOpponentRecord(data, slot, id, newcomer);
        }),
        [newcomer](const BackendError& error) {
            if (newcomer)
                engine::Debug::Log("Get user data error: " + error.message);
        });
}

// Checks the record before anything is shown. One without a login type, or an ordinary account
// without a name, ends here and the player is not reported as joined. A social account may lack
// the name and gets the fallback one in getOpponentData.
void PlayFabRooms::readOpponentRecord(const UserData& data, int slot, const std::string& id,
                                      bool newcomer) {
    const auto unreadable = [newcomer] {
        if (newcomer)
            engine::Debug::Log("ERROR");
    };
    const std::string* loggedType = entry(data, kLoggedTypeKey);
    if (!loggedType)
        return unreadable();
    if (*loggedType != kSocialLoggedType) {
        const std::string* name = entry(data, std::string(MyPlayerData::PlayerName));
        if (!name)
            return unreadable();
        GameManager::Instance().opponentsNames[slot] = *name;
    }
    const std::string* avatar = entry(data, std::string(MyPlayerData::AvatarIndexKey));
    // The social marker is compared as text before any parsing, since it stands for a downloaded
    // picture and not for a place in the table.
    const bool fbAvatar = avatar && *avatar == MyPlayerData::SocialAvatarIndex;
    int avatarIndex = 0;
    if (!fbAvatar) {
        // A record written by another client is not trusted: a bad index shows the first picture.
        const std::optional<std::int32_t> parsed = avatar ? parseInt32(*avatar) : std::nullopt;
        // The index must lie inside the table: with 20 pictures 0 to 19 pass, while 20, -1 or text
        // that is no number falls back to 0.
        if (parsed && *parsed >= 0 && *parsed < static_cast<int>(avatarTable().size()))
            avatarIndex = *parsed;
        else
            engine::Debug::LogWarning("The avatar of player " + id +
                                      " is not in the avatar table; the first picture is shown.");
    }
    getOpponentData(data, slot, fbAvatar, avatarIndex, id);
}

// Fills the slot's name and picture, then reports the join. Without a social picture or its
// address that happens at once; otherwise the table's first picture stands in until the download
// ends.
void PlayFabRooms::getOpponentData(const UserData& data, int index, bool fbAvatar, int avatarIndex,
                                   const std::string& id) {
    GameManager& game = GameManager::Instance();
    const std::string* name = entry(data, std::string(MyPlayerData::PlayerName));
    game.opponentsNames[index] = name ? *name : kFallbackOpponentName;
    const std::vector<Picture>& table = avatarTable();
    const std::size_t picture = fbAvatar ? 0 : static_cast<std::size_t>(avatarIndex);
    // Checked again because the table can be empty, in which case even index 0 has no picture and
    // a blank one is used.
    game.opponentsAvatars[index] = picture < table.size() ? table[picture] : Picture{};
    const std::string* url = entry(data, std::string(MyPlayerData::PlayerAvatarUrlKey));
    if (!fbAvatar || !url)
        return playerJoined(index, id);
    // He joins once his picture is in, or has failed to come (the table's first picture stays);
    // the download's time is bounded. A slot given to another player meanwhile keeps its own.
    downloadPicture(
        *url, lifetime(),
        [this, index, id](const Picture& downloaded) {
            // The download may end after the player has left and the slot has gone to someone
            // else, so the id is compared before the picture is stored.
            if (GameManager::Instance().opponentsIDs[index] == id)
                GameManager::Instance().opponentsAvatars[index] = downloaded;
            playerJoined(index, id);
        },
        [this, index, id] { playerJoined(index, id); });
}

// The single way in for people and bots alike. A matchmaking screen gets the join first; with
// none, it is counted directly.
void PlayFabRooms::playerJoined(int index, const std::string& id) {
    if (screen)
        screen->PlayerJoined(index, id);
    else
        onPlayerJoined(index, id);
}

// Counts the join and lets the master decide what follows. With four required, the count goes from
// 1 to 2 and 3, each restarting the wait, and at 4 the game starts. An id no longer in a slot
// starts nothing, as when its player left during the download.
void PlayFabRooms::onPlayerJoined(int, const std::string& id) {
    GameManager& game = GameManager::Instance();
    ++game.currentPlayersCount;
    if (!inSlots(id) || !room().IsMasterClient())
        return;
    if (game.currentPlayersCount < game.requiredPlayers)
        WaitForNewPlayer();
    else
        StartGame();
}

// Undoes a join: the cleared id frees the slot for GetFirstFreeSlot. An index outside the slots is
// ignored and leaves the count as it is.
void PlayFabRooms::onPlayerDisconnected(int index) {
    GameManager& game = GameManager::Instance();
    if (index < 0 || index >= static_cast<int>(game.opponentsIDs.size()))
        return;
    --game.currentPlayersCount;
    game.opponentsIDs[index].clear();
    game.opponentsNames[index].clear();
    game.opponentsAvatars[index] = Picture{};
}

// An empty id marks a free slot. The result is 0 both when the first slot is free and when none
// is.
int PlayFabRooms::GetFirstFreeSlot() const {
    const auto& ids = GameManager::Instance().opponentsIDs;
    const auto free =
        std::find_if(ids.begin(), ids.end(), [](const auto& id) { return id.empty(); });
    return free == ids.end() ? 0 : static_cast<int>(free - ids.begin());
}

// Starts or restarts the countdown to bots, so the full time runs again after each arrival. Only
// the master keeps it, and private rooms never do: they wait for people.
void PlayFabRooms::WaitForNewPlayer() {
    if (!room().IsMasterClient() || GameManager::Instance().type == MyGameType::Private)
        return;
    reschedule(StartGameWithBotsCall, StaticStrings::WaitTimeUntilStartWithBots,
               [this] { StartGameWithBots(); });
}

void PlayFabRooms::StartGameWithBots() {
    const bool master = room().IsMasterClient();
    engine::Debug::Log(std::string("Master client: ") + (master ? "yes" : "no"));
    if (!master) {
        engine::Debug::Log("Not Master client");
        return;
    }
    // The players are counted again, since the room may have filled while the call was pending.
    if (static_cast<int>(room().Players().size()) < GameManager::Instance().requiredPlayers)
        LoadBots();
}

// The room is closed first so that nobody enters a seat meant for a bot. The master waits 3 s
// before adding bots; the others get here through his StartWithBots event and add theirs at once.
void PlayFabRooms::LoadBots() {
    closeRoom();
    if (room().IsMasterClient())
        reschedule(AddBotsCall, kStartDelay, [this] { AddBots(); });
    else
        AddBots();
}

void PlayFabRooms::AddBots() {
    const GameManager& game = GameManager::Instance();
    if (static_cast<int>(room().Players().size()) >= game.requiredPlayers)
        return;
    // Only the master announces the bots; a client that got here through that event must not send
    // it on.
    if (room().IsMasterClient())
        room().RaiseEvent(code(EnumPhoton::StartWithBots), RoomContent{});
    // One seat belongs to the local player, so four required players leave three slots to look at,
    // and never more than the lists hold.
    const int slots =
        std::min(game.requiredPlayers - 1, static_cast<int>(game.opponentsIDs.size()));
    for (int slot = 0; slot < slots; ++slot)
        if (game.opponentsIDs[static_cast<std::size_t>(slot)].empty())
            reschedule(addBotCall(slot), slot + app().random().rangeReal(0, kBotArrivalSpread),
                       [this, slot] { addBot(slot); });
}

void PlayFabRooms::addBot(int slot) {
    GameManager& game = GameManager::Instance();
    BotIdentity bot = drawBot(slot, app().random(), avatarTable());
    const auto at = static_cast<std::size_t>(slot);
    game.opponentsAvatars[at] = std::move(bot.picture);
    game.opponentsIDs[at] = bot.id;
    game.opponentsNames[at] = std::move(bot.name);
    // Bots join by the same path as people, so the last one brings the count to the required
    // number and makes the master start the game.
    playerJoined(slot, bot.id);
}

void PlayFabRooms::StartGame() {
    closeRoom();
    engine::Debug::Log("Start Game");
    // Without this the countdown could still add bots during the 3 s before the scene starts.
    CancelInvoke(std::string(StartGameWithBotsCall));
    reschedule(StartGameSceneCall, kStartDelay, [this] { startGameScene(); });
}

void PlayFabRooms::startGameScene() {
    const GameManager& game = GameManager::Instance();
    const bool isPrivate = game.type == MyGameType::Private;
    // Counted again because a player may have left during the delay; the match then goes back to
    // waiting. A private game starts with whoever is there.
    if (game.currentPlayersCount >= game.requiredPlayers || isPrivate) {
        LoadGameScene();
        room().RaiseEvent(code(isPrivate ? EnumPhoton::BeginPrivateGame : EnumPhoton::StartGame),
                          RoomContent{});
    } else {
        WaitForNewPlayer();
    }
}

// The agreed stake is kept until the join is answered: refusedForStake takes it on success, and
// onJoinRoomFailed drops it on failure.
void PlayFabRooms::JoinRoomForStake(const std::string& code, int stake) {
    agreedStake_ = stake;
    room().JoinRoom(code);
}

bool PlayFabRooms::refusedForStake() {
    // Taken out as it is read, so it applies to this join only and a later room is not measured
    // against it.
    const std::optional<int> agreed = std::exchange(agreedStake_, std::nullopt);
    if (!agreed)
        return false;
    const RoomProperties& properties = room().CurrentRoomProperties();
    const auto stake = properties.find(kPrivateCoinsProperty);
    const auto* value =
        stake == properties.end() ? nullptr : std::get_if<std::int32_t>(&stake->second);
    // A missing stake, or one stored as another type, is refused like a different one: agreeing to
    // 500 and finding 1000, or nothing, leaves the room.
    if (value && *value == *agreed)
        return false;
    engine::Debug::LogWarning("The private room " + room().CurrentRoomName() +
                              " asks for another stake than the one offered; it was left.");
    leaveRoom();
    if (screen)
        screen->ShowJoinFailed("The room asks for another stake than the one you were offered.");
    return true;
}

void PlayFabRooms::closeRoom() {
    room().SetRoomOpen(false);
    room().SetRoomVisible(false);
}

// Marks the opponent as gone for the match even when no matchmaking screen is open. With one, a
// private game can be started only while more than one player remains, and the slot is found by
// the nickname, which holds the player's id.
void PlayFabRooms::onPlayerLeftRoom(const RoomPlayer& player) {
    GameManager& game = GameManager::Instance();
    game.opponentDisconnected = true;
    game.invitationID.clear();
    if (!screen)
        return;
    screen->setPrivateStartEnabled(room().Players().size() > 1);
    const auto& ids = game.opponentsIDs;
    const auto found = std::find(ids.begin(), ids.end(), player.NickName);
    if (found != ids.end())
        screen->PlayerDisconnected(static_cast<int>(found - ids.begin()));
}

// Cancels every delayed step of the match before leaving, so no bot or scene start fires for a
// room that is gone. It can be called outside a room, where only the cancelling takes effect.
void PlayFabRooms::leaveRoom() {
    CancelInvoke(std::string(StartGameWithBotsCall));
    CancelInvoke(std::string(AddBotsCall));
    CancelInvoke(std::string(StartGameSceneCall));
    for (int slot = 0; slot < static_cast<int>(GameManager::Instance().opponentsIDs.size()); ++slot)
        CancelInvoke(addBotCall(slot));
    if (room().InRoom())
        room().LeaveRoom();
}

void PlayFabRooms::onLeftRoom() {
    GameManager& game = GameManager::Instance();
    roomOwner = game.roomOwner = false;
    leavingRoom_ = false;
    game.resetAllData();
}

// While the matchmaking screen is open, a private room ends with its creator. In other rooms the
// client that becomes master takes over the countdown to bots, which only a master runs.
void PlayFabRooms::onMasterClientSwitched(const RoomPlayer& newMaster) {
    if (screen && GameManager::Instance().type == MyGameType::Private) {
        if (leavingRoom_)
            return;
        // Set until onLeftRoom clears it, so a further change of master during the leaving does
        // not show the message twice.
        leavingRoom_ = true;
        leaveRoom();
        screen->ShowJoinFailed("The private room was closed: its creator has left.");
    } else if (newMaster.NickName == PlayFabId) {
        WaitForNewPlayer();
    }
}

void PlayFabRooms::onJoinRoomFailed(const RoomError& error) {
    agreedStake_.reset();
    if (refusedOffline(error))
        return;
    const MyGameType type = GameManager::Instance().type;
    engine::Debug::Log("Join room failed: " + error.message + " (game type " +
                       std::to_string(static_cast<int>(type)) + ")");
    // A public join that fails falls back to a random room; a private one has no substitute, so
    // the player is told.
    if (type != MyGameType::Private)
        JoinRoomAndStartGame();
    else if (screen)
        screen->ShowJoinFailed(error.message);
}

void PlayFabRooms::onRoomListUpdate(const std::vector<RoomInfo>& rooms) {
    std::vector<RoomInfo>& listed = GameManager::Instance().rooms;
    listed.clear();
    std::copy_if(rooms.begin(), rooms.end(), std::back_inserter(listed),
                 [](const RoomInfo& info) { return info.playerCount > 0; });
}

// A StartWithBots event is ignored when it is this client's own, because the master has already
// scheduled his bots. Both start events lead to LoadGameScene, which ignores a repeat.
void PlayFabRooms::OnEvent(std::uint8_t eventCode, const RoomContent&, int senderActor) {
    GameManager& game = GameManager::Instance();
    if (eventCode == code(EnumPhoton::StartWithBots)) {
        if (senderActor != room().LocalActorNumber())
            LoadBots();
    } else if (eventCode == code(EnumPhoton::ReadyToPlay))
        ++game.readyPlayersCount;
    else if (eventCode == code(EnumPhoton::StartGame) ||
             eventCode == code(EnumPhoton::BeginPrivateGame))
        LoadGameScene();
}

void PlayFabRooms::LoadGameScene() {
    GameManager& game = GameManager::Instance();
    game.GameScene = "GameScene";
    if (game.gameSceneStarted)
        return;
    game.gameSceneStarted = true;
    // What the room says while the scene loads is for the match: kept until it subscribes.
    app().single<RoomEventStream>().keepForLaterSubscribers();
    app().LoadScene(game.GameScene);
}

// Handles a lost connection in order: the flags are cleared so waiting routines hold, the count
// rises so old requests lapse, the room's delayed calls are cancelled, and a new connection is
// scheduled.
void PlayFabRooms::roomDisconnected(const std::string& reason) {
    // Switching user closes the connection as it removes this manager.
    if (owner().element().destroyRequested()) {
        engine::Debug::Log("Disconnected from the room service: " + reason);
        return;
    }
    const bool firstFailure = roomRetry_.fresh();
    const double delay = roomRetry_.next();
    engine::Debug::Log("Disconnected from the room service: " + reason + " Connecting again in " +
                       std::to_string(static_cast<int>(delay)) + " s.");
    isInMaster = isInLobby = false;
    ++roomConnectionsLost_;
    // The room went with the connection: nothing pending for it may run.
    leaveRoom();
    GameManager& game = GameManager::Instance();
    roomOwner = game.roomOwner = false;
    // A match under way keeps its seats until its own end resets them.
    if (!game.gameSceneStarted)
        game.resetAllData();
    if (screen)
        screen->closeScreen();
    // Once per run of failures: a player who dismissed the window is not shown it at each retry.
    if (firstFailure)
        showConnectionLost();
    reschedule(ReconnectRoomCall, delay, [this] { reconnectRoom(); });
}

void PlayFabRooms::reconnectRoom() {
    // In the background a new connection would only run out again: it is made on the return.
    if (app().isPaused()) {
        reconnectOnResume_ = true;
        return;
    }
    // The connection may have come back by another way in the meantime. If not, the token from the
    // sign-in is used again.
    if (!room().IsConnected())
        room().Connect(roomLogin(PlayFabId, authToken));
}

void PlayFabRooms::onApplicationPause(bool paused) {
    // The flag is cleared as it is read, so one return to the foreground makes at most one
    // attempt, and only if one was put off.
    if (!paused && std::exchange(reconnectOnResume_, false))
        reconnectRoom();
}

// Returns true when the refusal came from a missing connection and has been dealt with here, so
// callers stop; for other errors it does nothing and the caller handles them.
bool PlayFabRooms::refusedOffline(const RoomError& error) {
    if (error.code != RoomErrorCode::NotConnected)
        return false;
    engine::Debug::Log("Room request refused: " + error.message);
    leaveRoom();
    if (screen)
        screen->closeScreen();
    showConnectionLost();
    return true;
}

void PlayFabRooms::showConnectionLost() {
    const engine::Element* holder = app().find(ConnectionLostWindow::ElementName);
    if (ConnectionLostWindow* window = holder ? holder->get<ConnectionLostWindow>() : nullptr)
        window->showDialog();
    else
        engine::Debug::LogWarning("The game server cannot be reached, and there is no window to "
                                  "say so.");
}
