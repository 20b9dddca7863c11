/*
 * Binds the three scene names to their builder functions, so the app can build a scene by name.
 */
#include "scenes/game_scenes.h"

#include "scenes/game_scene.h"
#include "scenes/login_scene.h"
#include "scenes/menu_scene.h"

#include <string>

void registerGameScenes(engine::App& app) {
    app.registerScene(std::string(kLoginScene), buildLoginScene);
    app.registerScene(std::string(kMenuScene), buildMenuScene);
    app.registerScene(std::string(kGameScene), buildGameScene);
}
