/*
 * Works on the shared GameManager, looked up anew at each call. coinsCoverStake only compares and
 * takes no coins, so a caller must itself stop when it returns false.
 */
#include "ui/table_entry.h"

#include "account/facebook_manager.h"
#include "core/game_manager.h"

#include "engine/element.h"
#include "engine/log.h"

bool coinsCoverStake(int stake) {
    GameManager& game = GameManager::Instance();
    // A balance equal to the stake is enough: 500 coins cover a stake of 500.
    if (game.myPlayerData->GetCoins() >= stake)
        return true;
    if (engine::Element* dialog = game.dialog.get())
        dialog->SetActive(true);
    return false;
}

void startRandomMatchmaking() {
    if (FacebookManager* manager = GameManager::Instance().facebookManager.get())
        manager->startRandomGame();
    else
        engine::Debug::LogError("Matchmaking cannot start: the game is not signed in. Sign in "
                                "again from the start screen.");
}
