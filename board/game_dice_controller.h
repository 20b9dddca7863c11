#pragma once

#include "board/turn_interfaces.h"

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"
#include "engine/widgets.h"

#include <array>
#include <string>

class LudoGameController;

// One corner's dice: the local player throws it with its button; a computer seat's and another
// player's throws are shown on it. The shade (`notInteractable`) lies over a dice that may not
// be thrown and keeps its button from throwing.
class GameDiceController : public engine::Behaviour, public DiceTurn {
  public:
    static constexpr const char* kRollState = "RollDiceAnimation";

    // Scene data.
    bool isMyDice = false;                       // the dice of slot 0, the local player's
    int player = 1;                              // handed to the board controller with each throw
    std::array<std::string, 6> diceValueSprites; // pictures of the faces 1 to 6
    engine::Ref<engine::Element> diceValueObject;
    engine::Ref<engine::Element> diceAnim; // carries the Animator with kRollState
    engine::Ref<engine::Element> arrowObject;
    engine::Ref<engine::Element> notInteractable;
    engine::Ref<engine::Element> LudoController; // carries the board controller
    // Found on the dice's own element when created, unless the scene set it.
    engine::Ref<engine::Button> button;

    int steps = 0; // the last value shown

    // The button's action.
    void RollDice();
    void RollDiceStart(int value);
    void RollDiceBot(int value);
    // The roll animation has ended.
    void SetDiceValue();
    void EnableShot() override;
    void DisableShot();
    void EnableDiceShadow();
    void DisableDiceShadow();

  protected:
    void Awake() override;

  private:
    LudoGameController* controller() const;
    bool currentSeatIsBot() const;
    void setButtonInteractable(bool interactable);

    engine::Ref<engine::AudioSource> audio_;
};
