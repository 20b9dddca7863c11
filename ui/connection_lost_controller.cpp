#include "ui/connection_lost_controller.h"

#include "core/game_manager.h"
#include "core/screen_refs.h"

#include "engine/app.h"
#include "engine/device.h"

void ConnectionLostController::Awake() {
    GameManager::Instance().connectionLost = this;
    app().DontDestroyOnLoad(element());
}

// After Awake, so that the scene has given the window its canvas.
void ConnectionLostController::Start() {
    if (app().device().reachability() == engine::Reachability::NotReachable)
        showDialog();
}

void ConnectionLostController::showDialog() {
    screen_refs::setShown(canvas, true);
}

void ConnectionLostController::hideDialog() {
    screen_refs::setShown(canvas, false);
}
