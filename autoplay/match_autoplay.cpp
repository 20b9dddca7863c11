/*
 * Plays the local seat by polling: each Update finds the match controller, waits until all players
 * are ready, and on the player's own turn schedules a throw or a tap after a random delay. Two
 * flags hold it back: pending_ while an action is waiting to happen, and idling_ after a decision
 * to do nothing, which lasts until the controller announces a turn. Whether the player leaves
 * early is drawn once per match. Actions look up the dice and pawns again when they run, since the
 * board may have moved on.
 */
#include "autoplay/match_autoplay.h"

#include "board/game_dice_controller.h"
#include "board/ludo_pawn_controller.h"
#include "core/game_manager.h"
#include "match/game_gui_controller.h"

#include "engine/app.h"
#include "engine/element.h"
#include "engine/widgets.h"

#include <vector>

namespace autoplay {

namespace {

constexpr double kThrowMin = 0.4;
constexpr double kThrowMax = 1.5;
constexpr double kTapMin = 0.3;
constexpr double kTapMax = 1.0;
// The lower end of the delay before leaving; latestLeaveSeconds is the upper end.
constexpr double kEarliestLeave = 5.0;

PlayerObject* mySeat() {
    GameManager& game = GameManager::Instance();
    const auto seat = static_cast<std::size_t>(game.myPlayerIndex);
    // A negative index turns into a huge number in the cast, so this one test also covers -1.
    return seat < game.playerObjects.size() ? game.playerObjects[seat].get() : nullptr;
}

engine::Button* diceButton() {
    PlayerObject* seat = mySeat();
    GameDiceController* dice = seat && seat->dice ? seat->dice->get<GameDiceController>() : nullptr;
    if (!dice || !dice->button || !dice->button->canBeClicked())
        return nullptr;
    // A person sees the shade over a dice that may not be thrown.
    if (dice->notInteractable && dice->notInteractable->activeInHierarchy())
        return nullptr;
    return dice->button.get();
}

// Returns raw pointers meant for immediate use; tapPawn() collects them again instead of keeping
// them through the delay.
std::vector<engine::Button*> highlightedPawns() {
    std::vector<engine::Button*> pawns;
    PlayerObject* seat = mySeat();
    if (!seat)
        return pawns;
    for (const auto& element : seat->pawns) {
        LudoPawnController* pawn = element ? element->get<LudoPawnController>() : nullptr;
        engine::Button* button = element ? element->get<engine::Button>() : nullptr;
        if (pawn && button && pawn->highlight && pawn->highlight->activeInHierarchy() &&
            button->canBeClicked())
            pawns.push_back(button);
    }
    return pawns;
}

} // namespace

GameGUIController* MatchAutoplay::match() {
    if (!match_) {
        engine::Element* found = app().activeScene() == "GameScene"
                                     ? app().sceneRoot().findDeep("GameGUIController")
                                     : nullptr;
        match_ = found ? found->get<GameGUIController>() : nullptr;
        if (match_) {
            started_ = false;
            // Attached only when a controller is newly found, so it is not added again on each
            // Update.
            match_->onTurnGiven.AddListener(lifetime().guard([this](int) { idling_ = false; }));
        }
    }
    return match_.get();
}

void MatchAutoplay::Update() {
    GameGUIController* controller = match();
    if (left_ || !controller || !controller->AllPlayersReady || controller->FinishWindowActive)
        return;
    if (!started_)
        startMatch();
    if (pending_ || idling_ || !GameManager::Instance().isMyTurn)
        return;
    // The dice comes first; pawns are considered only when it cannot be thrown.
    if (diceButton())
        decide(kThrowMin, kThrowMax, [this] { throwDice(); });
    else if (!highlightedPawns().empty())
        decide(kTapMin, kTapMax, [this] { tapPawn(); });
}

void MatchAutoplay::startMatch() {
    started_ = true;
    // A leaveRate of 0 never passes this test, as no draw from 0 to 1 is below 0.
    if (app().random().rangeReal(0, 1) < leaveRate)
        Invoke(kLeaveCall, app().random().rangeReal(kEarliestLeave, latestLeaveSeconds),
               [this] { leave(); });
}

void MatchAutoplay::decide(double minSeconds, double maxSeconds, std::function<void()> act) {
    // Drawn for each decision, not for each turn: with an idleRate of 0.1, a throw and the tap
    // after it both happen with a chance of 0.9 * 0.9 = 0.81.
    if (app().random().rangeReal(0, 1) < idleRate) {
        idling_ = true;
        return;
    }
    pending_ = true;
    Invoke(kActCall, app().random().rangeReal(minSeconds, maxSeconds), [this, act] {
        pending_ = false;
        act();
    });
}

// The moment to act has come: the dice or the pawns may have changed meanwhile.
void MatchAutoplay::throwDice() {
    if (engine::Button* dice = GameManager::Instance().isMyTurn ? diceButton() : nullptr)
        dice->Click();
}

void MatchAutoplay::tapPawn() {
    const std::vector<engine::Button*> pawns = highlightedPawns();
    if (pawns.empty() || !GameManager::Instance().isMyTurn)
        return;
    // Both ends are included, so three pawns give 0 to 2; the empty case has returned above, where
    // the upper end would be -1.
    const int pick = app().random().rangeInclusive(0, static_cast<int>(pawns.size()) - 1);
    pawns[static_cast<std::size_t>(pick)]->Click();
}

void MatchAutoplay::leave() {
    GameGUIController* controller = match();
    // The delay can outlast the match, and then there is nothing left to leave.
    if (!controller || controller->iFinished || controller->FinishWindowActive)
        return;
    left_ = true;
    controller->LeaveGame(false);
}

} // namespace autoplay
