/*
 * Fills and shows a card with a player's picture, name and statistics. Both ShowPlayerInfo
 * overloads and showOwnCard go through FillData, which writes the elements; they differ in which
 * of the two buttons they leave active. The seat overload takes its data from GameManager and
 * chooses between the own card and another seat's. Awake has to run before a card is filled,
 * because it saves the picture that FillData falls back on.
 */
#include "match/player_info_controller.h"

#include "core/game_manager.h"
#include "core/static_strings.h"

#include "engine/app.h"
#include "engine/log.h"

#include <algorithm>
#include <cstdint>

namespace {

void setActive(const engine::Ref<engine::Element>& element, bool active) {
    if (element)
        element->SetActive(active);
}

void setText(const engine::Ref<engine::Element>& element, const std::string& text) {
    if (element)
        element->setText(text);
}

} // namespace

std::string winRateText(int gamesWon, int gamesPlayed) {
    if (gamesWon <= 0 || gamesPlayed <= 0)
        return "0%";
    // In whole numbers, so that a half is seen exactly (0.5% is no double) and goes to the even
    // neighbour.
    const std::int64_t hundredfold = std::int64_t{gamesWon} * 100;
    std::int64_t percent = hundredfold / gamesPlayed;
    // Twice the rest is compared with the divisor, which finds the half without a fraction. 1 of 8
    // gives 12 rest 4, a half beside an even 12, so "12%"; 3 of 8 gives 37 rest 4, and the odd 37
    // becomes "38%".
    const std::int64_t twiceRest = hundredfold % gamesPlayed * 2;
    if (twiceRest > gamesPlayed || (twiceRest == gamesPlayed && percent % 2 == 1))
        ++percent;
    return std::to_string(percent) + "%";
}

void PlayerInfoController::Awake() {
    if (!StaticStrings::isFourPlayerModeEnabled) {
        setActive(FourPlayerWinsValue, false);
        setActive(FourPlayerWinsText, false);
    }
    // Taken before FillData replaces the scene's picture; afterwards it could not be recovered
    // from the element.
    if (avatar)
        defaultAvatar = avatar->picture();
}

void PlayerInfoController::ShowPlayerInfo(const Picture& avatarSprite, const std::string& name,
                                          const std::shared_ptr<const MyPlayerData>& data) {
    setActive(editProfileButton, false);
    setActive(addFriendButton, true);
    setActive(window, true);
    FillData(avatarSprite, name, data);
}

void PlayerInfoController::ShowPlayerInfo(int seat) {
    index = seat;
    const GameManager& game = GameManager::Instance();
    const auto count = static_cast<int>(game.playerObjects.size());
    // Seats outside the list also get the own card, so the subscript below stays in range.
    if (seat == 0 || seat == game.myPlayerIndex || seat < 0 || seat >= count)
        return showOwnCard();
    const PlayerObject& record = *game.playerObjects[static_cast<std::size_t>(seat)];
    ShowPlayerInfo(record.avatar, record.name, record.data);
}

void PlayerInfoController::showOwnCard() {
    const GameManager& game = GameManager::Instance();
    setActive(window, true);
    FillData(game.avatarMy, game.nameMy, game.myPlayerData);
    setActive(addFriendButton, false);
    setActive(editProfileButton, true);
}

void PlayerInfoController::FillData(const Picture& avatarSprite, const std::string& name,
                                    const std::shared_ptr<const MyPlayerData>& data) {
    // An empty picture puts the default back, so the card does not keep the picture of the player
    // shown before.
    if (avatar)
        avatar->setPicture(avatarSprite.empty() ? defaultAvatar : avatarSprite);
    setText(playername, name);
    // Stands in for a null `data`, so that the getters below need no null test. It is a named
    // local because `record` may refer to it until the end of the method.
    const MyPlayerData loading;
    const MyPlayerData& record = data ? *data : loading;
    const int twoPlayerWins = record.GetTwoPlayerWins();
    const int fourPlayerWins = record.GetFourPlayerWins();
    const int won = twoPlayerWins + fourPlayerWins;
    // A record still loading counts its games as -1: shown as none.
    const int played = std::max(record.GetPlayedGamesCount(), 0);
    setText(TotalEarningsValue, std::to_string(record.GetTotalEarnings()));
    setText(CurrentMoneyValue, std::to_string(record.GetCoins()));
    setText(GamesWonValue, std::to_string(won));
    setText(WinRateValue, winRateText(won, played));
    setText(TwoPlayerWinsValue, std::to_string(twoPlayerWins));
    setText(FourPlayerWinsValue, std::to_string(fourPlayerWins));
    setText(GamesPlayedValue, std::to_string(played));
    app().log().info("WON: " + std::to_string(won));
    app().log().info("played: " + std::to_string(played));
}

void PlayerInfoController::Close() {
    setActive(window, false);
}
