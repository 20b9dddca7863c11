/*
 * Routes the login screen's choices to the social network or to the backend controller, and swaps
 * the login scene's windows by showing one and hiding another. Awake registers the controller and
 * starts the social part; guest and e-mail sign-ins go to PlayFabManager, social ones to
 * SocialLogin. Whether a social log-in signs in or links travels through
 * GameManager.LinkFbAccount, which has to be set before FBLogin runs.
 */
#include "account/facebook_manager.h"

#include "account/matchmaking_screen.h"
#include "account/play_fab_manager.h"
#include "core/screen_refs.h"

#include "core/game_manager.h"
#include "core/static_strings.h"

#include "engine/app.h"
#include "engine/element.h"
#include "engine/log.h"

using screen_refs::setFieldText;
using screen_refs::setShown;

void FacebookManager::Awake() {
    app().DontDestroyOnLoad(element());
    GameManager& game = GameManager::Instance();
    game.facebookManager = this;
    // The lookup goes by the object's name; if nothing is found, playFabManager stays empty, so
    // the methods below test it before use.
    if (engine::Element* holder = app().find("PlayFabManager"))
        playFabManager = holder->get<PlayFabManager>();
    // The SDK's start and the remembered sign-in run once per run; switching user clears the
    // flag.
    if (!game.logged) {
        // Set before the start, so that whatever the start triggers already finds the flag set.
        game.logged = true;
        social.start();
    }
}

// A kind that matches none of the branches, the empty one included, falls through and leaves the
// login screen waiting.
void FacebookManager::initSession() {
    const std::string kind = app().settings().GetString(StaticStrings::LoggedTypeKey);
    PlayFabManager* manager = playFabManager.get();
    if (kind == "Facebook") {
        // Resuming needs no backend controller here, so this branch comes ahead of the check for
        // one.
        social.resumeSession();
    } else if ((kind == "Guest" || kind == "EmailAccount") && !manager) {
        // Tested before the two branches below, which call through `manager` without a check of
        // their own.
        engine::Debug::LogError("The remembered sign-in cannot start: the scene has no "
                                "\"PlayFabManager\".");
    } else if (kind == "Guest") {
        manager->Login();
    } else if (kind == "EmailAccount") {
        manager->LoginWithEmailAccount();
    }
}

void FacebookManager::GuestLogin() {
    if (LoggedIn)
        return;
    // Takes away the note of an earlier failure, so it does not stand beside the new attempt.
    setShown(signInProblemText, false);
    if (PlayFabManager* manager = playFabManager.get())
        manager->Login();
}

void FacebookManager::FBLoginWithoutLink() {
    setShown(signInProblemText, false);
    // Reset on each sign-in, because FBLinkAccount leaves the flag true behind it.
    GameManager::Instance().LinkFbAccount = false;
    FBLogin();
}

void FacebookManager::FBLinkAccount() {
    GameManager::Instance().LinkFbAccount = true;
    FBLogin();
}

void FacebookManager::FBLogin() {
    if (!LoggedIn) {
        social.logIn();
        return;
    }
    // Joins directly, without the preparation of the matchmaking screen that startRandomGame does.
    if (PlayFabManager* manager = playFabManager.get())
        manager->JoinRoomAndStartGame();
}

// Leaves LinkFbAccount as it was and, unlike FBLogin, does nothing when a social login is active.
void FacebookManager::IDLogin() {
    if (!LoggedIn)
        social.logIn();
}

void FacebookManager::IDLoginButtonPressed() {
    setShown(signInProblemText, false);
    setShown(loginCanvas, false);
    setShown(idLoginDialog, true);
}

// The login canvas needs no change: IDLoginButtonPressed hid it when the e-mail window opened.
void FacebookManager::showRegisterDialog() {
    emptyLoginWindow();
    setShown(idLoginDialog, false);
    setShown(idRegisterDialog, true);
}

void FacebookManager::showForgetPasswordDialog() {
    emptyLoginWindow();
    setShown(forgetPasswordDialog, true);
    setShown(idLoginDialog, false);
}

void FacebookManager::CloseLoginDialog() {
    emptyLoginWindow();
    setShown(loginCanvas, true);
    setShown(idLoginDialog, false);
}

void FacebookManager::CloseRegisterDialog() {
    emptyRegisterWindow();
    setShown(loginCanvas, true);
    setShown(idRegisterDialog, false);
}

// Leads to the login screen, not back to the e-mail window from which recovery was opened.
void FacebookManager::CloseForgetPasswordDialog() {
    emptyRecoveryWindow();
    setShown(forgetPasswordDialog, false);
    setShown(loginCanvas, true);
}

void FacebookManager::emptyLoginWindow() {
    setShown(loginInvalidEmailorPassword, false);
    setShown(loginEmailMark, false);
    setFieldText(loginEmail, "");
    setFieldText(loginPassword, "");
}

void FacebookManager::emptyRegisterWindow() {
    setFieldText(registerEmail, "");
    setFieldText(registerPassword, "");
    setFieldText(registerNickname, "");
    setShown(registerInvalidInput, false);
    // The list holds addresses, so the three references are not copied into it.
    for (const auto* mark : {&registerEmailMark, &registerPasswordMark, &registerNicknameMark})
        setShown(*mark, false);
}

void FacebookManager::emptyRecoveryWindow() {
    setFieldText(resetPasswordEmail, "");
    setFieldText(resetPasswordCode, "");
    setFieldText(resetPasswordNewPassword, "");
    setShown(resetPasswordInformationText, false);
}

void FacebookManager::showEmailLoginWindow() {
    setShown(splashCanvas, false);
    IDLoginButtonPressed();
}

void FacebookManager::showLoadingCanvas() {
    setShown(loginCanvas, false);
    setShown(splashCanvas, true);
}

void FacebookManager::showLoginScreen() {
    setShown(splashCanvas, false);
    setShown(loginCanvas, true);
}

void FacebookManager::showSignInProblem(std::string text) {
    showLoginScreen();
    screen_refs::showText(signInProblemText, std::move(text));
}

void FacebookManager::destroy() {
    element().Destroy();
}

void FacebookManager::startRandomGame() {
    GameManager& game = GameManager::Instance();
    // The panel is optional: without it the room is still joined, only the screen is not prepared.
    if (engine::Element* panelElement = game.matchPlayerObject.get())
        if (auto* panel = panelElement->get<MatchPlayerPanel>()) {
            panel->MatchPlayer();
            // Comes after MatchPlayer, which resets the screen, so the button ends up shown
            // whatever the reset did.
            panel->setBackButton(true);
        }
    // Uses the manager registered in GameManager, not this class's own playFabManager field.
    if (PlayFabManager* manager = game.playfabManager.get())
        manager->JoinRoomAndStartGame();
    else
        engine::Debug::LogError("Matchmaking cannot start: the game is not signed in.");
}
