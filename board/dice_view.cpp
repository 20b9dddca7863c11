/*
 * Assembles a dice and wires the path of a throw: the button calls RollDice, and the end of the
 * Animator's roll state reaches SetDiceValue through DiceController2.
 */
#include "board/dice_view.h"

#include "board/dice_controller2.h"
#include "board/dice_tumble.h"
#include "board/game_dice_controller.h"
#include "board/ludo_game_controller.h"

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/widgets.h"

#include <utility>

GameDiceController& buildDice(engine::Element& parent, std::string name, bool isMyDice,
                              LudoGameController& controller, double rollSeconds) {
    engine::Element& root = parent.createChild(std::move(name));
    root.add<engine::AudioSource>().clip = "dice_roll";
    auto& button = root.add<engine::Button>();

    engine::Element& face = root.createChild("DiceValue");
    face.setPicture("dice_1");
    engine::Element& anim = root.createChild("DiceAnim");
    anim.SetActive(false);
    engine::Element& arrow = root.createChild("Arrow");
    arrow.setPicture("dice_arrow");
    arrow.SetActive(false);
    engine::Element& shade = root.createChild("NotInteractable");
    shade.setPicture("dice_shade");

    // Added after the sound and the button because its Awake looks both up on this element.
    auto& dice = root.add<GameDiceController>();
    dice.isMyDice = isMyDice;
    // SetDiceValue reads entry steps - 1, so a throw of 4 takes entry 3, "dice_4".
    for (int i = 0; i < 6; ++i)
        dice.diceValueSprites[static_cast<std::size_t>(i)] = "dice_" + std::to_string(i + 1);
    dice.diceValueObject = face;
    dice.diceAnim = anim;
    dice.arrowObject = arrow;
    dice.notInteractable = shade;
    dice.LudoController = controller.element();
    // The listener holds a Ref and tests it, so a press does nothing once the dice is gone.
    button.onClick.AddListener([thrown = engine::Ref<GameDiceController>(dice)] {
        if (thrown)
            thrown->RollDice();
    });

    // The Animator goes in first: DiceController2 subscribes to it in Awake.
    anim.add<engine::Animator>().addState(GameDiceController::kRollState, rollSeconds);
    anim.add<DiceController2>().mainDice = dice;
    anim.add<DiceTumble>();
    return dice;
}
