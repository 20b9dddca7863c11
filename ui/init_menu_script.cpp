/*
 * Wires the main menu to the shared game state. Awake() applies stored settings, publishes the
 * menu's elements in GameManager for code elsewhere and then considers the rating prompt. The ways
 * to a table write type, stake, table number or offline flag into GameManager first and only then
 * start matchmaking or show the next screen, which reads them. The name change is the one longer
 * path: two backend calls in sequence, with the device and the menu updated only after both
 * succeed.
 */
#include "ui/init_menu_script.h"

#include "account/facebook_manager.h"
#include "account/play_fab_manager.h"
#include "account/switch_user.h"
#include "core/device_settings.h"
#include "core/game_manager.h"
#include "core/parse_int.h"
#include "core/player_data.h"
#include "core/screen_refs.h"
#include "core/static_strings.h"
#include "core/text_fields.h"
#include "platform/backend_client.h"
#include "ui/screenshot_file.h"
#include "ui/store_links.h"
#include "ui/table_entry.h"

#include "engine/app.h"
#include "engine/log.h"

#include <optional>

namespace {

using screen_refs::setShown;
using screen_refs::setText;

// Has to match the element's name in the scene, because setTableNumber() finds the text by it.
const char* kTableNumberText = "TextTableNumber";

} // namespace

void InitMenuScript::Awake() {
    GameManager& game = GameManager::Instance();
    engine::Settings& settings = app().settings();
    // The sound switch works through the master volume, fully on or fully off.
    app().audio().setMasterVolume(switchIsOn(settings, StaticStrings::SoundsKey) ? 1.0f : 0.0f);
    setText(FacebookLinkReward, "+ " + std::to_string(StaticStrings::CoinsForLinkToFacebook));
    if (!StaticStrings::isFourPlayerModeEnabled)
        setShown(FourPlayerMenuButton, false);
    // From here on, code that knows only GameManager can reach this menu's elements. A newly made
    // menu replaces the references of the previous one.
    game.FacebookLinkButton = FacebookLinkButton;
    game.dialog = dialog;
    game.tablesCanvas = tablesCanvas;
    game.matchPlayerObject = matchPlayer;
    game.backButtonMatchPlayers = backButtonMatchPlayers;
    setText(playerName, game.nameMy);
    game.MatchPlayersCanvas = MatchPlayersCanvas;
    // The account is bound to the social network already.
    if (settings.GetString(StaticStrings::LoggedTypeKey) == "Facebook")
        setShown(FacebookLinkButton, false);
    if (!game.avatarMy.empty())
        screen_refs::setPicture(playerAvatar, game.avatarMy);
    game.myAvatarElement = playerAvatar;
    game.myNameElement = playerName;
    game.coinsTextMenu = coinsText;
    game.initMenuScript = this;
    if (FacebookManager* facebook = game.facebookManager.get())
        facebook->menuNotice = notice;
    showCoins();
    askForRating();
}

// Asks when the games count is a multiple of kGamesPerRatingPrompt and no rating is stored; a
// count of 0 qualifies as well.
void InitMenuScript::askForRating() {
    engine::Settings& settings = app().settings();
    const int games = storedGamesPlayed(settings);
    if (games % kGamesPerRatingPrompt != 0 || storedGameRated(settings) != 0)
        return;
    setShown(rateWindow, true);
    // Moves the count off the multiple, so reopening the menu does not ask again at once: 8
    // becomes 9, and the next prompt comes at 16.
    settings.SetInt(StaticStrings::GamesPlayedKey, games + 1);
    settings.Save();
}

void InitMenuScript::showCoins() {
    setText(coinsText, std::to_string(GameManager::Instance().myPlayerData->GetCoins()));
}

void InitMenuScript::startQuickGame() {
    GameManager& game = GameManager::Instance();
    // A quick game is public: the private-room screen leaves its type behind when closed.
    if (game.type == MyGameType::Private)
        game.type = MyGameType::TwoPlayer;
    // The stake is whatever payoutCoins holds at this moment, so a caller with its own fee must
    // write it beforehand.
    if (coinsCoverStake(game.payoutCoins))
        startRandomMatchmaking();
}

// Stake, table and type are all written before startQuickGame(), which checks the balance against
// that fee. Table 4 gives a four-player game; any other number gives two players.
void InitMenuScript::startQuickGameTableNumer(int tableNumer, int fee) {
    GameManager& game = GameManager::Instance();
    game.payoutCoins = fee;
    game.tableNumber = tableNumer;
    // The table's seats make the game type, whichever screen was visited before.
    game.type = tableNumer == 4 ? MyGameType::FourPlayer : MyGameType::TwoPlayer;
    startQuickGame();
}

void InitMenuScript::setTableNumber() {
    GameManager& game = GameManager::Instance();
    const engine::Element* text = app().find(kTableNumberText);
    // A missing text element and text that is not a number end the same way: a warning, and the
    // table number stays as it was.
    const std::optional<std::int32_t> number =
        text ? parseInt32(text->text()) : std::optional<std::int32_t>{};
    if (!number) {
        engine::Debug::LogWarning(
            std::string("The table number \"") + (text ? text->text() : std::string()) +
            "\" is not a number; the table stays " + std::to_string(game.tableNumber) + ".");
        return;
    }
    game.tableNumber = *number;
}

void InitMenuScript::ShowGameConfiguration(int index) {
    GameManager& game = GameManager::Instance();
    switch (index) {
    case 0:
        game.type = MyGameType::TwoPlayer;
        break;
    case 1:
        game.type = MyGameType::FourPlayer;
        break;
    case 2:
        game.type = MyGameType::Private;
        break;
    default:
        break;
    }
    // Shown only after the type is set, because the configuration screen reads it when enabled,
    // for its title and for the join-by-code button.
    setShown(GameConfigurationScreen, true);
}

void InitMenuScript::showFacebookFriends() {
    if (PlayFabManager* manager = GameManager::Instance().playfabManager.get())
        manager->GetPlayfabFriends();
}

void InitMenuScript::LinkToFacebook() {
    if (FacebookManager* facebook = GameManager::Instance().facebookManager.get())
        facebook->FBLinkAccount();
}

void InitMenuScript::showSelectTableScene(bool challengeFriend) {
    GameManager& game = GameManager::Instance();
    // Only a plain visit clears the invitation flag; with challengeFriend true it is left as it
    // stands.
    if (!challengeFriend)
        game.inviteFriendActivated = false;
    setShown(TheMillButton, !game.offlineMode);
    setShown(menuCanvas, false);
    setShown(tablesCanvas, true);
    setShown(gameTitle, false);
}

void InitMenuScript::backToMenuFromTableSelect() {
    // Offline play lasts only as long as the table screen: going back clears the flag, so the next
    // table chosen from the menu is an online one.
    GameManager::Instance().offlineMode = false;
    setShown(tablesCanvas, false);
    setShown(menuCanvas, true);
    setShown(gameTitle, true);
}

void InitMenuScript::playOffline() {
    GameManager& game = GameManager::Instance();
    // Must be set before the table screen is shown, since showSelectTableScene() reads it to hide
    // the table offered only online.
    game.offlineMode = true;
    game.roomOwner = true;
    showSelectTableScene(false);
}

void InitMenuScript::showChangeDialog() {
    // Clears the hint left by an earlier refused name, so the window opens without a complaint.
    setShown(tooShortText, false);
    screen_refs::setFieldText(inputNewName, GameManager::Instance().nameMy);
    setShown(changeDialog, true);
}

void InitMenuScript::closeChangeDialog() {
    screen_refs::setFieldText(inputNewName, "");
    setShown(changeDialog, false);
}

// A blank name keeps the window open with a hint, and a missing sign-in keeps it open with the
// typed text. Past those checks the window closes before the backend has answered, so a later
// failure appears only in the log and the old name stays in use.
void InitMenuScript::changeUserName() {
    const engine::InputField* field = inputNewName.get();
    // Copied out of the field because closeChangeDialog() empties it before the name is sent.
    const std::string name = field ? field->text() : std::string();
    const bool addCoins = name == StaticStrings::addCoinsHackString;
    if (!addCoins && isBlank(name)) {
        setShown(tooShortText, true);
        return;
    }
    PlayFabManager* manager = GameManager::Instance().playfabManager.get();
    auto* backend = app().findService<BackendClient>();
    if (!manager || !backend) {
        engine::Debug::LogError("The name cannot be changed: the game is not signed in. Sign in "
                                "again from the start screen.");
        return;
    }
    closeChangeDialog();
    // The phrase is a request for coins, not a name: it returns here, so it is never sent or
    // stored as one.
    if (addCoins) {
        manager->addCoinsRequest(kAddedCoins);
        return;
    }
    // The backend's display name is always the player's id; the chosen name is user data.
    backend->UpdateUserTitleDisplayName(
        manager->PlayFabId, lifetime().guard([this, backend, name] {
            // Runs only once the display name was accepted. The name is captured by value because
            // the local variable is gone by the time the reply arrives. The callbacks that use
            // this object go through the lifetime guard; the error handlers capture nothing and do
            // not need it.
            backend->UpdateUserData({{std::string(MyPlayerData::PlayerName), name}},
                                    DataPermission::Public,
                                    lifetime().guard([this, name] { nameConfirmed(name); }),
                                    [](const BackendError& error) {
                                        engine::Debug::Log("Data updated error " + error.message);
                                    });
        }),
        [](const BackendError& error) {
            engine::Debug::Log("Title Display name updated error: " + std::to_string(error.code));
        });
}

// The last step of a name change. The name is stored for later starts, then put into GameManager,
// from which the next menu and the name window take it, and finally on the label.
void InitMenuScript::nameConfirmed(const std::string& name) {
    engine::Settings& settings = app().settings();
    settings.SetString(StaticStrings::GuestPlayerNameKey, name);
    settings.Save();
    GameManager::Instance().nameMy = name;
    setText(playerName, name);
}

void InitMenuScript::QuitApp() {
    engine::Settings& settings = app().settings();
    // The stored 1 stops askForRating() from prompting again. It is saved before the store opens,
    // because the app may go to the background then and might not return. Opening the page counts
    // as rating, whatever the player does there.
    settings.SetInt(StaticStrings::GameRatedKey, 1);
    settings.Save();
    app().device().OpenURL(storeAppLink());
}

// The flag chooses only the log level; the player is told in the notice whether the screenshot was
// saved or not.
void InitMenuScript::tellScreenshot(const std::string& text, bool saved) {
    if (saved)
        engine::Debug::Log(text);
    else
        engine::Debug::LogError(text);
    if (Notice* shown = notice.get())
        shown->show(text);
}

void InitMenuScript::TakeScreenshot() {
    const SavedScreenshot shot = saveScreenshot(app().device());
    // The file is present only for a screenshot that was saved, so its presence serves as the
    // success flag.
    tellScreenshot(shot.text, shot.file.has_value());
}

void InitMenuScript::switchUser() {
    forgetSignedInUser();
}
