#pragma once

#include "engine/behaviour.h"
#include "engine/element.h"

class GameGUIController;

// Decides whether the small in-match menu offers ADD FRIEND: not offline, not without another
// human seat, not when that player is a friend already, and no more once he has been added from
// the match. Without the button the menu is shorter.
class CheckIfPlayerIsFriend : public engine::Behaviour {
  public:
    // The menu's height without the add-friend button; its width stays.
    static constexpr float kHeightWithoutAddFriend = 260;

    engine::Ref<engine::Element> AddFriendButton;
    engine::Ref<engine::Element> mainObject; // the menu
    engine::Ref<GameGUIController> match;

    // Hides the menu's add-friend button and shortens the menu.
    static void hideAddFriend();

  protected:
    void Awake() override;
    // After the match controller's, which seats the players.
    void Start() override;

  private:
    void checkFriends(const std::string& candidate);
};
