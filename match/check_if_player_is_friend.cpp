/*
 * Hands the menu and its add-friend button to GameManager, then looks for reasons to take the
 * button away: no other human at the start, one who is a friend already, his being added during
 * the match, or the last other human leaving. Each reason ends in the same static hide, which
 * finds both elements through GameManager. Nothing here shows the button again.
 */
#include "match/check_if_player_is_friend.h"

#include "core/game_manager.h"
#include "match/game_gui_controller.h"
#include "online/room_event_stream.h"
#include "platform/backend_client.h"

#include "engine/app.h"
#include "engine/log.h"

#include <algorithm>

// Start may hide the button at once, and hideAddFriend reads these two references, so they have to
// be set first.
void CheckIfPlayerIsFriend::Awake() {
    GameManager& game = GameManager::Instance();
    game.smallMenu = mainObject;
    game.friendButtonMenu = AddFriendButton;
}

void CheckIfPlayerIsFriend::Start() {
    GameGUIController* controller = match.get();
    const std::optional<std::string> candidate =
        controller != nullptr ? controller->firstOtherHuman() : std::nullopt;
    // A missing controller counts as no other human; past this return the pointer is known to be
    // set.
    if (!candidate)
        return hideAddFriend();
    // Added from the player card or from the menu: the menu offers him no more. Nor does it
    // once no other human is left in the room.
    controller->onFriendAdded.AddListener(lifetime().guard([this](const std::string& id) {
        // Looked up anew, since the first other human may have changed since Start; adding someone
        // else leaves the button.
        const GameGUIController* current = match.get();
        if (current != nullptr && current->firstOtherHuman() == id)
            hideAddFriend();
    }));
    app().single<RoomEventStream>().subscribeLeft(lifetime(), [this](const RoomPlayer&) {
        const GameGUIController* current = match.get();
        if (current == nullptr || !current->firstOtherHuman())
            hideAddFriend();
    });
    checkFriends(*candidate);
}

void CheckIfPlayerIsFriend::checkFriends(const std::string& candidate) {
    app().service<BackendClient>().GetFriendsList(
        lifetime().guard([this, candidate](const std::vector<FriendInfo>& friends) {
            const bool known = std::any_of(friends.begin(), friends.end(), [&](const auto& f) {
                return f.FriendPlayFabId == candidate;
            });
            if (!known)
                return;
            app().log().info("Already friends");
            hideAddFriend();
        }),
        lifetime().guard([this](const BackendError& error) {
            // After a failed read the button stays on offer, as for a player who is not in the
            // list.
            app().log().error("Could not read the friends list to offer add friend in the menu: " +
                              error.message);
        }));
}

void CheckIfPlayerIsFriend::hideAddFriend() {
    GameManager& game = GameManager::Instance();
    if (engine::Element* button = game.friendButtonMenu.get())
        button->SetActive(false);
    if (engine::Element* menu = game.smallMenu.get())
        menu->setSize({menu->size().x, kHeightWithoutAddFriend});
}
