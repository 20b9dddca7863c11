/*
 * Gives a seat's panel its final look, either left or placed. Both ends clear Active, so whichever
 * comes first makes a later departure do nothing.
 */
#include "match/player_avatar_controller.h"

#include "engine/app.h"

#include <string>

namespace {
constexpr float kLeftScale = 0.8f;
}

void PlayerAvatarController::PlayerLeftRoom() {
    if (finished || !Active)
        return;
    if (PlayerLeftRoomAudio)
        PlayerLeftRoomAudio->Play();
    Active = false;
    if (Name)
        Name->setText("");
    if (MainObject) {
        engine::Vec3 scale = MainObject->scale();
        // Only x and y shrink; z keeps the scene's value.
        scale.x = kLeftScale;
        scale.y = kLeftScale;
        MainObject->setScale(scale);
    }
    if (leftRoomObject)
        leftRoomObject->SetActive(true);
}

void PlayerAvatarController::setPositionSprite(int index) {
    if (!Position)
        return;
    // Places count from 1 and pictures from 0: with four pictures, place 4 shows element 3, and
    // place 5 logs the warning and hides the badge. Testing for less than 1 first keeps a negative
    // index from wrapping in the cast.
    if (index < 1 || static_cast<std::size_t>(index) > PositionSprites.size()) {
        app().log().warning("No place badge for place " + std::to_string(index) + " on \"" +
                            element().path() + "\": PositionSprites holds " +
                            std::to_string(PositionSprites.size()) +
                            " pictures; add one per place.");
        Position->SetActive(false);
        return;
    }
    Position->setPicture(PositionSprites[static_cast<std::size_t>(index) - 1]);
    Position->SetActive(true);
}

// The name stays: a placed seat is still someone's, and the badge says where he finished.
void PlayerAvatarController::placed(int place) {
    Active = false;
    finished = true;
    if (Crown && place == 1)
        Crown->SetActive(true);
    // A place without a picture still counts as placed, since the flags are already set.
    setPositionSprite(place);
}
