/*
 * Signs the player in through the social network, or links that network to the account already in
 * use. Both start from the network's current access token, share the pending_ flag so that one
 * request is out at a time, and report failures through failed. A sign-in sets the player id,
 * seeds or checks the account, settles which name counts and ends with signedIn_. Linking keeps
 * the player id, adds the coin reward to the account's data and refreshes the menu in place.
 */
#include "account/play_fab_social_sign_in.h"

#include "account/facebook_manager.h"
#include "account/play_fab_player_data.h"
#include "core/game_manager.h"
#include "core/player_data.h"
#include "core/screen_refs.h"
#include "core/static_strings.h"
#include "core/text_fields.h"
#include "platform/social_network.h"

#include "engine/app.h"
#include "engine/log.h"

#include <utility>

namespace {

const std::string kFacebookKind = "Facebook";
const std::string kLoggedTypeEntry = "LoggedType";
const std::string kFacebookIdEntry = "FacebookID";

// The user data is keyed by std::string, and a string_view does not convert to one implicitly, so
// the shared keys pass through here.
std::string entry(std::string_view key) {
    return std::string(key);
}

} // namespace

PlayFabSocialSignIn::PlayFabSocialSignIn(engine::Behaviour& owner, std::string& playFabId,
                                         PlayFabPlayerData& data, std::function<void()> signedIn)
    : PlayFabPart(owner), PlayFabId(playFabId), data_(data), signedIn_(std::move(signedIn)) {}

// The player is told through the social controller; without one the text goes to the log, so the
// failure still leaves a trace.
void PlayFabSocialSignIn::failed(const std::string& text) {
    if (FacebookManager* facebook = GameManager::Instance().facebookManager.get())
        facebook->socialSignInFailed(text);
    else
        engine::Debug::LogWarning(text);
}

// Gives the token for the backend and puts the user's id into socialId. Without a network service
// or a current token it reports the failure itself, leaves socialId untouched and returns nothing,
// so callers only need to return.
std::optional<std::string> PlayFabSocialSignIn::tokenText(std::string& socialId) const {
    const SocialNetwork* network = app().findService<SocialNetwork>();
    const std::optional<SocialAccessToken> token =
        network ? network->CurrentAccessToken() : std::nullopt;
    if (!token) {
        failed("The social network's login ended before the backend could take it. Try again.");
        return std::nullopt;
    }
    socialId = token->UserId;
    return token->TokenString;
}

void PlayFabSocialSignIn::LoginWithFacebook() {
    std::string socialId;
    const std::optional<std::string> token = tokenText(socialId);
    // The order matters: exchange sets pending_ and gives its old value, but runs only when there
    // is a token. Were it first, a missing token would leave the flag set with no answer coming to
    // clear it. If a request is already out, the old value is true and this call ends.
    if (!token || std::exchange(pending_, true))
        return;
    app().service<BackendClient>().LoginWithFacebook(
        *token, true, lifetime().guard([this, socialId](const LoginResult& result) {
            pending_ = false;
            signedIn(result, socialId);
        }),
        lifetime().guard([this](const BackendError& error) {
            pending_ = false;
            engine::Debug::LogError("Social sign-in failed: " + error.message);
            failed("Could not sign in with the social network. " + error.message);
        }));
}

// Until the stored data is read, nameMy holds whatever name the game has so far. A new account
// takes it if it is not blank; an existing account is asked for its own name first.
void PlayFabSocialSignIn::signedIn(const LoginResult& result, const std::string& socialId) {
    PlayFabId = result.PlayFabId;
    GameManager& game = GameManager::Instance();
    BackendClient& backend = app().service<BackendClient>();
    if (result.NewlyCreated)
        data_.setInitNewAccountData(true);
    else
        data_.CheckIfFirstTitleLogin(PlayFabId, true);
    backend.UpdateUserTitleDisplayName(
        PlayFabId, [] {}, [](const BackendError&) {});
    // The sign-in kind and social id are written for new and existing accounts alike, and the
    // picture's address joins them below. The name is added here only for a new account, so an
    // existing one is not renamed by this update.
    UserDataUpdate update{{kLoggedTypeEntry, kFacebookKind}, {kFacebookIdEntry, socialId}};
    if (result.NewlyCreated) {
        // Without an answer to the name query the account stays nameless, as a newcomer.
        if (!isBlank(game.nameMy))
            update[entry(MyPlayerData::PlayerName)] = game.nameMy;
    } else {
        // An account that has a name keeps it; one made elsewhere without a name takes the
        // social network's, with its picture.
        backend.GetUserData(PlayFabId, lifetime().guard([](const UserData& stored) {
            GameManager& own = GameManager::Instance();
            const auto name = stored.find(entry(MyPlayerData::PlayerName));
            if (name != stored.end())
                own.nameMy = name->second.value;
            else if (!isBlank(own.nameMy))
                own.myPlayerData->UpdateUserData({{entry(MyPlayerData::PlayerName), own.nameMy},
                                                  {entry(MyPlayerData::AvatarIndexKey),
                                                   entry(MyPlayerData::SocialAvatarIndex)}});
        }),
                            [](const BackendError&) {});
    }
    update[entry(MyPlayerData::PlayerAvatarUrlKey)] = game.avatarMyUrl;
    game.myPlayerData->UpdateUserData(update);
    signedIn_();
}

void PlayFabSocialSignIn::LinkFacebookAccount() {
    std::string socialId;
    const std::optional<std::string> token = tokenText(socialId);
    if (!token || std::exchange(pending_, true))
        return;
    // The social id is captured by value, because the local it was read into is gone by the time
    // the answer comes.
    app().service<BackendClient>().LinkFacebookAccount(
        *token, true, lifetime().guard([this, socialId] {
            pending_ = false;
            linked(socialId);
        }),
        lifetime().guard([this](const BackendError& error) {
            pending_ = false;
            engine::Debug::LogError("Linking the account failed: " + error.message);
            failed("Your account was not linked to the social network. " + error.message);
        }));
}

// Runs only after the backend has confirmed the link, so a failed attempt earns no coins. The
// reward, the new sign-in kind, the picture and the name travel in one update.
void PlayFabSocialSignIn::linked(const std::string& socialId) {
    GameManager& game = GameManager::Instance();
    UserDataUpdate update = data_.coinsAdded(StaticStrings::CoinsForLinkToFacebook);
    update.insert({{kLoggedTypeEntry, kFacebookKind},
                   {kFacebookIdEntry, socialId},
                   {entry(MyPlayerData::PlayerAvatarUrlKey), game.avatarMyUrl},
                   {entry(MyPlayerData::AvatarIndexKey), entry(MyPlayerData::SocialAvatarIndex)}});
    // Without an answer to the name query the guest keeps his name.
    if (!isBlank(game.nameMy))
        update[entry(MyPlayerData::PlayerName)] = game.nameMy;
    game.myPlayerData->UpdateUserData(update);
    PlayFabPlayerData::showBalance();
    // The picture shows once it is in; until then the menu keeps the one it had.
    if (!game.facebookAvatar.empty()) {
        // The game's current picture and the one in the menu change together, so later screens
        // agree with the menu.
        game.avatarMy = game.facebookAvatar;
        screen_refs::setPicture(game.myAvatarElement, game.facebookAvatar);
    }
    // nameMy is shown whether or not the update carried a name. The link button is hidden because
    // the account is now linked.
    screen_refs::setText(game.myNameElement, game.nameMy);
    screen_refs::setShown(game.FacebookLinkButton, false);
    // The amount told is built from the same constant that was credited above, so the message
    // follows any change to the reward. It is logged as well, since the notice may not exist.
    const std::string told = "Your account is linked to the social network: + " +
                             std::to_string(StaticStrings::CoinsForLinkToFacebook) + " coins.";
    engine::Debug::Log(told);
    if (FacebookManager* facebook = game.facebookManager.get())
        if (Notice* notice = facebook->menuNotice.get())
            notice->show(told);
}
