#pragma once

#include "account/social_login.h"
#include "core/notice.h"

#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"
#include "engine/widgets.h"

#include <string>

class PlayFabManager;

// The long-lived controller of the login screen's choices: which sign-in path to take, the
// login scene's windows, the social network (its part SocialLogin) and the entry point of
// random matchmaking. Created with the login scene, it stays across scene loads until the user
// is switched, and registers itself as GameManager.facebookManager.
class FacebookManager : public engine::Behaviour {
  public:
    // The backend controller, found by its scene-object name "PlayFabManager".
    engine::Ref<PlayFabManager> playFabManager;
    // A social-network login is active in this run.
    bool LoggedIn = false;

    // The login screen and its two sign-in buttons, the loading screen, and the e-mail
    // sign-in, registration and password-recovery windows.
    engine::Ref<engine::Element> facebookLoginButton;
    engine::Ref<engine::Element> guestLoginButton;
    engine::Ref<engine::Element> loginCanvas;
    engine::Ref<engine::Element> splashCanvas;
    engine::Ref<engine::Element> idLoginDialog;
    engine::Ref<engine::Element> idRegisterDialog;
    engine::Ref<engine::Element> forgetPasswordDialog;
    // The windows' fields and messages, cleared when a window closes.
    engine::Ref<engine::InputField> loginEmail;
    engine::Ref<engine::InputField> loginPassword;
    engine::Ref<engine::Element> loginInvalidEmailorPassword;
    engine::Ref<engine::Element> loginEmailMark;
    engine::Ref<engine::InputField> registerEmail;
    engine::Ref<engine::InputField> registerPassword;
    engine::Ref<engine::InputField> registerNickname;
    engine::Ref<engine::Element> registerInvalidInput;
    engine::Ref<engine::Element> registerEmailMark, registerPasswordMark, registerNicknameMark;
    engine::Ref<engine::InputField> resetPasswordEmail;
    engine::Ref<engine::Element> resetPasswordInformationText;
    engine::Ref<engine::InputField> resetPasswordCode;
    engine::Ref<engine::InputField> resetPasswordNewPassword;
    // The login screen's note that a sign-in could not reach the backend.
    engine::Ref<engine::Element> signInProblemText;
    // The menu's notice, set by the menu while it lives: what became of a link to the social
    // network.
    engine::Ref<Notice> menuNotice;

    SocialLogin social{*this};

    // The login screen's buttons.
    void GuestLogin();
    // The social-network button: a log-in to sign in with.
    void FBLoginWithoutLink();
    // The menu's link button: a log-in to link the signed-in account with.
    void FBLinkAccount();
    // With a social login active in this run, a quick match; otherwise the log-in.
    void FBLogin();
    void IDLogin();
    // Asks the social network for the player's invitable friends (see SocialLogin).
    void getFacebookInvitableFriends(SocialLogin::OnInvitableFriends listed) {
        social.getFacebookInvitableFriends(std::move(listed));
    }
    // The social sign-in or link went no further: the player is told `text` and may try again.
    void socialSignInFailed(const std::string& text) { social.failed(text); }
    void IDLoginButtonPressed();
    void showRegisterDialog();
    void showForgetPasswordDialog();
    void CloseLoginDialog();
    void CloseRegisterDialog();
    void CloseForgetPasswordDialog();
    // The e-mail sign-in window in place of the loading or login screen.
    void showEmailLoginWindow();
    // Hides the login screen, shows the loading screen.
    void showLoadingCanvas();
    // Back to the login screen from the loading screen.
    void showLoginScreen();
    // Back to the login screen with `text` telling why the sign-in did not happen.
    void showSignInProblem(std::string text);
    // Takes the sign-in path remembered on the device ("LoggedType"); none waits for a button.
    void initSession();
    // Removes this controller's object.
    void destroy();

    // Prepares the matchmaking screen (the player's picture, its reset, its back button) and
    // joins a random room for the table choice.
    void startRandomGame();

  protected:
    void Awake() override;

  private:
    // A window left (closed, or for another window) keeps nothing of what was typed or said.
    void emptyLoginWindow();
    void emptyRegisterWindow();
    void emptyRecoveryWindow();
};
