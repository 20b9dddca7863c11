/*
 * Signs the player in as a guest of this device, with an e-mail account or by registering one, and
 * runs both steps of password recovery. Each sign-in passes startSignIn, which admits one request
 * at a time until its answer comes. A success sets the shared player id, seeds a new account or
 * checks an existing one, records the way of signing in on the device and ends with signedIn_. A
 * failure leaves the id alone and is reported to the player. The e-mail path tries remembered
 * credentials before the window's fields until the server refuses them. Recovery stands apart and
 * signs nobody in.
 */
#include "account/play_fab_sign_in.h"

#include "account/facebook_manager.h"
#include "account/play_fab_player_data.h"
#include "core/screen_refs.h"
#include "core/text_fields.h"
#include "wire/email_rule.h"

#include "core/game_manager.h"
#include "core/player_data.h"
#include "core/static_strings.h"
#include "platform/credential_store.h"

#include "engine/app.h"
#include "engine/log.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

using screen_refs::setShown;
using screen_refs::showText;
using screen_refs::textOf;

namespace {

// The two kinds below are stored text: the settings keep one as the last way of signing in, and
// the account's user data takes one under kLoggedTypeEntry. Changing a spelling would orphan
// values that are already saved.
const std::string kGuestKind = "Guest";
const std::string kEmailKind = "EmailAccount";
const std::string kLoggedTypeEntry = "LoggedType";
// The registration window's TooShortPassword text spells out this 6, so the two must change
// together; setNewPassword builds its message from the constant.
constexpr std::size_t kMinPasswordCharacters = 6;
constexpr int kGuestNameDigits = 6;

// The identifier this device signs in with as a guest, made on first use.
std::string deviceIdentifier(engine::App& app) {
    // An identifier already in the settings is used unchanged, because it is what leads this
    // device back to its guest account. An empty text counts as none.
    engine::Settings& settings = app.settings();
    std::string id = settings.GetString(StaticStrings::UniqueIdentifierKey);
    if (id.empty()) {
        id = app.random().guidText();
        settings.SetString(StaticStrings::UniqueIdentifierKey, id);
        // Kept at once: the account the backend makes for it must not be lost with the app.
        settings.Save();
    }
    return id;
}

// "Guest" and six digits, each of 0 to 8.
std::string newGuestName(engine::Random& random) {
    // Draws of 4, 0, 8, 1, 7 and 2 give "Guest408172". There are 9 to the power of 6, or 531441,
    // such names and nothing here checks for a duplicate, so the name must not serve as an
    // identifier.
    std::string name = "Guest";
    for (int digit = 0; digit < kGuestNameDigits; ++digit)
        name += static_cast<char>('0' + random.rangeInclusive(0, 8));
    return name;
}

// A busy or throttled server (its message says to wait, and for how long), or one out of reach
// (the message says why: its certificate refused, say): nothing was refused.
bool refusedNothing(const BackendError& error) {
    // Any other code counts as a real refusal. The callers use the difference to choose between
    // the server's message and their own text, and to decide whether remembered credentials may be
    // tried again.
    return error.code == static_cast<int>(BackendErrorCode::Busy) ||
           error.code == static_cast<int>(BackendErrorCode::TooManyAttempts) ||
           error.code == static_cast<int>(BackendErrorCode::Unavailable);
}

// A field's mark shows `reason` while the field's text is refused.
void markField(const screen_refs::ElementRef& mark, bool refused, const char* reason) {
    // The mark is hidden again once the text is accepted, so a reason from an earlier attempt does
    // not stay under a corrected field.
    if (refused)
        showText(mark, reason);
    else
        setShown(mark, false);
}

// Does nothing when the social controller is gone; the sign-in goes on without the loading canvas.
void showLoadingScreen(const engine::Ref<FacebookManager>& facebook) {
    if (FacebookManager* alive = facebook.get())
        alive->showLoadingCanvas();
}

} // namespace

// The id and the player data are held by reference, so both must outlive this object, and writing
// PlayFabId changes the owner's string.
PlayFabSignIn::PlayFabSignIn(engine::Behaviour& owner, std::string& playFabId,
                             PlayFabPlayerData& data, std::function<void()> signedIn)
    : PlayFabPart(owner), PlayFabId(playFabId), data_(data), signedIn_(std::move(signedIn)) {}

// Guest, e-mail and registration share this one flag. Call it last before sending the request:
// only the request's answer clears the flag, so returning early after a true result would block
// further sign-ins.
bool PlayFabSignIn::startSignIn() {
    if (signInPending_) {
        engine::Debug::Log("A sign-in is already under way.");
        return false;
    }
    signInPending_ = true;
    return true;
}

void PlayFabSignIn::Login() {
    if (!startSignIn())
        return;
    // The same identifier goes out at each guest sign-in, so a returning device reaches the
    // account it made before, and NewlyCreated in the answer tells the two cases apart.
    app().service<BackendClient>().LoginWithCustomID(
        deviceIdentifier(app()), true,
        lifetime().guard([this](const LoginResult& result) { signedInAsGuest(result); }),
        lifetime().guard([this](const BackendError& error) {
            signInPending_ = false;
            engine::Debug::LogError("Guest sign-in failed: " + error.message);
            if (FacebookManager* facebook = fbManager.get())
                facebook->showSignInProblem("Could not sign in as a guest. " + error.message);
        }));
}

// A new account gets a drawn name, sent in the same update as the sign-in kind. For an existing
// one only the kind is written, so the name it has stored is not overwritten.
void PlayFabSignIn::signedInAsGuest(const LoginResult& result) {
    signInPending_ = false;
    PlayFabId = result.PlayFabId;
    GameManager& game = GameManager::Instance();
    UserDataUpdate update{{kLoggedTypeEntry, kGuestKind}};
    if (result.NewlyCreated) {
        data_.setInitNewAccountData(false);
        game.nameMy = newGuestName(app().random());
        update[std::string(MyPlayerData::PlayerName)] = game.nameMy;
    } else {
        data_.CheckIfFirstTitleLogin(PlayFabId, false);
    }
    // The display name is set to the player id, not to the name the player sees, which is kept in
    // the user data under PlayerName. A failure is only logged and does not hold up the sign-in.
    app().service<BackendClient>().UpdateUserTitleDisplayName(
        PlayFabId, [] {},
        [](const BackendError& error) {
            engine::Debug::Log("Title Display name updated error: " + std::to_string(error.code));
        });
    game.myPlayerData->UpdateUserData(update);
    app().settings().SetString(StaticStrings::LoggedTypeKey, kGuestKind);
    app().settings().Save();
    showLoadingScreen(fbManager);
    signedIn_();
}

// Chooses between three ways: a recalled password signs in at once, an open window has its fields
// read, and a closed window is opened with the remembered address filled in. The note from the
// last attempt is hidden first in each case.
void PlayFabSignIn::LoginWithEmailAccount() {
    setShown(loginInvalidEmailorPassword, false);
    const std::string remembered = app().settings().GetString(StaticStrings::EmailAccountKey);
    std::optional<std::string> password;
    // The password stays unset when no address is remembered, when the server refused the pair
    // earlier in this run, or when the device has no credential store. The code below then turns
    // to the window.
    if (!remembered.empty() && !rememberedRefused_)
        if (CredentialStore* store = app().findService<CredentialStore>())
            password = store->recall(remembered);
    if (password) {
        signInWithEmail(remembered, *password, true);
        return;
    }
    const engine::Element* window = loginCanvas.get();
    // A missing window counts as open: the fields are read, since there is nothing to bring up.
    if (!window || window->activeInHierarchy()) {
        const std::string email = textOf(loginEmail);
        // No account has such an address: both ends register only what the rule takes.
        const bool address = isValidEmailAddress(email);
        markField(loginEmailMark, !address, "This is not an e-mail address");
        if (address)
            signInWithEmail(email, textOf(loginPassword), false);
        return;
    }
    // Started with the window closed (the sign-in on start) and no password to go with the
    // remembered address: the player completes the window.
    screen_refs::setFieldText(loginEmail, remembered);
    if (FacebookManager* facebook = fbManager.get())
        facebook->showEmailLoginWindow();
}

void PlayFabSignIn::signInWithEmail(const std::string& email, const std::string& password,
                                    bool remembered) {
    // The address and password are captured by value, so a success stores the pair that the server
    // accepted even if the player has edited the fields while waiting.
    if (!startSignIn())
        return;
    app().service<BackendClient>().LoginWithEmailAddress(
        email, password, lifetime().guard([this, email, password](const LoginResult& result) {
            signedInWithEmail(result, email, password);
        }),
        lifetime().guard([this, email, remembered](const BackendError& error) {
            signInPending_ = false;
            showSignInRefusal(error);
            engine::Debug::Log("Error logging in player with custom ID: " + error.message);
            if (!remembered)
                return;
            // Trying them again would refuse the player for good: from now on the window's
            // fields count, and the credentials stay remembered until a sign-in replaces them.
            // A server that asks to wait, or was not reached, refused nothing: they are tried
            // again.
            rememberedRefused_ = !refusedNothing(error);
            // The window is opened after any failure of remembered credentials, even a busy
            // server. After a refusal the next attempt reads these fields; after a busy answer it
            // recalls the stored password again.
            screen_refs::setFieldText(loginEmail, email);
            if (FacebookManager* facebook = fbManager.get())
                facebook->showEmailLoginWindow();
        }));
}

void PlayFabSignIn::showSignInRefusal(const BackendError& error) {
    const engine::Element* note = loginInvalidEmailorPassword.get();
    if (!note)
        return;
    // The element's own text is taken once, before the first overwrite. If a busy answer comes
    // first and a wrong password second, the note shows the server's message and then its own text
    // again; reading it each time would pick up the server's message as its own.
    if (!refusedText_)
        refusedText_ = note->text();
    showText(loginInvalidEmailorPassword, refusedNothing(error) ? error.message : *refusedText_);
}

void PlayFabSignIn::signedInWithEmail(const LoginResult& result, const std::string& email,
                                      const std::string& password) {
    PlayFabId = result.PlayFabId;
    // These credentials were just accepted and are about to be stored, so remembered ones may be
    // used again from here on.
    rememberedRefused_ = false;
    signInPending_ = false;
    setShown(loginCanvas, false);
    rememberEmailAccount(email, password);
    if (result.NewlyCreated)
        data_.setInitNewAccountData(false);
    else
        data_.CheckIfFirstTitleLogin(PlayFabId, false);
    // The stored name replaces the local one; an account without a name entry is given the local
    // name instead. signedIn_ below does not wait for this answer, so what follows the sign-in may
    // still see the old name.
    app().service<BackendClient>().GetUserData(
        PlayFabId, lifetime().guard([](const UserData& data) {
            GameManager& game = GameManager::Instance();
            const auto name = data.find(std::string(MyPlayerData::PlayerName));
            if (name != data.end())
                game.nameMy = name->second.value;
            else
                game.myPlayerData->UpdateUserData(
                    {{std::string(MyPlayerData::PlayerName), game.nameMy}});
        }),
        [](const BackendError& error) {
            engine::Debug::Log("Data updated error " + error.message);
        });
    showLoadingScreen(fbManager);
    signedIn_();
}

void PlayFabSignIn::RegisterNewAccountWithID() {
    const std::string email = textOf(regiterEmail);
    const std::string password = textOf(registerPassword);
    const std::string nickname = textOf(registerNickname);
    setShown(registerInvalidInput, false);
    // The fields are checked before startSignIn, so invalid input returns without taking the flag
    // that only a server answer would release.
    if (!registrationInputValid(email, password, nickname)) {
        showText(registerInvalidInput, "Invalid input specified");
        return;
    }
    if (!startSignIn())
        return;
    app().service<BackendClient>().RegisterPlayFabUser(
        email, password,
        lifetime().guard([this, email, password, nickname](const LoginResult& result) {
            registered(result, email, password, nickname);
        }),
        lifetime().guard([this](const BackendError& error) {
            signInPending_ = false;
            showText(registerInvalidInput, error.message);
        }));
}

bool PlayFabSignIn::registrationInputValid(const std::string& email, const std::string& password,
                                           const std::string& nickname) {
    // All three checks are worked out before they are combined, so each wrong field gets its mark
    // at once. Combining the calls directly with && would stop at the first failure. A password of
    // 5 characters is marked and one of 6 passes.
    const bool address = isValidEmailAddress(email);
    const bool longEnough = characterCount(password) >= kMinPasswordCharacters;
    const bool named = !isBlank(nickname);
    markField(registerEmailMark, !address, NotAnEmailAddress);
    markField(registerPasswordMark, !longEnough, TooShortPassword);
    markField(registerNicknameMark, !named, NoNickname);
    return address && longEnough && named;
}

void PlayFabSignIn::registered(const LoginResult& result, const std::string& email,
                               const std::string& password, const std::string& nickname) {
    signInPending_ = false;
    PlayFabId = result.PlayFabId;
    // The nickname comes from the captured form text and goes both into the game and into the
    // account's user data, while the display name is again the player id.
    setShown(registerCanvas, false);
    rememberEmailAccount(email, password);
    GameManager::Instance().nameMy = nickname;
    data_.setInitNewAccountData(false);
    app().service<BackendClient>().UpdateUserTitleDisplayName(
        PlayFabId, [] {}, [](const BackendError&) {});
    GameManager::Instance().myPlayerData->UpdateUserData(
        {{kLoggedTypeEntry, kEmailKind}, {std::string(MyPlayerData::PlayerName), nickname}});
    showLoadingScreen(fbManager);
    signedIn_();
}

// The address and the sign-in kind are saved even when the password could not be kept. The next
// e-mail sign-in then finds an address without a password and opens the window with it filled in.
void PlayFabSignIn::rememberEmailAccount(const std::string& email, const std::string& password) {
    engine::Settings& settings = app().settings();
    settings.SetString(StaticStrings::EmailAccountKey, email);
    CredentialStore* store = app().findService<CredentialStore>();
    const RememberResult kept =
        store ? store->remember(email, password)
              : RememberResult{false, "this device has no protected credential storage"};
    // A device without a store would give the same reason at each sign-in, so the warning is
    // logged once for this object.
    if (!kept.stored && !passwordNotRememberedLogged_) {
        passwordNotRememberedLogged_ = true;
        engine::Debug::LogWarning("The password is not remembered: " + kept.reason);
    }
    settings.SetString(StaticStrings::LoggedTypeKey, kEmailKind);
    settings.Save();
}

void PlayFabSignIn::resetPassword() {
    setShown(resetPasswordInformationText, false);
    app().service<BackendClient>().SendAccountRecoveryEmail(
        textOf(resetPasswordEmail), lifetime().guard([this] {
            showText(resetPasswordInformationText, "Email sent to your address. Check your inbox");
        }),
        lifetime().guard([this](const BackendError& error) {
            showText(resetPasswordInformationText,
                     refusedNothing(error) ? error.message
                                           : "Account with specified email doesn't exist");
        }));
}

void PlayFabSignIn::setNewPassword() {
    // This flag is separate from the sign-in one. It is taken only after the length check, because
    // only the answer clears it.
    if (passwordResetPending_)
        return;
    setShown(resetPasswordInformationText, false);
    const std::string password = textOf(resetPasswordNewPassword);
    if (characterCount(password) < kMinPasswordCharacters) {
        showText(resetPasswordInformationText,
                 "The new password is too short. Choose one of at least " +
                     std::to_string(kMinPasswordCharacters) + " characters.");
        return;
    }
    passwordResetPending_ = true;
    app().service<BackendClient>().ResetPassword(
        textOf(resetPasswordCode), password, lifetime().guard([this] {
            passwordResetPending_ = false;
            // Both fields are emptied on success because the code is spent. After a failure they
            // keep their text, so the player can correct the code or try again.
            screen_refs::setFieldText(resetPasswordCode, "");
            screen_refs::setFieldText(resetPasswordNewPassword, "");
            showText(resetPasswordInformationText,
                     "Your password is changed. Close this window and sign in with it.");
        }),
        lifetime().guard([this](const BackendError& error) {
            passwordResetPending_ = false;
            if (error.code == static_cast<int>(BackendErrorCode::InvalidCode))
                showText(resetPasswordInformationText,
                         "This code is wrong or was used already. Check the code in the mail, "
                         "or send a new mail.");
            else
                showText(resetPasswordInformationText,
                         "The password was not changed: " + error.message);
        }));
}
