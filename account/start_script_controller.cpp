/*
 * Fills in the coin amounts on the login scene, then shows either the loading or the login screen,
 * never both.
 */
#include "account/start_script_controller.h"

#include "core/screen_refs.h"

#include "core/static_strings.h"

#include "engine/app.h"

#include <string>

void StartScriptController::Awake() {
    if (engine::Element* text = fbLoginCoinText.get())
        text->setText(std::to_string(StaticStrings::initCoinsCountFacebook));
    if (engine::Element* text = guestLoginCoinText.get())
        text->setText(std::to_string(StaticStrings::initCoinsCountGuest));
    // Only the key's presence counts here, not which kind of sign-in it holds.
    const bool remembered = app().settings().HasKey(StaticStrings::LoggedTypeKey);
    screen_refs::setShown(splashCanvas, remembered);
    screen_refs::setShown(LoginCanvas, !remembered);
}
