#include "account/facebook_manager.h"

#include "account/matchmaking_screen.h"
#include "account/play_fab_manager.h"

#include "core/game_manager.h"

#include "engine/app.h"
#include "engine/element.h"
#include "engine/log.h"

void FacebookManager::Awake() {
    app().DontDestroyOnLoad(element());
    GameManager::Instance().facebookManager = this;
}

void FacebookManager::startRandomGame() {
    GameManager& game = GameManager::Instance();
    if (engine::Element* panelElement = game.matchPlayerObject.get())
        if (auto* panel = panelElement->get<MatchPlayerPanel>()) {
            panel->MatchPlayer();
            panel->setBackButton(true);
        }
    if (PlayFabManager* manager = game.playfabManager.get())
        manager->JoinRoomAndStartGame();
    else
        engine::Debug::LogError("Matchmaking cannot start: the game is not signed in.");
}
