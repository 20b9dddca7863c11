/*
 * Shows an invitation to a private room and, once it is accepted, joins that room. Showing it
 * stores the room and the stake; accepting puts them in the place of the player's table choice,
 * which is kept in before_, and joins at once or after the current room has been left. If the
 * player cannot pay the stake, the old choice is put back.
 */
#include "social/photon_chat_listener.h"

#include "account/matchmaking_screen.h"
#include "account/play_fab_manager.h"
#include "core/game_manager.h"
#include "core/parse_int.h"
#include "core/screen_refs.h"
#include "core/static_strings.h"
#include "platform/room_client.h"

#include "engine/app.h"
#include "engine/log.h"
#include "engine/settings.h"

using screen_refs::setShown;

void PhotonChatListener::Awake() {
    GameManager::Instance().invitationDialog = element();
}

void PhotonChatListener::showInvitationDialog(int, const std::string& name, const std::string& id,
                                              const std::string& room, int) {
    // Any value but 0 turns invitations off; returning here leaves the invitation shown before
    // untouched.
    if (app().settings().GetInt(StaticStrings::PrivateRoomKey, 0) != 0) {
        engine::Debug::Log("Invitations OFF");
        return;
    }
    leftRoom = false;
    Joined = false;
    // The stake arrives as text in `id`; text that gives no number counts as 0.
    offeredStake = parseInt32(id).value_or(0);
    screen_refs::setText(payoutCoinsText, std::to_string(offeredStake));
    setShown(rejectButton, true);
    setShown(acceptButton, true);
    setShown(okButton, false);
    roomName = room;
    screen_refs::setText(text, name + " invite you to private room.");
    setShown(dialogWindow, true);
}

void PhotonChatListener::hideDialog(const std::string& a) {
    setShown(dialogWindow, false);
    if (a != "accepted")
        return;
    GameManager& game = GameManager::Instance();
    // Saved before the next three lines overwrite these fields, since JoinRoom may have to restore
    // them.
    before_ = {static_cast<int>(game.type), game.JoinedByID, game.payoutCoins};
    game.type = MyGameType::Private;
    game.JoinedByID = true;
    game.payoutCoins = offeredStake;
    RoomClient* room = app().findService<RoomClient>();
    PlayFabManager* manager = game.playfabManager.get();
    if (room && manager && room->InRoom()) {
        leftRoom = true;
        // The wait in the room left (and its computer players) ends with it.
        manager->leaveRoom();
        // The join has to wait until the room is really left. Joined lets only the first call
        // through, so the room is not joined twice for one invitation.
        manager->rooms.whenBackInMaster(lifetime().guard([this] {
            if (Joined)
                return;
            Joined = true;
            JoinRoom("accepted");
        }));
        return;
    }
    JoinRoom(a);
}

void PhotonChatListener::JoinRoom(const std::string& a) {
    if (a != "accepted")
        return;
    engine::Debug::Log("Trying to join room: " + roomName);
    GameManager& game = GameManager::Instance();
    // Having exactly the stake is enough: 500 coins can join for 500, 499 cannot. After a deferred
    // join the old room is already gone by now, hence the closing of the matchmaking screen below.
    if (game.myPlayerData->GetCoins() < game.payoutCoins) {
        setShown(game.dialog, true);
        // The table choice stays what the player had chosen before the invitation.
        game.type = static_cast<MyGameType>(before_.type);
        game.JoinedByID = before_.joinedById;
        game.payoutCoins = before_.payoutCoins;
        // The wait left for this invitation is over: no room holds the player now.
        if (PlayFabManager* manager = game.playfabManager.get(); leftRoom && manager)
            if (MatchmakingScreen* screen = manager->rooms.screen)
                screen->closeScreen();
        return;
    }
    if (PlayFabManager* manager = game.playfabManager.get())
        manager->rooms.JoinRoomForStake(roomName, game.payoutCoins);
    engine::Debug::Log("Joined by id!");
    if (engine::Element* panelElement = game.matchPlayerObject.get())
        if (auto* panel = panelElement->get<MatchPlayerPanel>())
            panel->MatchPlayer();
}
