/*
 * Drives the social sign-in from the SDK's start to the hand-over to the backend controller. A
 * log-in answer leaves the person's id in the shared GameManager and the sign-in kind in the
 * settings, then starts the manager's session again. Resuming a session with a valid token sends
 * the name and picture queries side by side, and whichever answer completes the pair moves on to
 * signing in or linking. GameManager's LinkFbAccount chooses between those two, and also where a
 * failure is told. The attempt number ties answers to the reading that asked for them.
 */
#include "account/social_login.h"

#include "account/facebook_manager.h"
#include "account/picture_download.h"
#include "account/play_fab_manager.h"
#include "core/game_manager.h"
#include "core/notice.h"
#include "core/player_data.h"
#include "core/screen_refs.h"
#include "core/static_strings.h"
#include "core/text_fields.h"

#include "engine/log.h"

#include <utility>

namespace {

const std::vector<std::string> kReadPermissions = {"public_profile", "email"};
const std::string kFacebookKind = "Facebook";
// The login's id of the person is the social identity the record keeps.
const std::string kUnusableLogin =
    "The social network's login names you by an id this game cannot keep. Play as a guest or "
    "sign in with e-mail instead.";
// What the provider says is shown or logged as one plain line of bounded length.
std::string plain(const std::string& text) {
    return plainText(text, social_graph::kLongestError);
}

} // namespace

engine::App& SocialLogin::app() const {
    return manager_.app();
}

SocialNetwork* SocialLogin::sdk() const {
    return app().findService<SocialNetwork>();
}

bool SocialLogin::available() const {
    const SocialNetwork* network = sdk();
    return network && network->IsInitialized();
}

void SocialLogin::start() {
    SocialNetwork* network = sdk();
    if (!network) {
        engine::Debug::LogWarning("This game has no social network to sign in with; signing in "
                                  "with it is off.");
        manager_.initSession();
        return;
    }
    // An SDK that is already running is not initialised a second time; it only hears that the game
    // is active, and the session starts without waiting for a callback.
    if (network->IsInitialized()) {
        network->ActivateApp();
        manager_.initSession();
        return;
    }
    // The game pauses while the SDK's screens stand in front of it, whichever manager is alive.
    starting_ = true;
    // The first callback is tied to the manager's lifetime because it uses this object. The second
    // captures only the App, so it does not depend on this object still existing.
    network->Init(manager_.lifetime().guard([this] { InitCallback(); }),
                  [&app = app()](bool shown) { OnHideApp(app, shown); });
}

void SocialLogin::InitCallback() {
    // Cleared before anything else, since the logIn() at the end would otherwise see a start still
    // under way and put itself off again.
    starting_ = false;
    if (SocialNetwork* network = sdk(); network && network->IsInitialized())
        network->ActivateApp();
    else
        engine::Debug::LogError("The social network could not be started: signing in with it is "
                                "off until the game starts again. Sign in as a guest or with "
                                "e-mail meanwhile.");
    manager_.initSession();
    // The exchange clears the wish as it reads it, so a log-in asked for during the start runs
    // once. If the SDK did not start, logIn() ends in failed(), which makes the buttons usable
    // again.
    if (std::exchange(logInWhenStarted_, false))
        logIn();
}

void SocialLogin::OnHideApp(engine::App& app, bool shown) {
    app.setPaused(!shown);
}

void SocialLogin::setButtonsUsable(bool usable) {
    screen_refs::setUsable(manager_.facebookLoginButton, usable);
    screen_refs::setUsable(manager_.guestLoginButton, usable);
    // Pressed again while the link is under way, it would start a quick match (FBLogin).
    screen_refs::setUsable(GameManager::Instance().FacebookLinkButton, usable);
}

// Raising the attempt number cuts off answers still on their way. If the picture fails in attempt
// 3 while the name is out, the number becomes 4 and the name answer, carrying 3, is dropped.
void SocialLogin::failed(const std::string& text) {
    manager_.LoggedIn = false;
    loginPending_ = false;
    ++attempt_;
    setButtonsUsable(true);
    if (!GameManager::Instance().LinkFbAccount)
        manager_.showSignInProblem(text);
    else if (Notice* notice = manager_.menuNotice.get())
        notice->show(text);
    else
        engine::Debug::LogWarning(text);
}

void SocialLogin::logIn() {
    const bool linking = GameManager::Instance().LinkFbAccount;
    // While the SDK starts, the request is only remembered; asking again sets the same flag, so
    // several presses still lead to one log-in.
    if (starting_) {
        logInWhenStarted_ = true;
        setButtonsUsable(false);
        return;
    }
    if (!available()) {
        failed(linking ? "Linking with the social network is not available now. Try again "
                         "after the next start of the game."
                       : "Signing in with the social network is not available now. Play as a "
                         "guest or sign in with e-mail instead.");
        return;
    }
    if (loginPending_)
        return;
    loginPending_ = true;
    setButtonsUsable(false);
    sdk()->LogInWithReadPermissions(
        kReadPermissions, manager_.lifetime().guard([this](const SocialLoginResult& result) {
            // Cleared before the answer is handled, so that a log-in started as a result of it is
            // not turned away as a second one.
            loginPending_ = false;
            AuthCallback(result);
        }));
}

// The token the SDK now holds decides whether the log-in worked; `result` is consulted only to
// tell why there is none.
void SocialLogin::AuthCallback(const SocialLoginResult& result) {
    const SocialNetwork* network = sdk();
    const std::optional<SocialAccessToken> token =
        network ? network->CurrentAccessToken() : std::nullopt;
    if (!token) {
        setButtonsUsable(true);
        engine::Debug::Log("User cancelled login");
        // A log-in the person turned down needs no words; one that failed says why. Either way
        // a start that waited on the loading screen offers the choice of sign-in again.
        if (!result.cancelled && !result.error.empty())
            failed("Could not sign in with the social network: " + plain(result.error) +
                   ". Try again, or play as a guest.");
        else if (!GameManager::Instance().LinkFbAccount)
            manager_.showLoginScreen();
        return;
    }
    // Checked before anything is stored, so a refused id leaves neither a shared id nor a
    // remembered sign-in kind behind.
    if (!social_graph::usableId(token->UserId)) {
        failed(kUnusableLogin);
        return;
    }
    GameManager& game = GameManager::Instance();
    game.facebookIDMy = token->UserId;
    // StartScriptController looks for this key when the login scene is made, so it is saved at
    // once rather than after the backend has answered.
    app().settings().SetString(StaticStrings::LoggedTypeKey, kFacebookKind);
    app().settings().Save();
    if (!game.LinkFbAccount)
        manager_.showLoadingCanvas();
    manager_.initSession();
}

void SocialLogin::resumeSession() {
    if (!available()) {
        failed("Signing in with the social network is not available now. Play as a guest or "
               "sign in with e-mail instead.");
        return;
    }
    const std::optional<SocialAccessToken> token = sdk()->CurrentAccessToken();
    if (!token) {
        // Without a token there is nothing to resume, so the log-in is asked for again and its
        // answer comes back through AuthCallback.
        manager_.Invoke("FBLogin", 0.1, [this] { manager_.FBLogin(); });
        return;
    }
    if (!social_graph::usableId(token->UserId)) {
        failed(kUnusableLogin);
        return;
    }
    GameManager::Instance().facebookIDMy = token->UserId;
    // The new number and the cleared flags must come before the queries: each query's callback
    // copies the number as it is sent, and clearing afterwards could wipe out an answer already
    // counted.
    ++attempt_;
    nameAnswered_ = false;
    pictureAnswered_ = false;
    callApiToGetName();
    getMyProfilePicture();
    // Set when the queries are sent, not when the backend agrees; failed() takes it back.
    manager_.LoggedIn = true;
}

void SocialLogin::callApiToGetName() {
    sdk()->API(std::string(social_graph::NameQuery), GraphMethod::Get,
               manager_.lifetime().guard([this, attempt = attempt_](const GraphResult& answer) {
                   APICallbackName(attempt, answer);
               }));
}

void SocialLogin::APICallbackName(int attempt, const GraphResult& answer) {
    if (attempt != attempt_)
        return;
    const social_graph::Read<std::string> name =
        social_graph::read(answer, social_graph::readProfileName);
    // The player's name as every name of the game: it fits the menu and the seats.
    if (name.ok())
        GameManager::Instance().nameMy = plainText(name.value, StaticStrings::longestPlayerName);
    else
        engine::Debug::Log("Error " + name.error);
    // Counts as answered even after an error: a missing name does not stop the sign-in, and nameMy
    // keeps what it held. A missing picture address does end the attempt.
    nameAnswered_ = true;
    proceedWhenProfiled();
}

void SocialLogin::getMyProfilePicture() {
    sdk()->API(std::string(social_graph::PictureQuery), GraphMethod::Get,
               manager_.lifetime().guard([this, attempt = attempt_](const GraphResult& answer) {
                   pictureAnswered(attempt, answer);
               }));
}

void SocialLogin::pictureAnswered(int attempt, const GraphResult& answer) {
    if (attempt != attempt_)
        return;
    const social_graph::Read<std::string> url =
        social_graph::read(answer, social_graph::readPictureAddress);
    if (!url.ok()) {
        engine::Debug::Log("Error retreiving image: " + url.error);
        failed("Could not read your profile from the social network (" + url.error +
               "). Try again in a moment.");
        return;
    }
    GameManager::Instance().avatarMyUrl = url.value;
    // A picture that arrives after the menu was made, or after the link, shows there too.
    loadImageMy(url.value, manager_.lifetime(), [] {
        // This runs when the picture arrives, so the choice of avatar is read then and not when
        // the download began; a player using another avatar keeps it on screen.
        const GameManager& game = GameManager::Instance();
        if (game.myPlayerData->GetAvatarIndex() == MyPlayerData::SocialAvatarIndex)
            screen_refs::setPicture(game.myAvatarElement, game.facebookAvatar);
    });
    pictureAnswered_ = true;
    proceedWhenProfiled();
}

// Called after each of the two answers, in whichever order they come: the first call finds the
// other flag unset and returns, the second goes on.
void SocialLogin::proceedWhenProfiled() {
    // The record is written with the name, so the step waits for both answers (not for the
    // picture's download, which fills in when it arrives).
    if (!nameAnswered_ || !pictureAnswered_)
        return;
    // Resetting the pair makes the hand-over happen once per reading; the backend request must not
    // be sent twice.
    nameAnswered_ = false;
    pictureAnswered_ = false;
    PlayFabManager* playFab = manager_.playFabManager.get();
    if (!playFab) {
        engine::Debug::LogError("The social sign-in cannot go on: the scene has no "
                                "\"PlayFabManager\".");
        return;
    }
    if (GameManager::Instance().LinkFbAccount)
        playFab->LinkFacebookAccount();
    else
        playFab->LoginWithFacebook();
}

void SocialLogin::getFacebookInvitableFriends(OnInvitableFriends listed) {
    SocialNetwork* network = sdk();
    // available() is false when there is no network, so the pointer is not followed in that case.
    if (!available() || !network->IsLoggedIn()) {
        engine::Debug::Log("Something went wrong. The social network is not signed in.  ");
        return;
    }
    network->API(std::string(social_graph::InvitableFriendsQuery), GraphMethod::Get,
                 manager_.lifetime().guard([listed = std::move(listed)](const GraphResult& answer) {
                     const social_graph::Read<social_graph::InvitableFriends> read =
                         social_graph::read(answer, social_graph::readInvitableFriends);
                     if (!read.ok()) {
                         engine::Debug::Log("Something went wrong. " + read.error + "  " +
                                            plain(answer.RawResult));
                         // `listed` is not called on a failure, so a caller cannot wait for it as
                         // a sign that the query has ended. An answer without usable friends does
                         // call it, with an empty list.
                         return;
                     }
                     engine::Debug::Log("Friends Count: " + std::to_string(read.value.count));
                     listed(read.value.friends);
                 }));
}
