#pragma once

#include "engine/behaviour.h"
#include "engine/element.h"

class GameGUIController;

// The small in-match menu: it opens and closes with an animation, adds the first other human
// seat as a friend the way the player card does, and leaves the match through the exit button's
// question.
class PlayFabAddFriend : public engine::Behaviour {
  public:
    static constexpr const char* kShowState = "ShowMenuAnimation";
    static constexpr const char* kHideState = "hideMenuAnimation";

    engine::Ref<engine::Element> menuObject; // with an Animator of the two states
    engine::Ref<GameGUIController> match;

    void showMenu();
    void hideMenu();
    void AddFriend();
    void LeaveGame();

  protected:
    void Awake() override;
};
