#include "scenes/game_scene.h"

#include "account/play_fab_manager.h"
#include "board/dice_view.h"
#include "board/game_dice_controller.h"
#include "board/ludo_board.h"
#include "board/ludo_game_controller.h"
#include "core/game_manager.h"
#include "core/notice.h"
#include "match/added_friend_window.h"
#include "match/check_if_player_is_friend.h"
#include "match/game_finish_window_controller.h"
#include "match/game_gui_controller.h"
#include "match/photon_chat_listener2.h"
#include "match/play_fab_add_friend.h"
#include "match/player_avatar_controller.h"
#include "match/player_info_controller.h"
#include "match/update_player_timer.h"
#include "scenes/scene_parts.h"
#include "ui/result_share.h"

#include "engine/animator.h"
#include "engine/widgets.h"

#include <array>
#include <string>

namespace {

using engine::Element;
using engine::Vec2;
using scene_parts::button;
using scene_parts::child;
using scene_parts::label;
using scene_parts::numbered;
using scene_parts::sound;

// Portrait layout in design units, origin at the centre, y upwards; the board is 600 wide.
// Slot 0 sits at the bottom left, the others follow clockwise.
constexpr std::array<Vec2, 4> kCorner = {Vec2{-230, -400}, Vec2{-230, 400}, Vec2{230, 400},
                                         Vec2{230, -400}};
constexpr int kRows = 4;
constexpr double kBubbleSeconds = 3.0;
// Six packs of twelve emojis.
constexpr int kEmojis = 72;

PlayerAvatarController& buildAvatar(Element& seat, int slot, GameGUIController& match) {
    Element& panel = child(seat, numbered("Avatar", slot));
    auto& status = panel.add<PlayerAvatarController>();
    Element& body = child(panel, "Body");
    body.setPicture("avatar_frame");
    // A tap on the picture opens the seat's player card; the match binds each seat's own.
    body.add<engine::Button>();
    match.PlayersAvatarsButton[static_cast<std::size_t>(slot)] = body;
    status.MainObject = body;
    Element& picture = child(body, "Picture");
    status.Avatar = picture;
    status.Name = child(panel, "Name", {0, -70});
    Element& left = child(panel, "LeftMark", {}, false);
    left.setPicture("player_left");
    status.leftRoomObject = left;
    Element& crown = child(panel, "Crown", {0, 70}, false);
    crown.setPicture("crown");
    status.Crown = crown;
    status.Position = child(panel, "Badge", {45, 45}, false);
    for (int place = 1; place <= kRows; ++place)
        status.PositionSprites.push_back(numbered("badge_", place));
    status.PlayerLeftRoomAudio = sound(panel, "LeftSound", "player_left");
    return status;
}

void buildSeat(Element& root, int slot, GameGUIController& match, Element& controller) {
    const auto s = static_cast<std::size_t>(slot);
    Element& seat = child(root, numbered("Seat", slot), kCorner[s]);
    // The dice sits on the side of the panel towards the middle of the screen.
    const Vec2 diceOffset{kCorner[s].x < 0 ? 120.0f : -120.0f, 0};
    match.Players[s] = buildAvatar(seat, slot, match).element();

    Element& clock = child(seat, numbered("Timer", slot), {}, false);
    clock.setPicture("timer_ring");
    auto& timer = clock.add<UpdatePlayerTimer>();
    timer.myTimer = slot == 0;
    timer.GUIController = match.element();
    timer.audioSources.push_back(sound(clock, "Warning", "time_warning"));
    match.PlayersTimers[s] = clock;

    Element& background = child(seat, numbered("DiceBackground", slot), diceOffset);
    background.setPicture("dice_background");
    match.diceBackgrounds[s] = background;
    auto& dice =
        buildDice(seat, numbered("Dice", slot), slot == 0, *controller.get<LudoGameController>());
    dice.element().setPosition(diceOffset);
    match.PlayersDices[s] = dice.element();

    // At the avatar's lower corner, towards the middle, clear of the face.
    Element& lock = button(seat, numbered("HomeLock", slot), {diceOffset.x * 0.38f, -38}, {40, 40},
                           "", [&match] { match.HomeLockButton(); });
    lock.setPicture("home_lock");
    lock.SetActive(false);
    match.HomeLockObjects[s] = lock;

    Element& bubble = child(seat, numbered("Bubble", slot), {0, 90}, false);
    bubble.setPicture("chat_bubble");
    auto& bubbleAnimation = bubble.add<engine::Animator>();
    bubbleAnimation.addState(GameGUIController::kBubbleState, kBubbleSeconds);
    // The animation shows the bubble for its length; its end takes the bubble away.
    bubbleAnimation.onStateEnd.AddListener([&bubble](const std::string& state) {
        if (state == GameGUIController::kBubbleState)
            bubble.SetActive(false);
    });
    match.PlayersChatBubbles[s] = bubble;
    match.PlayersChatBubblesText[s] = child(bubble, "Text");
    match.PlayersChatBubblesImage[s] = child(bubble, "Image", {}, false);
    match.micButtons[s] = child(seat, numbered("Mic", slot), {-diceOffset.x, 0});
}

// The question before leaving a match under way: the stake is lost.
void buildLeaveConfirmation(Element& root, GameGUIController& match) {
    Element& window = child(root, "LeaveConfirmWindow", {}, false);
    window.setPicture("window");
    window.setSize({560, 360});
    match.LeaveConfirmWindow = window;
    Element& text = label(window, "Text", {0, 60}, "");
    text.setSize({480, 140});
    match.LeaveConfirmText = text;
    button(window, "LeaveButton", {-120, -100}, {200, 80}, "LEAVE",
           [&match] { match.LeaveGame(false); });
    button(window, "StayButton", {120, -100}, {200, 80}, "STAY", [&match] { match.StayInMatch(); });
}

// The small menu, opened from the button between the prizes and the top seats (clear of their
// bubbles, crowns and dice): ADD FRIEND for the first other human seat, LEAVE
// through the exit button's question, and a close button. `holder` carries its controllers,
// awake while the menu is hidden; they start after the match controller, which seats the
// players.
void buildSmallMenu(Element& root, Element& holder, GameGUIController& match) {
    Element& menu = child(root, "SmallMenu", {0, 250}, false);
    menu.setPicture("window");
    menu.setSize({400, 380});
    auto& animator = menu.add<engine::Animator>();
    animator.addState(PlayFabAddFriend::kShowState, 0.25);
    animator.addState(PlayFabAddFriend::kHideState, 0.2);
    auto& check = holder.add<CheckIfPlayerIsFriend>();
    auto& actions = holder.add<PlayFabAddFriend>();
    check.mainObject = menu;
    check.match = match;
    actions.menuObject = menu;
    actions.match = match;
    check.AddFriendButton = button(menu, "AddFriendButton", {0, 40}, {280, 90}, "ADD FRIEND",
                                   [&actions] { actions.AddFriend(); });
    button(menu, "LeaveButton", {0, -70}, {280, 90}, "LEAVE", [&actions] { actions.LeaveGame(); });
    button(menu, "CloseButton", {160, 90}, {60, 60}, "X", [&actions] { actions.hideMenu(); });
    button(root, "MenuButton", {0, 490}, {150, 56}, "MENU", [&actions] { actions.showMenu(); });
}

// The player card: a seat's picture, name and seven statistics, ADD FRIEND and a close button.
// `holder` carries its controller, awake while the window is hidden.
void buildPlayerCard(Element& root, Element& holder, GameGUIController& match) {
    Element& window = child(root, "PlayerInfoWindow", {}, false);
    window.setPicture("window");
    window.setSize({600, 900});
    auto& card = holder.add<PlayerInfoController>();
    card.window = window;
    Element& picture = child(window, "Avatar", {0, 330});
    picture.setPicture("avatar_0");
    card.avatar = picture;
    card.playername = label(window, "PlayerName", {0, 245}, "");
    struct Row {
        const char* name;
        const char* caption;
        engine::Ref<Element> PlayerInfoController::*value;
    };
    const Row rows[] = {
        {"TotalEarnings", "TOTAL EARNINGS", &PlayerInfoController::TotalEarningsValue},
        {"CurrentMoney", "COINS", &PlayerInfoController::CurrentMoneyValue},
        {"GamesWon", "GAMES WON", &PlayerInfoController::GamesWonValue},
        {"WinRate", "WIN RATE", &PlayerInfoController::WinRateValue},
        {"TwoPlayerWins", "2 PLAYER WINS", &PlayerInfoController::TwoPlayerWinsValue},
        {"FourPlayerWins", "4 PLAYER WINS", &PlayerInfoController::FourPlayerWinsValue},
        {"GamesPlayed", "GAMES PLAYED", &PlayerInfoController::GamesPlayedValue},
    };
    float y = 170;
    for (const Row& row : rows) {
        Element& caption = label(window, std::string(row.name) + "Text", {-120, y}, row.caption);
        caption.setSize({300, 50});
        Element& value = label(window, std::string(row.name) + "Value", {180, y}, "0");
        value.setSize({200, 50});
        card.*row.value = value;
        if (std::string_view(row.name) == "FourPlayerWins")
            card.FourPlayerWinsText = caption;
        y -= 62;
    }
    card.addFriendButton = button(window, "AddFriendButton", {0, -345}, {320, 90}, "ADD FRIEND",
                                  [&match] { match.AddFriendButtonClick(); });
    button(window, "CloseButton", {240, 390}, {80, 80}, "X", [&card] { card.Close(); });
    match.playerInfo = card;
}

// What became of a friend addition: the text and OK.
AddedFriendWindow& buildAddedFriendWindow(Element& root) {
    Element& window = child(root, "AddedFriendWindow", {}, false);
    window.setPicture("window");
    window.setSize({560, 360});
    auto& added = window.add<AddedFriendWindow>();
    Element& text = label(window, "Text", {0, 60}, "");
    text.setSize({480, 160});
    added.text = text;
    button(window, "OkButton", {0, -110}, {200, 80}, "OK", [&added] { added.Close(); });
    return added;
}

// Another player asks to be friends: the text, ACCEPT and REJECT.
PhotonChatListener2& buildFriendRequestDialog(Element& root, Element& holder,
                                              AddedFriendWindow& added) {
    Element& dialog = child(root, "FriendRequestDialog", {}, false);
    dialog.setPicture("window");
    dialog.setSize({560, 360});
    auto& animator = dialog.add<engine::Animator>();
    animator.addState(PhotonChatListener2::kShowState, 0.3);
    animator.addState(PhotonChatListener2::kHideState, 0.2);
    auto& listener = holder.add<PhotonChatListener2>();
    listener.dialog = dialog;
    Element& text = label(dialog, "Text", {0, 60}, "");
    text.setSize({480, 160});
    listener.text = text;
    listener.acceptButton = button(dialog, "AcceptButton", {120, -110}, {200, 80}, "ACCEPT",
                                   [&listener] { listener.accept(); });
    listener.rejectButton = button(dialog, "RejectButton", {-120, -110}, {200, 80}, "REJECT",
                                   [&listener] { listener.hideDialog("rejected"); });
    listener.addedFriendWindow = added;
    return listener;
}

// `root` holds the window; `holder` its controller.
void buildFinishWindow(Element& root, Element& holder, GameGUIController& match) {
    Element& window = child(root, "FinishWindow", {}, false);
    window.setPicture("window");
    auto& results = holder.add<GameFinishWindowController>();
    results.Window = window;
    child(window, "Title", {0, 330}).setText("RESULTS");
    results.Headline = label(window, "Headline", {0, 270}, "");
    for (int row = 0; row < kRows; ++row) {
        Element& line = child(window, numbered("Row", row), {0, 200.0f - 110.0f * row});
        results.AvatarsMain.emplace_back(line);
        Element& highlight = child(line, "Highlight", {}, false);
        highlight.setPicture("row_highlight");
        results.Backgrounds.emplace_back(highlight);
        Element& place = child(line, "Place", {-230, 0});
        place.setPicture(numbered("badge_", row + 1));
        results.placeIndicators.emplace_back(place);
        results.AvatarsImage.emplace_back(child(line, "Picture", {-140, 0}));
        results.Names.emplace_back(child(line, "Name", {40, 0}));
    }
    for (int prize = 0; prize < 2; ++prize) {
        Element& box =
            child(window, numbered("PrizeBox", prize), {prize == 0 ? -120.0f : 120.0f, -260});
        box.setPicture("prize_box");
        results.PrizeMainObjects.emplace_back(box);
        results.prizeText.emplace_back(child(box, "Amount"));
    }
    // Beside the prize boxes: what this match brought the player.
    Element& net = label(window, "NetCoins", {0, -190}, "");
    results.NetCoins = net;
    button(window, "LeaveButton", {0, -340}, {300, 90}, "LEAVE",
           [&match] { match.LeaveGame(true); });
    match.finishWindow = results;

    // Beside the title, sharing the result; their notice shows above the window.
    auto& share = holder.add<ResultShare>();
    share.facebookShareButton = button(window, "FacebookShareButton", {-195, 330}, {160, 60},
                                       "SHARE", [&share] { share.FacebookShare(); });
    button(window, "ShareScreenShotButton", {195, 330}, {160, 60}, "SCREENSHOT",
           [&share] { share.ShareScreenShot(); });
    share.notice = scene_parts::notice(window, {0, 480});
}

} // namespace

void buildGameScene(Element& root) {
    Element& background = child(root, "Background");
    background.setPicture("tables_background");
    background.setSize(scene_parts::kScreenSize);
    Element& boardElement = child(root, "Board");
    Element& picture = child(boardElement, "BoardPicture");
    picture.setPicture("board");
    auto& board = boardElement.add<LudoBoard>();
    board.buildStandardBoard();

    Element& controllerElement = child(root, "LudoGameController");
    auto& controller = controllerElement.add<LudoGameController>(board);

    // Before the match controller, so that the window has hidden its rows when a match that
    // ends at set-up fills it.
    Element& windowController = child(root, "ResultsController");
    Element& matchElement = child(root, "GameGUIController");
    auto& match = matchElement.add<GameGUIController>();
    match.ludoBoard = picture;
    for (int emoji = 0; emoji < kEmojis; ++emoji)
        match.emojiSprites.push_back(numbered("emoji_", emoji));
    match.board = board;
    // The long-lived room layer is there before any match scene: the local seat is its player.
    if (const PlayFabManager* manager = GameManager::Instance().playfabManager.get())
        match.myId = manager->PlayFabId;
    match.onLeaveGame.AddListener([] {
        if (PlayFabManager* manager = GameManager::Instance().playfabManager.get())
            manager->rooms.roomOwner = false;
    });
    board.matchTurn = &match;
    controller.gUIController = &match;

    for (int slot = 0; slot < GameGUIController::kSlots; ++slot) {
        buildSeat(root, slot, match, controllerElement);
        controller.dice.emplace_back(
            match.PlayersDices[static_cast<std::size_t>(slot)]->get<GameDiceController>());
    }

    Element& prizes = child(root, "Prizes", {0, 570});
    Element& first = child(prizes, "FirstPrize", {-100, 0});
    first.setPicture("prize_first");
    match.firstPrizeObject = first;
    match.firstPrizeText = child(first, "Amount");
    Element& second = child(prizes, "SecondPrize", {100, 0});
    second.setPicture("prize_second");
    match.SecondPrizeObject = second;
    match.secondPrizeText = child(second, "Amount");

    match.TIPButtonObject =
        button(root, "TIPButton", {300, 590}, {80, 80}, "i", [&match] { match.TIPButton(); });
    match.TIPButtonObject->SetActive(false);
    Element& tip = child(root, "TIPPanel", {0, 0}, false);
    tip.setText("You have finished. Watch the others play, or leave for the menu.");
    match.TIPObject = tip;
    button(root, "ExitButton", {-270, 590}, {140, 80}, "EXIT", [&match] { match.ExitButton(); });

    // Over the board, under the windows; it lets taps through to the pawns.
    Element& noticeHolder = child(root, "Notice");
    auto& notice = noticeHolder.add<Notice>();
    Element& line = label(noticeHolder, "Line", {0, 0}, "");
    line.setSize({560, 70});
    line.SetActive(false);
    notice.label = line;
    notice.shownSeconds = 3;
    match.notice = notice;
    controller.notice = notice;

    Element& sounds = child(root, "Sounds");
    match.WinSound = sound(sounds, "Win", "win");
    match.oppoTurnSource = sound(sounds, "OpponentTurn", "opponent_turn");
    match.myTurnSource = sound(sounds, "MyTurn", "my_turn");

    buildSmallMenu(root, child(root, "SmallMenuController"), match);
    buildLeaveConfirmation(root, match);
    // The local player's avatar opens his own card.
    Element& cardHolder = child(root, "PlayerInfoController");
    buildPlayerCard(root, cardHolder, match);
    auto* ownCard = cardHolder.get<PlayerInfoController>();
    match.PlayersAvatarsButton[0]->get<engine::Button>()->onClick.AddListener(
        [ownCard] { ownCard->ShowPlayerInfo(0); });
    AddedFriendWindow& added = buildAddedFriendWindow(root);
    match.addedFriendWindow = added;
    match.friendRequestDialog =
        buildFriendRequestDialog(root, child(root, "FriendRequestController"), added);
    // Last, so that the results window shows over the board and the seats.
    buildFinishWindow(child(root, "Results"), windowController, match);
}
