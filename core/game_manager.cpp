/*
 * Finds the current App's one GameManager and puts its room and match fields back to their
 * starting values.
 */
#include "core/game_manager.h"

#include "engine/app.h"

GameManager& GameManager::Instance() {
    return engine::App::current().single<GameManager>();
}

void GameManager::resetAllData() {
    botCount = 0;
    gameSceneStarted = false;
    // One, not zero, as in a new GameManager.
    readyPlayersCount = 1;
    opponentsIDs = freeOpponentSlots<std::string>();
    opponentsAvatars = freeOpponentSlots<Picture>();
    opponentsNames = freeOpponentSlots<std::string>();
    currentPlayersCount = 0;
    readyToAnimateCoins = false;
    opponentDisconnected = false;
    offlineMode = false;
}
