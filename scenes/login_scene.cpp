/*
 * Builds the sign-in screen as a tree of elements under the root and wires it to the controllers
 * that run it. Small helpers make the windows, fields, marks and badges; buildLoginScene places
 * them, connects the buttons to FacebookManager and PlayFabManager, then gives both managers and
 * the start script references to the elements. The managers can come from an earlier scene, so
 * they are looked up through GameManager, made when missing, and pointed at the fresh elements on
 * each build. The order of creation matters: a button needs its manager, and later elements lie
 * over earlier ones.
 */
#include "scenes/login_scene.h"

#include "account/facebook_manager.h"
#include "account/play_fab_manager.h"
#include "account/start_script_controller.h"
#include "account/static_game_variables_controller.h"
#include "core/game_manager.h"
#include "core/player_data.h"
#include "core/static_strings.h"
#include "scenes/connection_lost_window.h"
#include "scenes/scene_parts.h"

#include "engine/app.h"
#include "engine/widgets.h"

#include <cstddef>
#include <functional>
#include <string>

namespace {

using engine::Element;
using engine::InputField;
using engine::Vec2;
using scene_parts::child;
using scene_parts::form;
using scene_parts::label;
using scene_parts::numbered;
using scene_parts::sized;

using scene_parts::kScreenSize;
constexpr Vec2 kWindow{640, 820};
constexpr Vec2 kWideButton{440, 96};
constexpr Vec2 kField{480, 72};
constexpr Vec2 kCloseButton{72, 72};
// Measured from the window's centre: a 72-unit button here reaches 280 + 36 = 316 and 370 + 36 =
// 406, just inside the window's half sizes of 320 and 410.
constexpr Vec2 kCloseCorner{280, 370};
// A field's hint sits on a line above it, its mark (why its text is refused) on a line below,
// each as wide as the field so that a long text shrinks rather than wraps onto the field.
constexpr Vec2 kHintOffset{0, 58};
// Half the field's height plus half the line's, 36 + 20 = 56, so the mark touches the field's
// lower edge without covering it.
constexpr Vec2 kMarkOffset{0, -56};
constexpr Vec2 kFieldLine{480, 40};
// The coins a new account starts with, on a badge at the top right corner of its button.
constexpr Vec2 kCoinBadge{170, 54};
// From the centre of a 440 by 96 button the badge spans 85 to 255 across and 31 to 85 up, so it
// overlaps the corner at (220, 48).
constexpr Vec2 kCoinBadgeCorner{170, 58};
constexpr int kAvatarCount = 4;
// The longest e-mail address mail systems deliver to, the longest password the backend keeps,
// and the longest player name.
constexpr std::size_t kEmailLimit = 254;
constexpr std::size_t kPasswordLimit = 128;
// The rename dialog of the menu uses the same constant, so both places allow names of the same
// length.
constexpr std::size_t kNicknameLimit = StaticStrings::longestPlayerName;
// A mailed code is 12 characters in groups of four; room for the dashes or blanks typed.
constexpr std::size_t kRecoveryCodeLimit = 20;

// A click on the button calls `operation` on `target` while the target lives.
template <typename T> std::function<void()> call(T& target, void (T::*operation)()) {
    // The button may outlive its target. A plain reference would then dangle, while the Ref gives
    // null and the click does nothing.
    return [alive = engine::Ref<T>(target), operation] {
        if (T* object = alive.get())
            (object->*operation)();
    };
}

// Takes the size last so that it can default to the wide button; the close and password-recovery
// buttons pass their own.
Element& button(Element& parent, const std::string& name, Vec2 position, std::string text,
                std::function<void()> action, Vec2 size = kWideButton) {
    return scene_parts::button(parent, name, position, size, std::move(text), std::move(action));
}

// Returns the input, not its element, because callers need it for forms and managers; its element
// is still reachable through element(). The hint is a child of the field and so moves with it.
InputField& field(Element& window, const std::string& name, Vec2 position, std::string hint,
                  InputField::ContentType type, std::size_t limit) {
    Element& made = sized(child(window, name, position), kField);
    made.setPicture("input_field");
    sized(label(made, "Hint", kHintOffset, std::move(hint)), kFieldLine);
    auto& input = made.add<InputField>();
    input.contentType = type;
    input.characterLimit = limit;
    return input;
}

// The window starts hidden in the middle of the root; showing and closing it is left to the
// managers that receive it.
Element& window(Element& root, const std::string& name, std::string title) {
    Element& made = sized(child(root, name, {}, false), kWindow);
    made.setPicture("window");
    label(made, "Title", {0, 340}, std::move(title));
    return made;
}

// Why a field's text is refused, under the field; shown only then.
Element& mark(InputField& field) {
    // Made without text: the managers get a reference to the mark, and the reason depends on what
    // was typed.
    Element& made = sized(label(field.element(), "Mark", kMarkOffset, ""), kFieldLine);
    made.SetActive(false);
    return made;
}

// A message of a window, shown only when there is something to say.
Element& note(Element& window, const std::string& name, Vec2 position, std::string text = {}) {
    // 560 units wide, which leaves 40 free on each side of a 640-unit window.
    return sized(label(window, name, position, std::move(text)), {560, 60});
}

Element& coinBadge(Element& button, const std::string& name) {
    Element& made = sized(label(button, name, kCoinBadgeCorner, ""), kCoinBadge);
    made.setPicture("coin_counter");
    return made;
}

Element& screen(Element& root, const std::string& name, const std::string& picture) {
    Element& made = sized(child(root, name), kScreenSize);
    made.setPicture(picture);
    return made;
}

// The long-lived objects of the run; made here only when the run has none alive yet.
struct Controllers {
    PlayFabManager& playFab;
    FacebookManager& facebook;
};

// Reuses a manager that GameManager still refers to, since a second one beside it would split the
// sign-in state. A missing manager is made under this scene's root.
Controllers longLivedControllers(Element& root) {
    GameManager& game = GameManager::Instance();
    PlayFabManager* playFab = game.playfabManager.get();
    if (!playFab)
        playFab = &child(root, "PlayFabManager").add<PlayFabManager>();
    FacebookManager* facebook = game.facebookManager.get();
    if (!facebook)
        facebook = &child(root, "FacebookManager").add<FacebookManager>();
    // The avatar table is found by its element name, so the new child must carry exactly that
    // name; otherwise a later visit would add a second table.
    if (!root.app().find(AvatarTable::ContainerName)) {
        auto& table = child(root, std::string(AvatarTable::ContainerName))
                          .add<StaticGameVariablesController>();
        // Pushed in rising order, so that an avatar's number is also its index in the list: entry
        // 2 is the picture numbered 2.
        for (int avatar = 0; avatar < kAvatarCount; ++avatar)
            table.avatars.push_back(numbered("avatar_", avatar));
    }
    return {*playFab, *facebook};
}

} // namespace

void buildLoginScene(Element& root) {
    using Type = InputField::ContentType;

    // First in the tree, so that its choice of screen comes before a remembered sign-in that
    // changes the screen at once.
    auto& start = child(root, "StartScript").add<StartScriptController>();

    // The login art stays behind the login screen, the loading screen and every window.
    screen(root, "LoginArt", "login_background");
    Element& login = sized(child(root, "LoginCanvas"), kScreenSize);
    Element& title = sized(label(login, "Title", {0, 400}, "LUDO ZORVI"), {600, 160});
    title.setPicture("game_title");
    Element& problem = note(login, "SignInProblem", {0, -380});
    problem.SetActive(false);

    // Created after the login canvas and just as large, so it covers the login screen while it is
    // active.
    Element& splash = screen(root, "SplashCanvas", "splash_background");
    label(splash, "LoadingText", {0, -420}, "Loading...");

    Element& loginWindow = window(root, "LoginDialog", "SIGN IN WITH E-MAIL");
    InputField& loginEmail =
        field(loginWindow, "EmailInput", {0, 200}, "E-mail address", Type::Standard, kEmailLimit);
    InputField& loginPassword =
        field(loginWindow, "PasswordInput", {0, 40}, "Password", Type::Password, kPasswordLimit);
    Element& loginEmailMark = mark(loginEmail);
    // One message serves both fields, so the password has no mark of its own. It spans -80 to -20,
    // between the password field's lower edge at 40 - 36 = 4 and the button's upper edge at -150 +
    // 48 = -102.
    Element& refused = note(loginWindow, "InvalidEmailOrPassword", {0, -50},
                            "Wrong e-mail address or password. Check them and try again.");
    refused.SetActive(false);

    Element& registerWindow = window(root, "RegisterDialog", "NEW ACCOUNT");
    InputField& registerEmail = field(registerWindow, "EmailInput", {0, 230}, "E-mail address",
                                      Type::Standard, kEmailLimit);
    // Fields with marks need 160 units between them: the e-mail mark ends at 230 - 56 - 20 = 154,
    // and this field's hint begins at 70 + 58 + 20 = 148.
    InputField& registerPassword =
        field(registerWindow, "PasswordInput", {0, 70}, "Password (at least 6 characters)",
              Type::Password, kPasswordLimit);
    // The hint is composed from the limit itself, so the two cannot disagree when the limit
    // changes.
    InputField& registerNickname =
        field(registerWindow, "NicknameInput", {0, -90},
              "Nickname (up to " + std::to_string(kNicknameLimit) + " characters)", Type::Standard,
              kNicknameLimit);
    Element& registerEmailMark = mark(registerEmail);
    Element& registerPasswordMark = mark(registerPassword);
    Element& registerNicknameMark = mark(registerNickname);
    Element& invalidInput = note(registerWindow, "InvalidInput", {0, -190});
    invalidInput.SetActive(false);

    // First the mail with a one-time code, then the code with the new password.
    Element& recoveryWindow = window(root, "ForgetPasswordDialog", "FORGOT PASSWORD");
    InputField& recoveryEmail = field(recoveryWindow, "EmailInput", {0, 230}, "E-mail address",
                                      Type::Standard, kEmailLimit);
    InputField& recoveryCode = field(recoveryWindow, "CodeInput", {0, -10}, "Code from the mail",
                                     Type::Standard, kRecoveryCodeLimit);
    // The recovery fields have no marks, so 130 units are enough here: the code field ends at -10
    // - 36 = -46 and this hint begins at -140 + 58 + 20 = -62.
    InputField& newPassword = field(recoveryWindow, "NewPasswordInput", {0, -140}, "New password",
                                    Type::Password, kPasswordLimit);
    Element& information = note(recoveryWindow, "InformationText", {0, -350});
    information.SetActive(false);

    // Needed before the first button, because each click handler is bound to an existing manager.
    const Controllers controllers = longLivedControllers(root);
    buildConnectionLostWindow(root);
    PlayFabManager& playFab = controllers.playFab;
    FacebookManager& facebook = controllers.facebook;

    Element& facebookButton = button(login, "FacebookLoginButton", {0, 80}, "LOGIN WITH FACEBOOK",
                                     call(facebook, &FacebookManager::FBLoginWithoutLink));
    Element& facebookCoins = coinBadge(facebookButton, "FacebookCoins");
    // Placed 140 units below the Facebook button to leave room for the badge: its top is at -60 +
    // 58 + 27 = 25, and the button above ends at 80 - 48 = 32.
    Element& guestButton = button(login, "GuestLoginButton", {0, -60}, "PLAY AS GUEST",
                                  call(facebook, &FacebookManager::GuestLogin));
    Element& guestCoins = coinBadge(guestButton, "GuestCoins");
    button(login, "EmailLoginButton", {0, -200}, "SIGN IN WITH E-MAIL",
           call(facebook, &FacebookManager::IDLoginButtonPressed));

    // Sending what was typed is PlayFabManager's part, moving between the windows
    // FacebookManager's.
    Element& signIn = button(loginWindow, "LoginButton", {0, -150}, "SIGN IN",
                             call(playFab, &PlayFabManager::LoginWithEmailAccount));
    button(loginWindow, "RegisterButton", {0, -260}, "NEW ACCOUNT",
           call(facebook, &FacebookManager::showRegisterDialog));
    button(loginWindow, "ForgotPasswordButton", {0, -350}, "FORGOT PASSWORD?",
           call(facebook, &FacebookManager::showForgetPasswordDialog), {440, 60});
    Element& closeLogin = button(loginWindow, "CloseButton", kCloseCorner, "X",
                                 call(facebook, &FacebookManager::CloseLoginDialog), kCloseButton);
    form(loginWindow, {&loginEmail, &loginPassword}, &signIn, closeLogin);

    Element& create = button(registerWindow, "RegisterButton", {0, -280}, "CREATE ACCOUNT",
                             call(playFab, &PlayFabManager::RegisterNewAccountWithID));
    Element& closeRegister =
        button(registerWindow, "CloseButton", kCloseCorner, "X",
               call(facebook, &FacebookManager::CloseRegisterDialog), kCloseButton);
    form(registerWindow, {&registerEmail, &registerPassword, &registerNickname}, &create,
         closeRegister);

    Element& send = button(recoveryWindow, "SendButton", {0, 120}, "SEND RECOVERY MAIL",
                           call(playFab, &PlayFabManager::resetPassword));
    Element& setPassword =
        button(recoveryWindow, "SetPasswordButton", {0, -250}, "SET NEW PASSWORD",
               call(playFab, &PlayFabManager::setNewPassword));
    Element& closeRecovery =
        button(recoveryWindow, "CloseButton", kCloseCorner, "X",
               call(facebook, &FacebookManager::CloseForgetPasswordDialog), kCloseButton);
    // Return in the address sends the mail; in the second step it sets the password.
    engine::Form& recovery = form(recoveryWindow, {}, &setPassword, closeRecovery);
    // Added one by one because the address has a submit button of its own; the code and the new
    // password use the form's, SET NEW PASSWORD.
    recovery.addField(recoveryEmail, send.get<engine::Button>());
    recovery.addField(recoveryCode);
    recovery.addField(newPassword);

    // The script was made before these elements existed, so its references can be filled only now.
    start.splashCanvas = splash;
    start.LoginCanvas = login;
    start.fbLoginCoinText = facebookCoins;
    start.guestLoginCoinText = guestCoins;

    // A manager kept from an earlier visit still holds what that build gave it. A new element that
    // a manager uses must therefore be assigned here on each build, not just when the manager is
    // made.
    facebook.facebookLoginButton = facebookButton;
    facebook.guestLoginButton = guestButton;
    facebook.loginCanvas = login;
    facebook.splashCanvas = splash;
    facebook.idLoginDialog = loginWindow;
    facebook.idRegisterDialog = registerWindow;
    facebook.forgetPasswordDialog = recoveryWindow;
    facebook.loginEmail = loginEmail;
    facebook.loginPassword = loginPassword;
    facebook.loginInvalidEmailorPassword = refused;
    facebook.loginEmailMark = loginEmailMark;
    facebook.registerEmail = registerEmail;
    facebook.registerPassword = registerPassword;
    facebook.registerNickname = registerNickname;
    facebook.registerInvalidInput = invalidInput;
    facebook.registerEmailMark = registerEmailMark;
    facebook.registerPasswordMark = registerPasswordMark;
    facebook.registerNicknameMark = registerNicknameMark;
    facebook.resetPasswordEmail = recoveryEmail;
    facebook.resetPasswordInformationText = information;
    facebook.resetPasswordCode = recoveryCode;
    facebook.resetPasswordNewPassword = newPassword;
    facebook.signInProblemText = problem;

    playFab.signIn.loginEmail = loginEmail;
    playFab.signIn.loginPassword = loginPassword;
    playFab.signIn.loginInvalidEmailorPassword = refused;
    playFab.signIn.loginEmailMark = loginEmailMark;
    // Not the same as facebook.loginCanvas: that one is the whole login screen, this one just the
    // e-mail window.
    playFab.signIn.loginCanvas = loginWindow;
    playFab.signIn.regiterEmail = registerEmail;
    playFab.signIn.registerPassword = registerPassword;
    playFab.signIn.registerNickname = registerNickname;
    playFab.signIn.registerInvalidInput = invalidInput;
    playFab.signIn.registerEmailMark = registerEmailMark;
    playFab.signIn.registerPasswordMark = registerPasswordMark;
    playFab.signIn.registerNicknameMark = registerNicknameMark;
    playFab.signIn.registerCanvas = registerWindow;
    playFab.signIn.resetPasswordEmail = recoveryEmail;
    playFab.signIn.resetPasswordInformationText = information;
    playFab.signIn.resetPasswordCode = recoveryCode;
    playFab.signIn.resetPasswordNewPassword = newPassword;
    // Works from the root alone, so it comes after the last button has been added to the tree.
    scene_parts::clickingButtons(root);
}
