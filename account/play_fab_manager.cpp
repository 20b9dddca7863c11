/*
 * Starts the backend controller and leads its start-up. The room token's arrival connects to the
 * room service, requests the own record and connects to chat; the loaded record then starts the
 * wait for the lobby that ends in the menu. Room events, pauses and frame ticks are passed on to
 * the parts.
 */
#include "account/play_fab_manager.h"

#include "account/facebook_manager.h"

#include "core/game_manager.h"
#include "online/room_event_stream.h"

#include "engine/app.h"
#include "engine/element.h"

#include <cstdint>

void PlayFabManager::Awake() {
    app().DontDestroyOnLoad(element());
    GameManager::Instance().playfabManager = this;
    app().single<RoomEventStream>().subscribe(
        lifetime(), [this](std::uint8_t code, const RoomContent& content, int sender) {
            rooms.OnEvent(code, content, sender);
        });
    if (RoomClient* client = app().findService<RoomClient>())
        rooms.attachRoomCallbacks(*client);
    // On creation: the remembered sign-in may start before this object's first frame.
    if (engine::Element* holder = app().find("FacebookManager"))
        signIn.fbManager = holder->get<FacebookManager>();
}

void PlayFabManager::Update() {
    chat.service();
}

void PlayFabManager::OnApplicationPause(bool paused) {
    rooms.onApplicationPause(paused);
}

void PlayFabManager::destroy() {
    element().Destroy();
}

void PlayFabManager::getPlayerDataRequest() {
    playerData.getPlayerDataRequest(PlayFabId, [this] { StartCoroutine(loadSceneMenu()); });
}

engine::Routine PlayFabManager::loadSceneMenu() {
    // The wait comes before the test, so the menu opens 0.1 s after the record at the earliest. A
    // lost connection clears both flags, and the loop then waits for the next lobby.
    do
        co_await engine::WaitSeconds(0.1);
    while (!(rooms.isInMaster && rooms.isInLobby));
    app().LoadScene("MenuScene");
}

void PlayFabManager::GetPhotonToken() {
    rooms.GetPhotonToken(
        [this](const std::string& token) { OnPhotonAuthenticationSuccess(token); });
}

void PlayFabManager::OnPhotonAuthenticationSuccess(const std::string& token) {
    rooms.connect(token);
    authToken = token;
    getPlayerDataRequest();
    chat.connectToChat();
}
