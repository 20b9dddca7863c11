#pragma once

#include "core/game_types.h"

#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"
#include "engine/widgets.h"

#include <array>

// The table configuration screen: the stake, the rule variant and the play button for the game
// type the main menu chose. It opens at the lowest stake and at the variant chosen last (kept
// in the stored settings, Classic at first) and forgets the stake when hidden; the shared
// state keeps the last stake and variant.
class GameConfigrationController : public engine::Behaviour {
  public:
    using ElementRef = engine::Ref<engine::Element>;

    // Scene content.
    ElementRef TitleText;
    ElementRef bidText;
    ElementRef MinusButton, PlusButton;
    // In this order: Classic, Quick, Master; at most one is on.
    std::array<engine::Ref<engine::Toggle>, 3> Toggles;
    ElementRef privateRoomJoin; // the way to the join-by-code dialog, for private rooms only

    int currentBidIndex = 0;
    static constexpr std::array<MyGameMode, 3> modes = {MyGameMode::Classic, MyGameMode::Quick,
                                                        MyGameMode::Master};

    void IncreaseBid();
    void DecreaseBid();
    void ChangeGameMode(bool isActive, MyGameMode mode);
    // The play button will create a new private room rather than enter one joined by its code.
    void setCreatedProvateRoom();
    // The play button: checks the balance, then random matchmaking or the private room.
    void startGame();
    void HideThisScreen();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    // The variant chosen last, by index into `modes`.
    std::size_t lastModeIndex() const;
    // Shows the stake at currentBidIndex and the stake buttons' states; `share` also makes it
    // the table's stake.
    void updateBid(bool share);
    // Toggle `index` was switched: the others go off, and one always stays on.
    void toggleSwitched(std::size_t index, bool on);
};
