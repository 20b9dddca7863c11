/*
 * Turns the player's choice of stake and rule variant into shared state and starts the match from
 * it. updateBid() writes the stake and ChangeGameMode() the variant into GameManager; the
 * variant's index is also stored in the settings, so the next OnEnable() can select it again.
 * startGame() reads the stake, the game type and JoinedByID back from GameManager, so they must be
 * right before it runs; the join-by-code dialog sets the stake and that flag and then calls it
 * too. The toggle listeners exist only while the screen is enabled.
 */
#include "ui/game_configration_controller.h"

#include "account/matchmaking_screen.h"
#include "account/play_fab_manager.h"
#include "core/game_manager.h"
#include "core/screen_refs.h"
#include "core/static_strings.h"
#include "ui/table_entry.h"

#include "engine/app.h"
#include "engine/log.h"

#include <string>

namespace {

// Derived from the stake table so that it follows the table's length: ten stakes would give 9.
constexpr int kLastBid = static_cast<int>(StaticStrings::bidValues.size()) - 1;

const char* titleOf(MyGameType type) {
    switch (type) {
    case MyGameType::Private:
        return "Private Room";
    case MyGameType::FourPlayer:
        return "Four Players";
    case MyGameType::TwoPlayer:
        // Leaves the switch for the final return, which also covers a value outside the
        // enumeration.
        break;
    }
    return "Two Players";
}

} // namespace

std::size_t GameConfigrationController::lastModeIndex() const {
    const int stored = app().settings().GetInt(StaticStrings::LastGameModeKey, 0);
    // Written by this screen alone, but the file is the player's: anything else is Classic.
    return stored >= 0 && stored < static_cast<int>(modes.size()) ? static_cast<std::size_t>(stored)
                                                                  : 0;
}

void GameConfigrationController::OnEnable() {
    GameManager& game = GameManager::Instance();
    for (std::size_t i = 0; i < Toggles.size(); ++i)
        if (engine::Toggle* toggle = Toggles[i].get())
            toggle->onValueChanged.AddListener([this, i](bool on) { toggleSwitched(i, on); });
    // Every opening puts the table's stake back to the lowest one, because updateBid(true) also
    // writes payoutCoins.
    currentBidIndex = 0;
    updateBid(true);
    const std::size_t last = lastModeIndex();
    // Set without notifying: the listeners are already attached, and a normal change would run
    // toggleSwitched() and write the settings.
    for (std::size_t i = 0; i < Toggles.size(); ++i)
        if (engine::Toggle* toggle = Toggles[i].get())
            toggle->SetIsOnWithoutNotify(i == last);
    game.mode = modes[last];
    screen_refs::setText(TitleText, titleOf(game.type));
    if (game.type == MyGameType::Private)
        screen_refs::setShown(privateRoomJoin, true);
}

void GameConfigrationController::OnDisable() {
    for (const auto& toggle : Toggles)
        if (toggle)
            toggle->onValueChanged.RemoveAllListeners();
    screen_refs::setShown(privateRoomJoin, false);
    currentBidIndex = 0;
    // Passing false resets only what is displayed. A player who chose the stake at index 2 finds
    // index 0 on the next opening, but payoutCoins keeps the chosen stake for the match being
    // started.
    updateBid(false);
}

// Toggles and modes share one index, so the switched toggle's position gives both the variant and
// the number stored for next time.
void GameConfigrationController::toggleSwitched(std::size_t index, bool on) {
    if (on) {
        for (std::size_t i = 0; i < Toggles.size(); ++i)
            if (engine::Toggle* other = Toggles[i].get(); other && i != index)
                other->SetIsOnWithoutNotify(false);
    } else if (engine::Toggle* self = Toggles[index].get()) {
        // A tap on the chosen variant keeps it chosen.
        self->SetIsOnWithoutNotify(true);
        return;
    }
    ChangeGameMode(on, modes[index]);
    engine::Settings& settings = app().settings();
    settings.SetInt(StaticStrings::LastGameModeKey, static_cast<int>(index));
    settings.Save();
}

// currentBidIndex must lie between 0 and kLastBid, as it indexes both stake tables directly; the
// two bid methods keep it there by stopping at the ends.
void GameConfigrationController::updateBid(bool share) {
    const auto at = static_cast<std::size_t>(currentBidIndex);
    screen_refs::setText(bidText, std::string(StaticStrings::bidValuesStrings[at]));
    if (share)
        GameManager::Instance().payoutCoins = StaticStrings::bidValues[at];
    screen_refs::setUsable(MinusButton, currentBidIndex > 0);
    screen_refs::setUsable(PlusButton, currentBidIndex < kLastBid);
}

void GameConfigrationController::IncreaseBid() {
    if (currentBidIndex < kLastBid)
        ++currentBidIndex;
    updateBid(true);
}

void GameConfigrationController::DecreaseBid() {
    if (currentBidIndex > 0)
        --currentBidIndex;
    updateBid(true);
}

// A toggle going off changes nothing; the mode is replaced only by the one switched on.
void GameConfigrationController::ChangeGameMode(bool isActive, MyGameMode mode) {
    if (isActive)
        GameManager::Instance().mode = mode;
}

void GameConfigrationController::setCreatedProvateRoom() {
    GameManager::Instance().JoinedByID = false;
}

void GameConfigrationController::startGame() {
    GameManager& game = GameManager::Instance();
    // Stands before both the public and the private branch. The join-by-code dialog also calls
    // here when the stake is above the balance, without having joined, and counts on the start
    // ending at this point.
    if (!coinsCoverStake(game.payoutCoins))
        return;
    if (game.type != MyGameType::Private) {
        startRandomMatchmaking();
        return;
    }
    // A room joined by code was already requested by the dialog, so only a creator asks for one
    // here. Both then open the same waiting panel.
    if (!game.JoinedByID) {
        PlayFabManager* manager = game.playfabManager.get();
        if (!manager) {
            engine::Debug::LogError("The private room cannot be made: the game is not signed "
                                    "in. Sign in again from the start screen.");
            return;
        }
        engine::Debug::Log("Joined and created");
        manager->CreatePrivateRoom();
    } else {
        engine::Debug::Log("Joined by id!");
    }
    if (engine::Element* panelElement = game.matchPlayerObject.get())
        if (auto* panel = panelElement->get<MatchPlayerPanel>())
            panel->MatchPlayer();
}

void GameConfigrationController::HideThisScreen() {
    element().SetActive(false);
}
