#pragma once

#include "engine/element.h"

// The menu scene ("MenuScene"): the main menu, the table screen, the table configuration
// screen, the join-by-code dialog, the matchmaking screen and the menu's small windows, wired
// to their controllers. Registered with App::registerScene.
void buildMenuScene(engine::Element& root);
