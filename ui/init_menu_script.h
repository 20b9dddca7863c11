#pragma once

#include "core/notice.h"

#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"
#include "engine/widgets.h"

#include <string>

// The controller of the menu scene. When the menu is made it shows the player's name and
// picture, registers the menu's shared elements in GameManager and may ask for a rating; its
// operations are the main menu's buttons: the ways to a table, offline play, the link to the
// social network, the name change, the rating, a screenshot and switching user.
class InitMenuScript : public engine::Behaviour {
  public:
    using ElementRef = engine::Ref<engine::Element>;

    // Scene content.
    ElementRef menuCanvas;
    ElementRef tablesCanvas;
    ElementRef gameTitle;
    ElementRef GameConfigurationScreen;
    ElementRef playerName, playerAvatar;
    ElementRef coinsText;
    // Links a guest's account to the social network, and the reward it pays; hidden for a
    // player signed in with the social network.
    ElementRef FacebookLinkButton, FacebookLinkReward;
    ElementRef rateWindow;
    ElementRef changeDialog;
    engine::Ref<engine::InputField> inputNewName;
    ElementRef tooShortText;
    ElementRef dialog; // the menu's message window
    ElementRef matchPlayer, backButtonMatchPlayers, MatchPlayersCanvas;
    ElementRef FourPlayerMenuButton;
    ElementRef TheMillButton;   // a table of the table screen offered only online
    engine::Ref<Notice> notice; // says where a screenshot went

    // Every eighth return from a match asks for a rating, until the player has rated.
    static constexpr int kGamesPerRatingPrompt = 8;
    // What the add-coins phrase adds.
    static constexpr int kAddedCoins = 1000000;

    void startQuickGame();
    void startQuickGameTableNumer(int tableNumer, int fee);
    // Takes the table number from the scene's "TextTableNumber" text.
    void setTableNumber();
    // 0 two players, 1 four players, 2 a private room; any other index keeps the type.
    void ShowGameConfiguration(int index);
    void showSelectTableScene(bool challengeFriend);
    void backToMenuFromTableSelect();
    void playOffline();
    // The friends button: the friends screen, built from the backend.
    void showFacebookFriends();
    void LinkToFacebook();
    // The name window opens with the current name; closing it keeps nothing typed.
    void showChangeDialog();
    void closeChangeDialog();
    void changeUserName();
    // The rate button: remembers the rating and opens the game's page in the store.
    void QuitApp();
    // Saves the screen under a name of its own in the screenshot folder and says where.
    void TakeScreenshot();
    void switchUser();

  protected:
    void Awake() override;

  private:
    void askForRating();
    void showCoins();
    // Logs what became of a screenshot and shows it in the notice.
    void tellScreenshot(const std::string& text, bool saved);
    // The new name is the account's: kept on the device and shown.
    void nameConfirmed(const std::string& name);
};
