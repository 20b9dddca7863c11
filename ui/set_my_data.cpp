#include "ui/set_my_data.h"

#include "core/game_manager.h"
#include "ui/control_avatars.h"
#include "ui/screen_parts.h"

void SetMyData::MatchPlayer() {
    const GameManager& game = GameManager::Instance();
    if (!game.avatarMy.empty())
        screen_parts::setPicture(avatar, game.avatarMy);
    if (ControlAvatars* screen = controlAvatars.get())
        screen->reset();
}

void SetMyData::setBackButton(bool active) {
    screen_parts::setShown(backButton, active);
}
