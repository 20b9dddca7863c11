#pragma once

#include "engine/element.h"

#include <string>

class GameDiceController;
class LudoGameController;

// The roll animation's length when the scene gives none.
constexpr double kDiceRollSeconds = 0.6;

// Builds one dice under `parent`: its element carries the sound, the button (a press throws
// the dice) and the dice controller; below it the face, the roll animation (Animator with the
// roll state, and the DiceController2 that ends the roll), the arrow and the shade. The dice
// starts shaded, its animation and arrow hidden.
GameDiceController& buildDice(engine::Element& parent, std::string name, bool isMyDice,
                              LudoGameController& controller,
                              double rollSeconds = kDiceRollSeconds);
