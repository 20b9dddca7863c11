/*
 * Builds the connection-lost window: a holder carrying the controller, and under it a canvas with
 * the text and two buttons. The controller gets references to these parts, and the buttons call
 * back into it.
 */
#include "scenes/connection_lost_window.h"

#include "account/connection_lost_window.h"
#include "core/game_manager.h"
#include "scenes/scene_parts.h"
#include "ui/connection_lost_controller.h"

#include <string>

void buildConnectionLostWindow(engine::Element& root) {
    if (GameManager::Instance().connectionLost)
        return;
    using scene_parts::label;
    engine::Element& holder =
        scene_parts::child(root, std::string(ConnectionLostWindow::ElementName));
    engine::Element& canvas = scene_parts::child(holder, "Canvas", {}, false);
    canvas.setSize({600, 520});
    canvas.setPicture("window");
    label(canvas, "Title", {0, 190}, "CONNECTION LOST");
    engine::Element& text = label(canvas, "Text", {0, 40},
                                  "The game server cannot be reached. Check your network "
                                  "connection; the game keeps trying to connect again by itself.");
    text.setSize({520, 220});
    auto& controller = holder.add<ConnectionLostController>();
    controller.canvas = canvas;
    controller.text = text;
    // The buttons keep a Ref instead of a plain reference and ask it on each tap, so a tap does
    // nothing once get() yields null.
    const engine::Ref<ConnectionLostController> window(controller);
    controller.okButton =
        scene_parts::button(canvas, "OkButton", {0, -170}, {200, 80}, "OK", [window] {
            if (ConnectionLostController* alive = window.get())
                alive->hideDialog();
        });
    engine::Element& retry =
        scene_parts::button(canvas, "RetryButton", {0, -170}, {200, 80}, "RETRY", [window] {
            if (ConnectionLostController* alive = window.get())
                alive->Retry();
        });
    // RETRY has the same place and size as OK, so only one of them can be shown at a time; OK is
    // the one at the start.
    retry.SetActive(false);
    controller.retryButton = retry;
}
