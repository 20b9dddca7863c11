/*
 * Carries the end of the roll animation to the dice: Awake subscribes to the Animator on its own
 * element, and FinishAnim then has mainDice show the thrown value.
 */
#include "board/dice_controller2.h"

#include "board/game_dice_controller.h"

#include "engine/animator.h"
#include "engine/app.h"
#include "engine/element.h"

#include <string>

void DiceController2::Awake() {
    auto* animator = element().get<engine::Animator>();
    if (!animator) {
        app().log().error("The dice animation \"" + element().path() +
                          "\" has no Animator; add it before its DiceController2, or rolls on "
                          "this dice never end.");
        return;
    }
    animator->onStateEnd.AddListener(lifetime().guard([this](const std::string& state) {
        // The Animator reports states by name; the end of another state must not finish a throw.
        if (state == GameDiceController::kRollState)
            FinishAnim();
    }));
}

void DiceController2::FinishAnim() {
    if (mainDice)
        mainDice->SetDiceValue();
}
