/*
 * Handles friend requests during a match, one delayed press at a time. On each Update it first
 * answers what is already on screen, a request, a result window or an open player card, and only
 * then opens the card of another opponent. asked_ remembers whose avatar was chosen and lasts as
 * long as the match controller stays the same.
 */
#include "autoplay/friend_autoplay.h"

#include "autoplay/presses.h"

#include "match/game_gui_controller.h"
#include "match/player_info_controller.h"

#include "engine/app.h"
#include "engine/element.h"
#include "engine/widgets.h"

#include <algorithm>

namespace autoplay {

GameGUIController* FriendAutoplay::match() {
    engine::Element* found = app().activeScene() == "GameScene"
                                 ? app().sceneRoot().findDeep("GameGUIController")
                                 : nullptr;
    GameGUIController* controller = found ? found->get<GameGUIController>() : nullptr;
    // A different controller, or none, means the match has changed, so the same opponents may be
    // asked again in the next one.
    if (controller != match_.get()) {
        match_ = controller;
        asked_.clear();
    }
    return controller;
}

void FriendAutoplay::after(std::function<void()> act) {
    pending_ = true;
    Invoke(kStepCall, app().random().rangeReal(kReactMin, kReactMax), [this, act] {
        pending_ = false;
        act();
    });
}

void FriendAutoplay::Update() {
    // Looked up before the pending_ test, so that a change of match is noticed even while a step
    // is waiting.
    GameGUIController* controller = match();
    if (pending_ || controller == nullptr || !controller->AllPlayersReady)
        return;
    if (acceptRequests && usable("FriendRequestDialog", "AcceptButton"))
        return after([] { press("FriendRequestDialog", "AcceptButton"); });
    if (usable("AddedFriendWindow", "OkButton"))
        return after([] { press("AddedFriendWindow", "OkButton"); });
    // Requests are still accepted and result windows closed after the finish window appears; only
    // new requests stop there.
    if (!addFriends || controller->FinishWindowActive)
        return;
    if (usable("PlayerInfoWindow", "AddFriendButton"))
        return after([] { press("PlayerInfoWindow", "AddFriendButton"); });
    askNextOpponent(*controller);
}

void FriendAutoplay::askNextOpponent(GameGUIController& controller) {
    for (int seat = 0; seat < static_cast<int>(controller.playerObjects.size()); ++seat) {
        const PlayerObject& record = *controller.playerObjects[static_cast<std::size_t>(seat)];
        if (record.isBot || record.id == controller.myId ||
            std::find(asked_.begin(), asked_.end(), record.id) != asked_.end())
            continue;
        // Avatars are stored by slot, not by seat, so the seat index has to be converted first.
        const auto& avatar =
            controller.PlayersAvatarsButton[static_cast<std::size_t>(controller.slotOf(seat))];
        engine::Button* button = avatar ? avatar->get<engine::Button>() : nullptr;
        // A seat skipped here is not put in asked_, so it is tried again on a later Update.
        if (button == nullptr || !button->canBeClicked())
            continue;
        asked_.push_back(record.id);
        return after([avatar] {
            if (engine::Button* still = avatar ? avatar->get<engine::Button>() : nullptr)
                if (still->canBeClicked())
                    still->Click();
        });
    }
}

} // namespace autoplay
