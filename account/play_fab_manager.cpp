#include "account/play_fab_manager.h"

#include "account/facebook_manager.h"

#include "core/game_manager.h"
#include "core/player_data.h"
#include "online/event_codes.h"
#include "online/room_event_stream.h"

#include "engine/app.h"
#include "engine/element.h"
#include "engine/log.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

MyPlayerData& ownRecord() {
    return *GameManager::Instance().myPlayerData;
}

} // namespace

void PlayFabManager::Awake() {
    app().DontDestroyOnLoad(element());
    GameManager::Instance().playfabManager = this;
    app().single<RoomEventStream>().subscribe(
        lifetime(), [this](std::uint8_t code, const RoomContent& content, int sender) {
            OnEvent(code, content, sender);
        });
    if (RoomClient* client = app().findService<RoomClient>())
        attachRoomCallbacks(*client);
    // On creation: the remembered sign-in may start before this object's first frame.
    if (engine::Element* holder = app().find("FacebookManager"))
        fbManager = holder->get<FacebookManager>();
}

void PlayFabManager::destroy() {
    element().Destroy();
}

void PlayFabManager::OnEvent(std::uint8_t eventCode, const RoomContent&, int senderActor) {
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

void PlayFabManager::LoadGameScene() {
    GameManager& game = GameManager::Instance();
    game.GameScene = "GameScene";
    if (game.gameSceneStarted)
        return;
    game.gameSceneStarted = true;
    // What the room says while the scene loads is for the match: kept until it subscribes.
    app().single<RoomEventStream>().keepForLaterSubscribers();
    app().LoadScene(game.GameScene);
}

void PlayFabManager::getPlayerDataRequest() {
    app().service<BackendClient>().GetUserData(
        PlayFabId, lifetime().guard([this](const UserData& loaded) {
            GameManager::Instance().myPlayerData = std::make_shared<MyPlayerData>(loaded, true);
            StartCoroutine(loadSceneMenu());
        }),
        lifetime().guard([](const BackendError& error) {
            engine::Debug::Log("Data updated error " + error.message);
        }));
}

engine::Routine PlayFabManager::loadSceneMenu() {
    do
        co_await engine::WaitSeconds(0.1);
    while (!(isInMaster && isInLobby));
    app().LoadScene("MenuScene");
}

void PlayFabManager::addCoinsRequest(int count) {
    using Limits = std::numeric_limits<std::int32_t>;
    const std::int64_t sum = std::int64_t{ownRecord().GetCoins()} + count;
    const std::int64_t kept = std::clamp<std::int64_t>(sum, Limits::min(), Limits::max());
    if (kept != sum)
        engine::Debug::LogWarning("The coin balance would be " + std::to_string(sum) +
                                  ", beyond what a balance can hold; " + std::to_string(kept) +
                                  " was written instead.");
    ownRecord().UpdateUserData({{std::string(MyPlayerData::CoinsKey), std::to_string(kept)}});
}

void PlayFabManager::updateBoughtChats(int index) {
    recordBoughtPack(MyPlayerData::ChatsKey, ownRecord().GetChats(), index);
}

void PlayFabManager::UpdateBoughtEmojis(int index) {
    recordBoughtPack(MyPlayerData::EmojiKey, ownRecord().GetEmoji(), index);
}

void PlayFabManager::recordBoughtPack(std::string_view key, const std::string& list, int index) {
    // An entry is never removed, so a pack that cannot exist must not be written.
    if (index < 0) {
        engine::Debug::LogError("Pack " + std::to_string(index) + " for \"" + std::string(key) +
                                "\" does not exist; the purchase was not recorded.");
        return;
    }
    ownRecord().UpdateUserData({{std::string(key), list + packListEntry(index)}});
}

void PlayFabManager::setInitNewAccountData(bool fb) {
    const UserDataEntries seed = MyPlayerData::InitialUserData(fb);
    ownRecord().UpdateUserData(UserDataUpdate(seed.begin(), seed.end()));
}

void PlayFabManager::CheckIfFirstTitleLogin(const std::string& id, bool fb) {
    app().service<BackendClient>().GetUserData(
        id, lifetime().guard([this, fb](const UserData& stored) {
            if (!stored.contains(std::string(MyPlayerData::TitleFirstLoginKey)))
                setInitNewAccountData(fb);
        }),
        // The account stays unseeded until a later sign-in checks again.
        [](const BackendError&) {});
}
