#pragma once

#include "account/play_fab_part.h"
#include "platform/backend_client.h"

#include "engine/element.h"
#include "engine/widgets.h"

#include <functional>
#include <optional>
#include <string>

class FacebookManager;
class PlayFabPlayerData;

// The sign-in of the backend controller: guest, e-mail account, registration, password
// recovery. A completed sign-in sets the player's id, seeds or checks the account and hands on
// to `signedIn` (the room-service token and the connections that follow).
class PlayFabSignIn : public PlayFabPart {
  public:
    PlayFabSignIn(engine::Behaviour& owner, std::string& playFabId, PlayFabPlayerData& data,
                  std::function<void()> signedIn);

    // The social controller, found by its scene-object name "FacebookManager" on creation.
    engine::Ref<FacebookManager> fbManager;
    // The e-mail sign-in window: its fields, the note on refused credentials, the window.
    engine::Ref<engine::InputField> loginEmail;
    engine::Ref<engine::InputField> loginPassword;
    engine::Ref<engine::Element> loginInvalidEmailorPassword;
    engine::Ref<engine::Element> loginEmailMark; // under the e-mail field: why it is refused
    engine::Ref<engine::Element> loginCanvas;
    // The registration window: its fields, the note on invalid input, the window.
    engine::Ref<engine::InputField> regiterEmail;
    engine::Ref<engine::InputField> registerPassword;
    engine::Ref<engine::InputField> registerNickname;
    engine::Ref<engine::Element> registerInvalidInput;
    // Under each field: why its text is refused.
    engine::Ref<engine::Element> registerEmailMark, registerPasswordMark, registerNicknameMark;
    engine::Ref<engine::Element> registerCanvas;
    // The password-recovery window: its e-mail field and its information text, and the fields
    // of its second step: the code of the recovery mail and the new password.
    engine::Ref<engine::InputField> resetPasswordEmail;
    engine::Ref<engine::Element> resetPasswordInformationText;
    engine::Ref<engine::InputField> resetPasswordCode;
    engine::Ref<engine::InputField> resetPasswordNewPassword;

    // Guest sign-in with this device's identifier, the account made on first use.
    void Login();
    // E-mail sign-in with the remembered credentials, or with the window's fields once the
    // window is open and nothing usable is remembered.
    void LoginWithEmailAccount();
    // Registration from the registration window's fields.
    static constexpr const char* NotAnEmailAddress = "Not an e-mail address";
    static constexpr const char* TooShortPassword = "At least 6 characters";
    static constexpr const char* NoNickname = "Choose a nickname";
    void RegisterNewAccountWithID();
    // Asks for an account-recovery mail to the recovery window's address.
    void resetPassword();
    // Sets the recovery window's new password with the code of the recovery mail.
    void setNewPassword();

  private:
    void signedInAsGuest(const LoginResult& result);
    void signInWithEmail(const std::string& email, const std::string& password, bool remembered);
    void signedInWithEmail(const LoginResult& result, const std::string& email,
                           const std::string& password);
    void registered(const LoginResult& result, const std::string& email,
                    const std::string& password, const std::string& nickname);
    // Keeps the e-mail address in the settings and the password in the credential store, and
    // the e-mail account as the way to sign in.
    void rememberEmailAccount(const std::string& email, const std::string& password);
    bool startSignIn();
    // Registration's check of its fields: each wrong one is marked with its reason.
    bool registrationInputValid(const std::string& email, const std::string& password,
                                const std::string& nickname);
    // The refused-credentials element, in its own words for refused credentials and in the
    // server's for a server asking to wait.
    void showSignInRefusal(const BackendError& error);

    // The manager's player id, which a completed sign-in sets.
    std::string& PlayFabId;
    PlayFabPlayerData& data_;
    std::function<void()> signedIn_;
    // Said once: the password could not be kept on this device.
    bool passwordNotRememberedLogged_ = false;
    // The refused-credentials element's own text, kept while it shows the server's words.
    std::optional<std::string> refusedText_;
    // The remembered credentials were refused in this run: the window's fields are used.
    bool rememberedRefused_ = false;
    // A sign-in request is out: another tap before its answer would sign in twice (two room
    // connections, two menus).
    bool signInPending_ = false;
    // A new password is being set: a second tap would spend the code and then be refused.
    bool passwordResetPending_ = false;
};
