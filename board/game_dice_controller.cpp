#include "board/game_dice_controller.h"

#include "board/ludo_game_controller.h"
#include "board/rules_types.h"
#include "core/device_settings.h"
#include "core/game_manager.h"
#include "core/static_strings.h"

#include "engine/animator.h"
#include "engine/app.h"

#include <string>

void GameDiceController::Awake() {
    audio_ = element().get<engine::AudioSource>();
    if (!button)
        button = element().get<engine::Button>();
    setButtonInteractable(false);
}

LudoGameController* GameDiceController::controller() const {
    return LudoController ? LudoController->get<LudoGameController>() : nullptr;
}

bool GameDiceController::currentSeatIsBot() const {
    const auto& current = GameManager::Instance().currentPlayer;
    return current && current->isBot;
}

void GameDiceController::setButtonInteractable(bool interactable) {
    if (button)
        button->element().setInteractable(interactable);
}

void GameDiceController::RollDice() {
    if (!isMyDice)
        return;
    // The shade may lie over a button left interactive by a turn that ended without a throw.
    const bool shaded = notInteractable && notInteractable->activeSelf();
    if (shaded || !button || !button->element().interactable())
        return;
    LudoGameController* board = controller();
    if (!board || !board->gUIController) {
        app().log().error("The dice \"" + element().path() +
                          "\" was thrown without a board or match controller; set its "
                          "LudoController and the board controller's gUIController.");
        return;
    }
    board->setNextShotPossible(false);
    board->gUIController->PauseTimers();
    setButtonInteractable(false);
    if (arrowObject)
        arrowObject->SetActive(false);
    const int value = app().random().rangeInclusive(1, 6);
    // Announced before it is shown: a roll shown without an animation moves its pawn at once,
    // and the other clients must receive the throw before the move.
    board->RaiseDiceRoll(value, board->gUIController->GetCurrentPlayerIndex());
    RollDiceStart(value);
}

void GameDiceController::RollDiceBot(int value) {
    if (LudoGameController* board = controller()) {
        board->setNextShotPossible(false);
        if (board->gUIController)
            board->gUIController->PauseTimers();
    }
    RollDiceStart(value);
}

void GameDiceController::RollDiceStart(int value) {
    if (!rules::isThrow(value)) {
        app().log().warning("The dice \"" + element().path() + "\" cannot show a throw of " +
                            std::to_string(value) + "; a throw is 1 to 6. Nothing was rolled.");
        return;
    }
    if (audio_)
        audio_->Play();
    steps = value;
    if (diceValueObject)
        diceValueObject->SetActive(false);
    engine::Animator* animator = nullptr;
    if (diceAnim) {
        diceAnim->SetActive(true);
        animator = diceAnim->get<engine::Animator>();
    }
    if (!animator || !animator->hasState(kRollState) || !animator->isActiveAndEnabled()) {
        // Without its animation the roll would never end and the turn would stall.
        app().log().warning("The dice \"" + element().path() + "\" has no playable \"" +
                            kRollState + "\" animation; the throw is shown at once.");
        SetDiceValue();
        return;
    }
    animator->Play(kRollState);
}

void GameDiceController::SetDiceValue() {
    if (!rules::isThrow(steps))
        return;
    if (diceValueObject) {
        diceValueObject->setPicture(diceValueSprites[static_cast<std::size_t>(steps - 1)]);
        diceValueObject->SetActive(true);
    }
    if (diceAnim)
        diceAnim->SetActive(false);
    LudoGameController* board = controller();
    if (!board) {
        app().log().error("The dice \"" + element().path() +
                          "\" has no board controller; set its LudoController. The throw of " +
                          std::to_string(steps) + " was only shown.");
        return;
    }
    if (board->gUIController)
        board->gUIController->restartTimer();
    // A computer seat's throw is played from its own dice only: a roll another player
    // announced is shown here and its move arrives as an event.
    const auto& current = GameManager::Instance().currentPlayer;
    const bool currentBotsDice = currentSeatIsBot() && current->dice.get() == &element();
    if (isMyDice || currentBotsDice)
        board->HighlightPawnsToMove(player, steps);
}

void GameDiceController::EnableShot() {
    LudoGameController* board = controller();
    if (currentSeatIsBot()) {
        if (board)
            board->BotTurn(false);
        else
            app().log().error("The dice \"" + element().path() +
                              "\" has no board controller to throw for the computer seat; set "
                              "its LudoController.");
        DisableDiceShadow();
        return;
    }
    if (switchIsOn(app().settings(), StaticStrings::VibrationsKey))
        app().device().Vibrate();
    if (board && board->gUIController)
        board->gUIController->PlayMyTurnSound();
    DisableDiceShadow();
    if (!button)
        app().log().error("The dice \"" + element().path() +
                          "\" has no button; the player cannot throw it. Give its element a "
                          "Button.");
    setButtonInteractable(true);
    if (arrowObject)
        arrowObject->SetActive(true);
}

// The turn has passed on, thrown or not (a clock that ran out leaves no throw): the arrow that
// called for a throw goes with the button's readiness.
void GameDiceController::DisableShot() {
    setButtonInteractable(false);
    if (arrowObject)
        arrowObject->SetActive(false);
    EnableDiceShadow();
}

void GameDiceController::EnableDiceShadow() {
    if (notInteractable)
        notInteractable->SetActive(true);
}

void GameDiceController::DisableDiceShadow() {
    if (notInteractable)
        notInteractable->SetActive(false);
}
