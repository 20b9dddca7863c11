/*
 * Fills the player's seat from the shared GameManager; with no picture chosen the one on screen
 * stays, and the avatar screen is reset either way.
 */
#include "ui/set_my_data.h"

#include "core/game_manager.h"
#include "core/screen_refs.h"
#include "ui/control_avatars.h"

void SetMyData::MatchPlayer() {
    const GameManager& game = GameManager::Instance();
    if (!game.avatarMy.empty())
        screen_refs::setPicture(avatar, game.avatarMy);
    if (ControlAvatars* screen = controlAvatars.get())
        screen->reset();
}

void SetMyData::setBackButton(bool active) {
    screen_refs::setShown(backButton, active);
}
