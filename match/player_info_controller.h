#pragma once

#include "core/picture.h"
#include "core/player_data.h"

#include "engine/behaviour.h"
#include "engine/element.h"

#include <memory>
#include <string>

// The win rate a card shows: games won of games played in whole percent, a half going to the
// even neighbour; "0%" when either count is 0.
std::string winRateText(int gamesWon, int gamesPlayed);

// The player card of the match: a seat's picture, name and statistics, with the add-friend
// button for another player. The match controller opens it from the avatars of the other seats;
// the local player's own card opens from his avatar.
class PlayerInfoController : public engine::Behaviour {
  public:
    using ElementRef = engine::Ref<engine::Element>;

    ElementRef window;
    ElementRef avatar;
    ElementRef playername;
    ElementRef TotalEarningsValue, CurrentMoneyValue, GamesWonValue, WinRateValue,
        TwoPlayerWinsValue, FourPlayerWinsValue, GamesPlayedValue;
    ElementRef FourPlayerWinsText;
    ElementRef addFriendButton;
    // The profile editor is reached from the menu: a scene without one leaves this empty, and
    // the own card then shows no button.
    ElementRef editProfileButton;
    int index = 0;
    Picture defaultAvatar;

    // Another seat's card: add friend offered.
    void ShowPlayerInfo(const Picture& avatarSprite, const std::string& name,
                        const std::shared_ptr<const MyPlayerData>& data);
    // The card of seat `seat` of the match, or the local player's own with 0. A seat that is the
    // local player's is shown as his own card too, so that no one is offered himself as a friend.
    void ShowPlayerInfo(int seat);
    // `data` may be empty while the seat's record is still loading: the counters then read 0.
    void FillData(const Picture& avatarSprite, const std::string& name,
                  const std::shared_ptr<const MyPlayerData>& data);
    void Close();

  protected:
    void Awake() override;

  private:
    void showOwnCard();
};
