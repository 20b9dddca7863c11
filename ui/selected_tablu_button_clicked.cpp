/*
 * Turns a button click into the start of a match with a fixed seat count and stake. The click
 * writes its choice into the shared GameManager, stops when the coins do not cover the stake, and
 * then either starts random matchmaking or, offline, loads the game scene directly.
 */
#include "ui/selected_tablu_button_clicked.h"

#include "account/play_fab_manager.h"
#include "core/game_manager.h"
#include "ui/init_menu_script.h"
#include "ui/table_entry.h"

#include "engine/element.h"
#include "engine/log.h"
#include "engine/widgets.h"

#include <string>

void SelectedTabluButtonClicked::Awake() {
    if (auto* button = element().get<engine::Button>()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { startGame(); });
    }
    engine::Debug::Log("start");
}

void SelectedTabluButtonClicked::startGame() {
    GameManager& game = GameManager::Instance();
    game.GameScene = "GameScene";
    game.requiredPlayers = tableNumber;
    engine::Debug::Log("Fee: " + std::to_string(fee) +
                       "  Coins: " + std::to_string(game.myPlayerData->GetCoins()));
    // On a refusal the scene name and seat count are already stored, but payoutCoins and
    // tableNumber keep their earlier values.
    if (!coinsCoverStake(fee))
        return;
    game.payoutCoins = fee;
    if (!game.offlineMode) {
        // Stored before the call because startRandomMatchmaking takes no arguments.
        game.tableNumber = tableNumber;
        startRandomMatchmaking();
        // The menu waits behind the matchmaking screen for a cancelled wait.
        if (InitMenuScript* menu = game.initMenuScript.get())
            menu->backToMenuFromTableSelect();
        return;
    }
    if (PlayFabManager* manager = game.playfabManager.get())
        manager->LoadGameScene();
    else
        engine::Debug::LogError("The match cannot start: the game is not signed in. Sign in "
                                "again from the start screen.");
}
