#pragma once

#include "engine/element.h"

// The match scene ("GameScene"): the board, the four corner slots with their avatar panels,
// clocks and dice, the board and match controllers, the prizes, the exit and info buttons and
// the results window, wired to each other. Registered with App::registerScene.
void buildGameScene(engine::Element& root);
