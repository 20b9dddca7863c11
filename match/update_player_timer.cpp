#include "match/update_player_timer.h"

#include "board/turn_interfaces.h"
#include "core/game_manager.h"

#include "engine/app.h"

namespace {
constexpr float kWarningBelow = 0.25f;
}

void UpdatePlayerTimer::OnEnable() {
    if (!timer)
        timer = element();
    if (myTimer && !matchTurn())
        app().log().warning("The turn clock \"" + element().path() +
                            "\" has no match controller in GUIController; the local turn will not "
                            "end when the clock runs out.");
}

void UpdatePlayerTimer::Update() {
    // A paused application shows no frames, so it uses up no turn time.
    if (!paused && !app().isPaused())
        updateClock(app().deltaTime());
}

void UpdatePlayerTimer::OnDisable() {
    if (timer)
        timer->setFillAmount(1);
    paused = false;
    stopWarning();
}

void UpdatePlayerTimer::Pause() {
    paused = true;
    stopWarning();
}

void UpdatePlayerTimer::restartTimer() {
    paused = false;
    if (timer)
        timer->setFillAmount(1);
}

void UpdatePlayerTimer::updateClock(double seconds) {
    if (!timer)
        return;
    playerTime = GameManager::Instance().playerTime;
    // A turn time that is not positive leaves no time at all.
    const double used = playerTime > 0 ? seconds / playerTime : 1.0;
    timer->setFillAmount(static_cast<float>(timer->fillAmount() - used));
    if (timer->fillAmount() < kWarningBelow && !timeSoundsStarted) {
        if (!audioSources.empty() && audioSources.front())
            audioSources.front()->Play();
        timeSoundsStarted = true;
    }
    if (timer->fillAmount() > 0)
        return;
    stopWarning();
    // Asked again every frame while empty: the controller ignores it while the turn cannot pass.
    if (myTimer)
        if (MatchTurn* turn = matchTurn())
            turn->SendFinishTurn();
}

MatchTurn* UpdatePlayerTimer::matchTurn() const {
    return GUIController ? GUIController->get<MatchTurn>() : nullptr;
}

void UpdatePlayerTimer::stopWarning() {
    if (!audioSources.empty() && audioSources.front())
        audioSources.front()->Stop();
}
