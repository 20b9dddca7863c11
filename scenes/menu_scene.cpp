/*
 * Builds the menu as full-screen panels and smaller windows under one root, nearly all hidden at
 * first, and wires their buttons to InitMenuScript and the controllers of single screens. From the
 * main menu the player goes to a quick or offline game, the friends, or the configuration window,
 * whose private-room path adds the code dialog; the matchmaking screen shows the wait for
 * opponents. The builders run in a fixed order, since later ones use elements and controllers made
 * by earlier ones. The menu controller is made first but stays inactive until its references are
 * set, and is activated as the last step.
 */
#include "scenes/menu_scene.h"

#include "core/static_strings.h"
#include "scenes/connection_lost_window.h"
#include "scenes/friends_screen.h"
#include "scenes/scene_parts.h"
#include "social/facebook_friends_menu.h"
#include "ui/control_avatars.h"
#include "ui/enter_private_code_dialog_controller.h"
#include "ui/game_configration_controller.h"
#include "ui/init_menu_script.h"
#include "ui/selected_tablu_button_clicked.h"
#include "ui/set_my_data.h"

#include "engine/widgets.h"

#include <array>
#include <functional>
#include <string>

namespace {

using engine::Element;
using engine::Vec2;
using scene_parts::button;
using scene_parts::child;
using scene_parts::form;
using scene_parts::label;
using scene_parts::numbered;
using scene_parts::panel;
using scene_parts::sized;
using scene_parts::sound;

using scene_parts::kScreenSize;
constexpr Vec2 kWindow{600, 720};
constexpr Vec2 kWideButton{440, 100};
constexpr Vec2 kSmallButton{200, 80};
constexpr Vec2 kSeat{150, 150};

// Returns the same element, so that a part can be made, hidden and stored in a controller in one
// expression.
Element& hidden(Element& element) {
    element.SetActive(false);
    return element;
}

// The handlers capture the menu controller by plain reference, which holds because it hangs from
// the same root as the buttons. A controller with a shorter life than the scene could not be
// captured this way.
void buildMainMenu(Element& root, InitMenuScript& menu) {
    // The one panel made visible from the start; the other screens wait for a button or a
    // controller to show them.
    Element& canvas = panel(root, "MenuCanvas", kScreenSize, "menu_background", true);
    menu.menuCanvas = canvas;
    Element& title = label(canvas, "GameTitle", {0, 420}, "LUDO ZORVI");
    title.setSize({600, 160});
    title.setPicture("game_title");
    menu.gameTitle = title;

    Element& avatar = child(canvas, "PlayerAvatar", {-270, 570});
    // The right edge lies at -270 + 55 = -215, which leaves 15 units before the name line, whose
    // left edge is at -60 - 140 = -200.
    avatar.setSize({110, 110});
    menu.playerAvatar = avatar;
    // As wide as the longest name allows without reaching the avatar or the coins.
    menu.playerName = sized(label(canvas, "PlayerName", {-60, 590}, ""), {280, 50});
    button(canvas, "NameButton", {-60, 535}, {180, 50}, "CHANGE NAME",
           [&menu] { menu.showChangeDialog(); });
    Element& coins = label(canvas, "CoinsText", {250, 570}, "0");
    coins.setPicture("coin_counter");
    menu.coinsText = coins;
    // Between the title and the table buttons, with the reward on a badge at its right end.
    Element& link = button(canvas, "FacebookLinkButton", {-30, 306}, {440, 54}, "LINK FACEBOOK",
                           [&menu] { menu.LinkToFacebook(); });
    menu.FacebookLinkButton = link;
    // The badge sticks out of the button by 200 + 85 - 220 = 65 units. With the button shifted 30
    // to the left, the pair spans -250 to 255 on the canvas and looks centred.
    Element& reward = sized(label(link, "FacebookLinkReward", {200, 0}, ""), {170, 46});
    reward.setPicture("coin_counter");
    menu.FacebookLinkReward = reward;

    // A quick game at the lowest stake: right after sign-in the table choice holds no stake a
    // new player could pay.
    button(canvas, "QuickGameButton", {0, 220}, kWideButton, "QUICK GAME",
           [&menu] { menu.startQuickGameTableNumer(2, StaticStrings::bidValues.front()); });
    // The argument is the kind of game, not a seat count: 0 for two players, 1 for four and 2 for
    // a private room.
    button(canvas, "TwoPlayerButton", {0, 90}, kWideButton, "TWO PLAYERS",
           [&menu] { menu.ShowGameConfiguration(0); });
    menu.FourPlayerMenuButton = button(canvas, "FourPlayerButton", {0, -40}, kWideButton,
                                       "FOUR PLAYERS", [&menu] { menu.ShowGameConfiguration(1); });
    // Entered from the main menu, the play button makes a new private room; a code typed in the
    // join dialog changes that.
    button(canvas, "PrivateButton", {0, -170}, kWideButton, "PRIVATE ROOM", [&menu] {
        // Looked up at the click, not captured, because the configuration screen is built after
        // this button and its reference is set later in buildMenuScene. The room mode is set
        // before the window opens.
        if (Element* screen = menu.GameConfigurationScreen.get())
            screen->get<GameConfigrationController>()->setCreatedProvateRoom();
        menu.ShowGameConfiguration(2);
    });
    button(canvas, "OfflineButton", {0, -300}, kWideButton, "PLAY OFFLINE",
           [&menu] { menu.playOffline(); });
    button(canvas, "FriendsButton", {0, -430}, kWideButton, "FRIENDS",
           [&menu] { menu.showFacebookFriends(); });
    button(canvas, "ScreenshotButton", {-200, -560}, kSmallButton, "SCREENSHOT",
           [&menu] { menu.TakeScreenshot(); });
    button(canvas, "SwitchUserButton", {200, -560}, kSmallButton, "SWITCH USER",
           [&menu] { menu.switchUser(); });
}

// The fixed tables: a seat count and a stake each.
struct FixedTable {
    int seats;
    int stake;
};
// Grouped by seat count, four stakes to a group in the same order. buildTables takes the row from
// the index modulo 4, so a group of another length would put buttons on top of each other.
constexpr std::array<FixedTable, 8> kTables = {
    {{2, 500}, {2, 2000}, {2, 10000}, {2, 50000}, {4, 500}, {4, 2000}, {4, 10000}, {4, 50000}}};
// The table for the richest players, offered online only.
constexpr FixedTable kMillTable{2, 1000000};
// Wide and low enough for the longest label at the buttons' letter size: a label that had to
// shrink would stand out among the others.
constexpr Vec2 kTableButton{340, 80};
constexpr Vec2 kMillButton{560, 80};

// Searches the list of stakes and returns the text at the same index, so bidValues and
// bidValuesStrings must stay in step.
std::string stakeText(int stake) {
    for (std::size_t i = 0; i < StaticStrings::bidValues.size(); ++i)
        if (StaticStrings::bidValues[i] == stake)
            return std::string(StaticStrings::bidValuesStrings[i]);
    // A stake that is not in the list is still shown, as plain digits: 750 would become "750".
    return std::to_string(stake);
}

// Makes the button with an empty action and leaves the seat count and the stake on the behaviour
// beside it, which acts on them at the click.
Element& tableButton(Element& parent, const std::string& name, Vec2 position, Vec2 size,
                     std::string text, FixedTable table) {
    // The table's own behaviour binds the click when the table screen first shows.
    Element& made = button(parent, name, position, size, std::move(text), [] {});
    auto& choice = made.add<SelectedTabluButtonClicked>();
    // Holds the number of seats, 2 or 4 in these tables, and not a position in kTables.
    choice.tableNumber = table.seats;
    choice.fee = table.stake;
    return made;
}

void buildTables(Element& root, InitMenuScript& menu) {
    Element& canvas = panel(root, "TablesCanvas", kScreenSize, "tables_background", false);
    menu.tablesCanvas = canvas;
    label(canvas, "Title", {0, 560}, "CHOOSE A TABLE");
    // Read by the menu's controller, never shown: the title alone heads the screen.
    hidden(label(canvas, "TextTableNumber", {0, 490}, "2"));
    for (std::size_t i = 0; i < kTables.size(); ++i) {
        const FixedTable table = kTables[i];
        // Two columns, one for each seat count. With buttons 340 wide, the inner edges lie at 176
        // - 170 = 6 on either side of the middle, a gap of 12.
        const float column = table.seats == 2 ? -176.0f : 176.0f;
        // Index 5, four seats at 2000, has 5 % 4 = 1 and lands at 330 - 150 = 180, level with
        // index 1, the same stake for two seats.
        const float row = 330.0f - 150.0f * static_cast<float>(i % 4);
        // Seats and stake together make the name unique, such as "Table4_2000"; the stake alone
        // occurs in both columns.
        tableButton(canvas,
                    "Table" + std::to_string(table.seats) + "_" + std::to_string(table.stake),
                    {column, row}, kTableButton,
                    std::to_string(table.seats) + " PLAYERS - " + stakeText(table.stake), table);
    }
    // Stands 180 units below the last row, which is at 330 - 450 = -120, and takes the full width
    // instead of a column.
    menu.TheMillButton =
        tableButton(canvas, "TheMillButton", {0, -300}, kMillButton,
                    "MILLIONAIRES' TABLE - " + stakeText(kMillTable.stake), kMillTable);
    button(canvas, "BackButton", {0, -520}, kSmallButton, "BACK",
           [&menu] { menu.backToMenuFromTableSelect(); });
}

// Returns the controller because the code dialog and the matchmaking screen, built later, both act
// on it.
GameConfigrationController& buildConfiguration(Element& root) {
    Element& screen = panel(root, "GameConfiguration", kWindow, "window", false);
    auto& configuration = screen.add<GameConfigrationController>();
    configuration.TitleText = label(screen, "TitleText", {0, 300}, "Two Players");
    label(screen, "StakeCaption", {0, 200}, "STAKE");
    configuration.bidText = label(screen, "BidText", {0, 130}, "500");
    configuration.MinusButton = button(screen, "MinusButton", {-200, 130}, {90, 90}, "-",
                                       [&configuration] { configuration.DecreaseBid(); });
    configuration.PlusButton = button(screen, "PlusButton", {200, 130}, {90, 90}, "+",
                                      [&configuration] { configuration.IncreaseBid(); });
    constexpr std::array<const char*, 3> kModeNames = {"CLASSIC", "QUICK", "MASTER"};
    for (std::size_t i = 0; i < kModeNames.size(); ++i) {
        // The boxes are 160 wide and 180 apart, at -180, 0 and 180.
        Element& box = child(screen, numbered("Toggle", static_cast<int>(i)),
                             {-180.0f + 180.0f * static_cast<float>(i), 0});
        box.setSize({160, 80});
        box.setPicture("toggle");
        auto& toggle = box.add<engine::Toggle>();
        // The mark of the chosen variant lies under the name, so the name stays readable.
        Element& selected = child(box, "Selected");
        selected.setPicture("toggle_selected");
        // Larger than its box by 8 units on each side, so it shows as a rim; neighbouring marks
        // would still be 180 - 176 = 4 units apart.
        selected.setSize({176, 96});
        sized(label(box, "Label", {}, kModeNames[i]), {150, 50});
        toggle.graphic = selected;
        // CLASSIC, at index 0, is the variant chosen at first. It is set without notifying, so
        // that no listener takes the build for a choice of the player.
        toggle.SetIsOnWithoutNotify(i == 0);
        // The index follows kModeNames, so reordering the names also changes which toggle the
        // controller finds at each place.
        configuration.Toggles[i] = toggle;
    }
    Element& play = button(screen, "PlayButton", {0, -140}, kWideButton, "PLAY",
                           [&configuration] { configuration.startGame(); });
    // The action is empty because the code dialog does not exist yet; buildCodeDialog adds the
    // listener that opens it.
    configuration.privateRoomJoin = hidden(
        button(screen, "PrivateRoomJoin", {0, -260}, kWideButton, "JOIN WITH A CODE", [] {}));
    Element& close = button(screen, "CloseButton", {260, 320}, {70, 70}, "X",
                            [&configuration] { configuration.HideThisScreen(); });
    form(screen, {}, &play, close);
    return configuration;
}

// Has to run after buildConfiguration, because it attaches the opening click to that screen's join
// button.
void buildCodeDialog(Element& root, GameConfigrationController& configuration) {
    Element& dialog = panel(root, "EnterCodeDialog", {560, 520}, "window", false);
    auto& codes = dialog.add<EnterPrivateCodeDialogController>();
    codes.GameConfiguration = configuration;
    label(dialog, "Title", {0, 200}, "ENTER THE ROOM CODE");
    Element& input = child(dialog, "CodeInput", {0, 90});
    input.setSize({420, 90});
    input.setPicture("input_field");
    auto& field = input.add<engine::InputField>();
    field.contentType = engine::InputField::ContentType::IntegerNumber;
    // The limit comes from the controller's own constant, but the digit count in the message below
    // is written out and has to be changed along with it.
    field.characterLimit = EnterPrivateCodeDialogController::kCodeLength;
    codes.inputField = field;
    codes.confirmationText =
        hidden(label(dialog, "ConfirmationText", {0, 10}, "The code has 8 digits."));
    Element& join = button(dialog, "JoinButton", {0, -90}, kWideButton, "JOIN",
                           [&codes] { codes.JoinByRoomID(); });
    codes.joinButton = join;
    // Closing the dialog gives up the code: the play button behind it makes a new room.
    Element& close =
        button(dialog, "CloseButton", {240, 220}, {70, 70}, "X", [&dialog, &configuration, &field] {
            configuration.setCreatedProvateRoom();
            // Cleared so that the next opening starts with an empty field and not with the code
            // just given up.
            field.setText("");
            dialog.SetActive(false);
        });
    form(dialog, {&field}, &join, close);

    // A child of the dialog, so it lies over the code field and disappears together with the
    // dialog.
    Element& failed = panel(dialog, "FailedDialog", {500, 320}, "window", false);
    label(failed, "Text", {0, 60}, "No room has this code. Check the code and try again.");
    Element& ok = button(failed, "OkButton", {0, -90}, kSmallButton, "OK",
                         [&failed] { failed.SetActive(false); });
    // OK is both the default button and the way out, so either key path does the same thing.
    form(failed, {}, &ok, ok);
    codes.failedDialog = failed;

    // Added to the action given at creation, not in place of it; that one does nothing.
    configuration.privateRoomJoin->get<engine::Button>()->onClick.AddListener(
        [&dialog] { dialog.SetActive(true); });
}

// Fills the controller's arrays slot by slot, so slot 1 means the same opponent in each of them.
// The invite buttons of the three seats share one action, because the room has one code whichever
// seat is pressed.
void buildSeats(Element& canvas, ControlAvatars& screen) {
    // Slot 0 is at the top in the middle, 1 on the left and 2 on the right; the player's own
    // avatar is below them at (0, -100).
    constexpr std::array<Vec2, 3> kSeats = {Vec2{0, 330}, Vec2{-220, 90}, Vec2{220, 90}};
    for (int slot = 0; slot < 3; ++slot) {
        Element& seat =
            child(canvas, numbered("Oppo", slot), kSeats[static_cast<std::size_t>(slot)]);
        // Lies on the same spot and has the same size as the avatar frame. At first this picture
        // is visible and the frame hidden, so an empty seat shows the search.
        Element& searching = child(seat, "ProgressBar");
        searching.setSize(kSeat);
        searching.setPicture("searching");
        screen.OppoProgressBar[slot] = searching;
        Element& frame = child(seat, "Avatar", {}, false);
        frame.setSize(kSeat);
        frame.setPicture("avatar_frame");
        screen.OppoAvatar[slot] = frame;
        // Picture and name are children of the frame, so showing or hiding the frame covers both.
        // The 130-unit picture leaves a rim of 10 inside the 150-unit frame.
        Element& image = child(frame, "Image");
        image.setSize({130, 130});
        screen.OppoAvatarImage[slot] = image;
        screen.OppoName[slot] = sized(label(frame, "Name", {0, -100}, ""), {200, 40});
        // Inviting to a private room hands out its code.
        screen.InviteToJoinButtons[slot] =
            hidden(button(seat, "InviteButton", {0, -110}, {160, 60}, "INVITE",
                          [&screen] { screen.ShareCode(); }));
    }
}

// The configuration and the code dialog are needed just for the OK button of the failure window,
// which has to close them as well.
void buildMatchmaking(Element& root, InitMenuScript& menu,
                      GameConfigrationController& configuration, Element& codeDialog) {
    // The screen's controllers live with the menu, shown or not: the room side reaches the
    // screen from the start.
    Element& controller = child(root, "MatchPlayersController");
    auto& screen = controller.add<ControlAvatars>();
    auto& mine = controller.add<SetMyData>();
    mine.controlAvatars = screen;
    menu.matchPlayer = controller;

    Element& canvas =
        panel(root, "MatchPlayersCanvas", kScreenSize, "matchmaking_background", false);
    // The room side and the menu both keep this canvas, so either can show or hide the screen.
    screen.matchPlayersCanvas = canvas;
    menu.MatchPlayersCanvas = canvas;
    label(canvas, "Title", {0, 560}, "FINDING PLAYERS");
    Element& myAvatar = child(canvas, "MyAvatar", {0, -100});
    myAvatar.setSize(kSeat);
    mine.avatar = myAvatar;
    buildSeats(canvas, screen);

    Element& code = panel(canvas, "RoomIDObject", {560, 240}, "code_panel", false);
    code.setPosition({0, -310});
    screen.RoomIDObject = code;
    label(code, "Caption", {0, 80}, "ROOM CODE");
    screen.RoomIDText = label(code, "RoomIDText", {0, 20}, "Fetching...");
    // Its right edge is at 100; the friends button beside it spans 120 to 270, still inside the
    // panel's half width of 280.
    button(code, "ShareButton", {0, -70}, kSmallButton, "SHARE", [&screen] { screen.ShareCode(); });
    // The owner of a private room challenges his friends from the list.
    button(code, "FriendsButton", {195, -70}, {150, 80}, "FRIENDS",
           [&menu] { menu.showFacebookFriends(); });
    screen.startButtonPrivate = button(canvas, "StartPrivateButton", {0, -470}, kSmallButton,
                                       "START", [&screen] { screen.StartGamePrivate(); });

    // Shared by the back button and one of the cancel buttons. The two captured names are
    // themselves references, so the handler refers to the scene's objects and stays valid after
    // this function returns.
    const auto leaveWait = [&screen, &canvas] {
        screen.CancelWaitingForPlayer();
        canvas.SetActive(false);
    };
    // Has the same place as the button made next, so just one of the two should be visible; this
    // one starts hidden. It closes the screen here, while the other leaves that to cancelMatching.
    screen.CancelButton =
        hidden(button(canvas, "CancelButton", {0, -560}, kSmallButton, "CANCEL", leaveWait));
    screen.cancelGameButton = button(canvas, "CancelGameButton", {0, -560}, kSmallButton, "CANCEL",
                                     [&screen] { screen.cancelMatching(); });
    Element& back = button(canvas, "BackButton", {-290, 580}, {90, 70}, "<", leaveWait);
    // The same button goes to two controllers, so a change to its state by one is seen by the
    // other.
    mine.backButton = back;
    menu.backButtonMatchPlayers = back;
    screen.longTimeMessage = hidden(label(canvas, "LongTimeMessage", {0, 470},
                                          "This is taking longer than usual. Keep waiting, or "
                                          "cancel and try again later."));
    screen.playerJoin = sound(canvas, "PlayerJoin", "player_join");
    screen.playerLeft = sound(canvas, "PlayerLeft", "player_left");

    Element& failed = panel(canvas, "FailedToJoinRoomWindow", {560, 360}, "window", false);
    screen.FailedToJoinRoomWindow = failed;
    label(failed, "Text", {0, 60},
          "The room could not be joined, or it was closed. Try another room.");
    button(failed, "OkButton", {0, -100}, kSmallButton, "OK",
           [&failed, &canvas, &configuration, &codeDialog, &menu] {
               // Hidden in its own right before the canvas, its parent. If just the canvas were
               // hidden, the window would still be marked active and would come back with the next
               // wait.
               failed.SetActive(false);
               canvas.SetActive(false);
               // The failed join may have started from a typed code, so the dialog and the
               // configuration window behind it are closed too, and the player ends at the main
               // menu.
               codeDialog.SetActive(false);
               configuration.HideThisScreen();
               menu.backToMenuFromTableSelect();
           });
}

void buildSmallWindows(Element& root, InitMenuScript& menu) {
    Element& change = panel(root, "ChangeNameDialog", {560, 480}, "window", false);
    menu.changeDialog = change;
    label(change, "Title", {0, 180}, "CHOOSE YOUR NAME");
    Element& input = child(change, "NameInput", {0, 80});
    input.setSize({500, 84});
    input.setPicture("input_field");
    auto& field = input.add<engine::InputField>();
    field.characterLimit = StaticStrings::longestPlayerName;
    menu.inputNewName = field;
    sized(label(change, "LimitText", {0, 10},
                "Up to " + std::to_string(StaticStrings::longestPlayerName) + " characters"),
          {420, 40});
    // Hidden until the menu controller, which holds the reference, finds nothing usable typed.
    menu.tooShortText =
        hidden(sized(label(change, "TooShortText", {0, -40}, "Type a name first."), {420, 40}));
    Element& save = button(change, "ConfirmButton", {0, -130}, kWideButton, "SAVE",
                           [&menu] { menu.changeUserName(); });
    Element& close = button(change, "CloseButton", {240, 200}, {70, 70}, "X",
                            [&menu] { menu.closeChangeDialog(); });
    form(change, {&field}, &save, close);

    Element& rate = panel(root, "RateWindow", {560, 460}, "window", false);
    menu.rateWindow = rate;
    label(rate, "Text", {0, 100}, "Enjoying Ludo Zorvi? Rate it in the store!");
    button(rate, "RateButton", {0, -40}, kWideButton, "RATE NOW", [&menu, &rate] {
        menu.QuitApp();
        rate.SetActive(false);
    });
    Element& later = button(rate, "LaterButton", {0, -160}, kWideButton, "LATER",
                            [&rate] { rate.SetActive(false); });
    // There is no default button, so rating takes a deliberate press of RATE NOW; LATER is the
    // form's way out.
    form(rate, {}, nullptr, later);

    Element& dialog = panel(root, "Dialog", {560, 400}, "window", false);
    // The text is fixed to the lack of coins, so the menu's general name for this window should
    // not lead to its use for other messages.
    menu.dialog = dialog;
    label(dialog, "Title", {0, 120}, "NOT ENOUGH COINS");
    label(dialog, "Text", {0, 30}, "You need more coins for this table. Choose a lower stake.");
    Element& ok = button(dialog, "OkButton", {0, -110}, kSmallButton, "OK",
                         [&dialog] { dialog.SetActive(false); });
    form(dialog, {}, &ok, ok);
}

} // namespace

void buildMenuScene(Element& root) {
    // The controller's element comes last, so that its creation finds every screen in place.
    Element& controller = root.createChild("MenuController");
    // Kept inactive while the builders fill in its references; if it started now, it would find
    // them empty.
    controller.SetActive(false);
    auto& menu = controller.add<InitMenuScript>();

    buildMainMenu(root, menu);
    buildTables(root, menu);
    GameConfigrationController& configuration = buildConfiguration(root);
    menu.GameConfigurationScreen = configuration.element();
    buildCodeDialog(root, configuration);
    // The result is dereferenced at once, so buildCodeDialog must have run before and must use
    // this same name.
    buildMatchmaking(root, menu, configuration, *root.find("EnterCodeDialog"));
    buildFriendsScreen(root);
    buildInvitationDialog(root);
    buildSmallWindows(root, menu);
    // Over every screen of the menu, below the player's line.
    Notice& notice = scene_parts::notice(root, {0, 440});
    menu.notice = notice;
    // The element comes from buildMatchmaking, so this line cannot move above that call; the next
    // line depends on the friends screen in the same way.
    root.find("MatchPlayersController")->get<ControlAvatars>()->notice = notice;
    root.find("FriendsController")->get<FacebookFriendsMenu>()->notice = notice;
    scene_parts::clickingButtons(root);
    // Added after the notice and the screens, so it lies over them when the connection drops.
    buildConnectionLostWindow(root);

    controller.SetAsLastSibling();
    // From here on the script runs, so a new screen or reference has to be set up before this
    // line.
    controller.SetActive(true);
}
