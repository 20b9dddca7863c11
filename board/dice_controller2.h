#pragma once

#include "engine/behaviour.h"
#include "engine/lifetime.h"

class GameDiceController;

// On the dice's animation element, next to its Animator: tells the dice when the roll
// animation has ended.
class DiceController2 : public engine::Behaviour {
  public:
    engine::Ref<GameDiceController> mainDice;

    void FinishAnim();

  protected:
    // Listens to the Animator of the same element, which must be added first.
    void Awake() override;
};
