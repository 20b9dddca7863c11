/*
 * Shows one window in two forms: a lost connection with OK, or a refusal with a reason and RETRY.
 * Both forms write to the same text element, so the scene's own wording is set aside during a
 * refusal and put back by showDialog.
 */
#include "ui/connection_lost_controller.h"

#include "core/game_manager.h"
#include "core/screen_refs.h"

#include "engine/app.h"
#include "engine/device.h"

#include <utility>

void ConnectionLostController::Awake() {
    GameManager::Instance().connectionLost = this;
    app().DontDestroyOnLoad(element());
}

// After Awake, so that the scene has given the window its canvas.
void ConnectionLostController::Start() {
    if (app().device().reachability() == engine::Reachability::NotReachable)
        showDialog();
}

void ConnectionLostController::showMode(bool refusal) {
    screen_refs::setShown(okButton, !refusal);
    screen_refs::setShown(retryButton, refusal);
    screen_refs::setShown(canvas, true);
}

void ConnectionLostController::showDialog() {
    retry_ = nullptr;
    // The exchange also empties lostText_, so the next refusal saves the wording afresh.
    if (lostText_)
        screen_refs::setText(text, *std::exchange(lostText_, std::nullopt));
    showMode(false);
}

void ConnectionLostController::hideDialog() {
    screen_refs::setShown(canvas, false);
}

void ConnectionLostController::showRefusal(const std::string& reason, std::function<void()> retry) {
    retry_ = std::move(retry);
    // Saved just once: a second refusal in a row would otherwise store the first one's reason as
    // the scene's wording.
    if (const engine::Element* shown = text.get(); shown && !lostText_)
        lostText_ = shown->text();
    screen_refs::setText(text, reason + " Then press RETRY.");
    showMode(true);
}

void ConnectionLostController::Retry() {
    // The call may show the window again with a new reason and a new retry.
    if (auto retry = std::exchange(retry_, nullptr)) {
        hideDialog();
        retry();
    }
}
