#include "autoplay/showcase.h"

#include "autoplay/match_autoplay.h"
#include "board/ludo_board.h"
#include "board/ludo_pawn_controller.h"
#include "core/game_manager.h"
#include "match/game_gui_controller.h"
#include "match/photon_chat_listener2.h"
#include "social/facebook_friends_menu.h"
#include "social/photon_chat_listener.h"

#include "engine/element.h"
#include "engine/widgets.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>

namespace showcase {

namespace {

using Failure = std::optional<std::string>;

// Game time allowed for each wait: a screen after a click or a sign-in, a seat filled by the
// room (computer players come some seconds after the last arrival), a match to its moment.
constexpr double kScreenSeconds = 30;
constexpr double kSeatSeconds = 60;
constexpr double kMatchSeconds = 4 * 3600;

// One way to a state: each step waits, within its own bound of game time, for what a person
// would wait for on screen, and says which step did not come.
class Visit {
  public:
    Visit(engine::World& world, engine::App& app, std::string_view state)
        : world_(world), app_(app), state_(state) {}

    Failure waitFor(const std::string& what, const std::function<bool()>& done, double seconds) {
        if (world_.runUntil(done, seconds))
            return std::nullopt;
        return "The \"" + state_ + "\" state was not reached: " + what + " did not happen within " +
               std::to_string(static_cast<int>(seconds)) +
               " s of game time. The game's log tells where it stopped.";
    }

    bool shown(const char* path) const {
        const engine::Element* element = app_.find(path);
        return element && element->activeInHierarchy();
    }

    // The button `name` inside `screen` (none: anywhere in the scene), when a person can press it.
    engine::Button* clickable(const char* screen, const char* name) const {
        const engine::Element* parent = screen ? app_.find(screen) : nullptr;
        engine::Element* element =
            screen ? (parent ? parent->findDeep(name) : nullptr) : app_.find(name);
        engine::Button* button = element ? element->get<engine::Button>() : nullptr;
        return button && button->canBeClicked() ? button : nullptr;
    }

    // Waits for the button `name` inside `screen` to be there for a person, and presses it.
    Failure click(const char* screen, const char* name) {
        const std::string what =
            std::string("the button ") + name + (screen ? std::string(" in ") + screen : "");
        if (Failure failed = waitFor(
                what + " becoming clickable", [&] { return clickable(screen, name) != nullptr; },
                kScreenSeconds))
            return failed;
        clickable(screen, name)->Click();
        return std::nullopt;
    }

    // Types `text` into the field `name` inside `screen`, as a person would after a tap on it.
    Failure type(const char* screen, const char* name, std::string_view text) {
        const engine::Element* parent = app_.find(screen);
        engine::Element* element = parent ? parent->findDeep(name) : nullptr;
        engine::InputField* field = element ? element->get<engine::InputField>() : nullptr;
        if (!field || !element->activeInHierarchy())
            return "The \"" + state_ + "\" state was not reached: the field " + name + " in " +
                   screen + " is not on screen.";
        field->Focus();
        field->TypeText(text);
        field->Submit();
        return std::nullopt;
    }

    Failure screen(const char* name) {
        return waitFor(
            std::string("the screen ") + name + " showing", [&] { return shown(name); },
            kScreenSeconds);
    }

    engine::App& app() { return app_; }

  private:
    engine::World& world_;
    engine::App& app_;
    std::string state_;
};

// Runs the steps in order up to the first that fails.
Failure steps(std::initializer_list<std::function<Failure()>> list) {
    for (const auto& step : list)
        if (Failure failed = step())
            return failed;
    return std::nullopt;
}

Failure loginScreen(Visit& visit) {
    visit.app().LoadScene("LoginSplash");
    return visit.waitFor(
        "the login screen showing its guest button",
        [&] { return visit.clickable("LoginCanvas", "GuestLoginButton") != nullptr; },
        kScreenSeconds);
}

// The e-mail sign-in window with an address that is none, as its mark says.
Failure signInWindow(Visit& visit) {
    return steps({
        [&] { return loginScreen(visit); },
        [&] { return visit.click("LoginCanvas", "EmailLoginButton"); },
        [&] { return visit.type("LoginDialog", "EmailInput", "ann.example.com"); },
        [&] { return visit.type("LoginDialog", "PasswordInput", "secret-pass"); },
        [&] { return visit.click("LoginDialog", "LoginButton"); },
        [&] { return visit.screen("LoginDialog/EmailInput/Mark"); },
    });
}

// The registration window refusing every field, each mark saying why.
Failure registration(Visit& visit) {
    return steps({
        [&] { return loginScreen(visit); },
        [&] { return visit.click("LoginCanvas", "EmailLoginButton"); },
        [&] { return visit.click("LoginDialog", "RegisterButton"); },
        [&] { return visit.type("RegisterDialog", "EmailInput", "Ann@example"); },
        [&] { return visit.type("RegisterDialog", "PasswordInput", "abc"); },
        [&] { return visit.click("RegisterDialog", "RegisterButton"); },
        [&] { return visit.screen("RegisterDialog/InvalidInput"); },
    });
}

Failure menu(Visit& visit) {
    return steps({
        [&] { return loginScreen(visit); },
        [&] { return visit.click("LoginCanvas", "GuestLoginButton"); },
        [&] {
            return visit.waitFor(
                "the menu coming up after the guest sign-in",
                [&] {
                    return visit.app().activeScene() == "MenuScene" &&
                           visit.clickable("MenuCanvas", "OfflineButton") != nullptr;
                },
                kScreenSeconds);
        },
    });
}

Failure configuration(Visit& visit) {
    return steps({
        [&] { return menu(visit); },
        [&] { return visit.click("MenuCanvas", "TwoPlayerButton"); },
        [&] { return visit.screen("GameConfiguration"); },
    });
}

bool seatFilled(Visit& visit) {
    for (const char* seat : {"MatchPlayersCanvas/Oppo0/Avatar", "MatchPlayersCanvas/Oppo1/Avatar",
                             "MatchPlayersCanvas/Oppo2/Avatar"})
        if (visit.shown(seat))
            return true;
    return false;
}

Failure matchmaking(Visit& visit) {
    return steps({
        [&] { return configuration(visit); },
        // The screen opens at the lowest stake.
        [&] { return visit.click("GameConfiguration", "PlayButton"); },
        [&] { return visit.screen("MatchPlayersCanvas"); },
        [&] {
            return visit.waitFor(
                "a seat of the two-player table being filled", [&] { return seatFilled(visit); },
                kSeatSeconds);
        },
    });
}

GameGUIController* matchController(engine::App& app) {
    if (app.activeScene() != "GameScene")
        return nullptr;
    engine::Element* found = app.sceneRoot().findDeep("GameGUIController");
    return found ? found->get<GameGUIController>() : nullptr;
}

// An offline four-seat match under way, the local seat played by MatchAutoplay.
Failure offlineMatch(Visit& visit, MyGameMode mode) {
    return steps({
        [&] { return menu(visit); },
        [&] {
            GameManager::Instance().mode = mode;
            visit.app()
                .persistentRoot()
                .createChild("ShowcasePlayer")
                .add<autoplay::MatchAutoplay>();
            return visit.click("MenuCanvas", "OfflineButton");
        },
        [&] { return visit.click("TablesCanvas", "Table4_500"); },
        [&] {
            return visit.waitFor(
                "the match starting",
                [&] {
                    const GameGUIController* match = matchController(visit.app());
                    return match && match->AllPlayersReady;
                },
                kScreenSeconds);
        },
    });
}

// What the board shows: whether a blockade stands, and how many seats have pawns out on the
// track (left the base, not yet home).
struct BoardLook {
    bool blockade = false;
    int seatsOut = 0;
};

BoardLook boardLook(engine::App& app) {
    BoardLook look;
    const engine::Element* element = app.find("Board");
    const LudoBoard* board = element ? element->get<LudoBoard>() : nullptr;
    if (!board)
        return look;
    for (int slot = 0; slot < GameGUIController::kSlots; ++slot) {
        bool out = false;
        for (int index = 0; index < rules::kPawnsPerSeat; ++index) {
            const LudoPawnController* pawn = board->slotPawn(slot, index);
            if (!pawn || !pawn->seated())
                continue;
            const int home = static_cast<int>(pawn->path.size()) - 1;
            out = out || (pawn->isOnBoard() && pawn->currentPosition() < home);
            look.blockade = look.blockade ||
                            (pawn->pawnTopMultiple && pawn->pawnTopMultiple->activeInHierarchy());
        }
        look.seatsOut += out ? 1 : 0;
    }
    return look;
}

// Nothing moves: no pawn walking, no dice tumbling, and the local dice waits for its throw.
bool atRest(Visit& visit) {
    if (visit.app().tweens().needsFrames())
        return false;
    for (const char* tumble : {"Seat0/Dice0/DiceAnim", "Seat1/Dice1/DiceAnim",
                               "Seat2/Dice2/DiceAnim", "Seat3/Dice3/DiceAnim"})
        if (visit.shown(tumble))
            return false;
    return visit.shown("Seat0/Dice0/Arrow");
}

Failure matchInProgress(Visit& visit) {
    bool ended = false;
    const auto moment = [&] {
        const GameGUIController* match = matchController(visit.app());
        ended = !match || match->FinishWindowActive;
        if (ended)
            return true;
        const BoardLook look = boardLook(visit.app());
        return look.blockade && look.seatsOut >= 2 && atRest(visit);
    };
    return steps({
        [&] { return offlineMatch(visit, MyGameMode::Master); },
        [&] {
            return visit.waitFor("a blockade standing with pawns of several seats out", moment,
                                 kMatchSeconds);
        },
        [&]() -> Failure {
            if (!ended)
                return std::nullopt;
            return std::string("The \"match\" state was not reached: the match ended before a "
                               "blockade stood with pawns of several seats out. Try another "
                               "seed.");
        },
    });
}

Failure results(Visit& visit) {
    return steps({
        [&] { return offlineMatch(visit, MyGameMode::Classic); },
        [&] {
            return visit.waitFor(
                "the match ending in the results window",
                [&] {
                    const GameGUIController* match = matchController(visit.app());
                    return match && match->FinishWindowActive && visit.shown("FinishWindow") &&
                           visit.clickable("Results", "LeaveButton") != nullptr;
                },
                kMatchSeconds);
        },
    });
}

// The line over the board showing `text`.
Failure noticeShowing(Visit& visit, const std::string& text) {
    return visit.waitFor(
        "the notice \"" + text + "\" over the board",
        [&] {
            const engine::Element* line = visit.app().find("Notice/Line");
            return line && line->activeInHierarchy() && line->text() == text;
        },
        kMatchSeconds);
}

// The home lock explained as a Quick match starts.
Failure lockNotice(Visit& visit) {
    return steps({
        [&] { return offlineMatch(visit, MyGameMode::Quick); },
        [&] { return noticeShowing(visit, "Capture a pawn to open your home column"); },
    });
}

// The local player's throw that cannot bring a pawn out of the base.
Failure turnPassNotice(Visit& visit) {
    return steps({
        [&] { return offlineMatch(visit, MyGameMode::Classic); },
        [&] { return noticeShowing(visit, "You need a 6"); },
    });
}

// The question the match's exit button asks while the player's stake is at play.
Failure leaveQuestion(Visit& visit) {
    return steps({
        [&] { return offlineMatch(visit, MyGameMode::Classic); },
        [&] { return visit.click(nullptr, "ExitButton"); },
        [&] { return visit.screen("LeaveConfirmWindow"); },
    });
}

// The card of the computer player on the next corner, opened from his avatar.
Failure playerCard(Visit& visit) {
    return steps({
        [&] { return offlineMatch(visit, MyGameMode::Classic); },
        [&] { return visit.click("Seat1", "Body"); },
        [&] { return visit.screen("PlayerInfoWindow"); },
    });
}

// The friend-request dialog as another player's request opens it. A computer seat asks for
// nothing, so the request comes in the name of the seat on the next corner, as the match
// controller passes one on.
Failure friendRequest(Visit& visit) {
    return steps({
        [&] { return offlineMatch(visit, MyGameMode::Classic); },
        [&]() -> Failure {
            const GameGUIController* match = matchController(visit.app());
            PhotonChatListener2* dialog = match ? match->friendRequestDialog.get() : nullptr;
            if (!dialog || match->playerObjects.size() < 2)
                return std::string("The \"friend-request\" state was not reached: the match has "
                                   "no friend-request dialog or no other seat.");
            const auto& other = *match->playerObjects[static_cast<std::size_t>(
                (match->myIndex + 1) % static_cast<int>(match->playerObjects.size()))];
            dialog->showInvitationDialog(other.id, other.name, "");
            return std::nullopt;
        },
        [&] { return visit.screen("FriendRequestDialog"); },
    });
}

// The small menu over a match, opened by its button. Offline it offers no friend: LEAVE only.
Failure smallMenu(Visit& visit) {
    return steps({
        [&] { return offlineMatch(visit, MyGameMode::Classic); },
        [&] { return visit.click(nullptr, "MenuButton"); },
        [&] { return visit.screen("SmallMenu"); },
    });
}

// The name window opened again after a name of the longest length was saved: the menu shows
// it beside the avatar, the window starts with it.
Failure changeName(Visit& visit) {
    constexpr std::string_view kLongest = "WWWWWWWWWWWWWW";
    return steps({
        [&] { return menu(visit); },
        [&] { return visit.click("MenuCanvas", "NameButton"); },
        [&] { return visit.screen("ChangeNameDialog"); },
        [&] {
            if (engine::Element* name = visit.app().find("ChangeNameDialog/NameInput"))
                name->get<engine::InputField>()->setText("");
            return visit.type("ChangeNameDialog", "NameInput", kLongest);
        },
        [&] { return visit.click("ChangeNameDialog", "ConfirmButton"); },
        [&] {
            return visit.waitFor(
                "the menu showing the new name",
                [&] {
                    const engine::Element* shown = visit.app().find("MenuCanvas/PlayerName");
                    return shown && shown->text() == kLongest;
                },
                kScreenSeconds);
        },
        [&] { return visit.click("MenuCanvas", "NameButton"); },
    });
}

// The join-by-code dialog with a whole code typed.
Failure privateCode(Visit& visit) {
    return steps({
        [&] { return menu(visit); },
        [&] { return visit.click("MenuCanvas", "PrivateButton"); },
        [&] { return visit.click("GameConfiguration", "PrivateRoomJoin"); },
        [&] { return visit.type("EnterCodeDialog", "CodeInput", "48213957"); },
    });
}

// The friends screen with a few friends: one Online, one Offline, one whose long name is cut.
// A fresh guest has no friends on services of his own, so the list is given to the screen as
// the backend and the chat service would.
Failure friendsShown(Visit& visit, FacebookFriendsMenu*& screen) {
    return steps({
        [&] { return menu(visit); },
        [&] { return visit.click("MenuCanvas", "FriendsButton"); },
        [&] { return visit.screen("FriendsMenu"); },
        [&]() -> Failure {
            engine::Element* holder = visit.app().find("FriendsController");
            screen = holder ? holder->get<FacebookFriendsMenu>() : nullptr;
            if (!screen)
                return std::string("The friends screen was not reached: the menu has no "
                                   "FriendsController.");
            const std::vector<std::string> ids = {"5D1A0C3B9E2F4711", "7B4E2A9C1D3F5802",
                                                  "2C8F6E1A4B9D3703"};
            screen->addPlayFabFriends(ids, std::vector<std::string>(ids.size()), {});
            const std::array<const char*, 3> names = {"Ann", "Maximilian Rex", "Bo"};
            for (int i = 0; i < 3; ++i) {
                screen->updateName(i, names[static_cast<std::size_t>(i)],
                                   ids[static_cast<std::size_t>(i)]);
                screen->updatePicture(i, "avatar_" + std::to_string(i + 1));
            }
            screen->updateFriendStatus(2, ids[0]);
            screen->updateFriendStatus(0, ids[1]);
            screen->updateFriendStatus(2, ids[2]);
            return std::nullopt;
        },
    });
}

Failure friendsList(Visit& visit) {
    FacebookFriendsMenu* screen = nullptr;
    return friendsShown(visit, screen);
}

// A social-network player's friends screen: his backend friends, then the social-network
// friends he may invite, as the social network would list them (their pictures at no address
// keep the template).
Failure socialFriends(Visit& visit) {
    FacebookFriendsMenu* screen = nullptr;
    if (Failure failed = friendsShown(visit, screen))
        return failed;
    screen->AddFacebookFriend("Cy", "1003", "");
    screen->AddFacebookFriend("Dorothea Vanderbilt", "1004", "");
    return std::nullopt;
}

// A friend's invitation to his private room, in the menu.
Failure invitation(Visit& visit) {
    return steps({
        [&] { return menu(visit); },
        [&]() -> Failure {
            engine::Element* holder = visit.app().find("InvitationController");
            PhotonChatListener* dialog = holder ? holder->get<PhotonChatListener>() : nullptr;
            if (!dialog)
                return std::string("The \"invitation\" state was not reached: the menu has no "
                                   "InvitationController.");
            dialog->showInvitationDialog(0, "Ann", "2000", "48213957", 0);
            return std::nullopt;
        },
        [&] { return visit.screen("InvitationDialog"); },
    });
}

Failure tables(Visit& visit) {
    return steps({
        [&] { return menu(visit); },
        [&] { return visit.click("MenuCanvas", "OfflineButton"); },
        [&] { return visit.screen("TablesCanvas"); },
    });
}

struct Way {
    std::string_view scene;
    std::string_view state;
    Failure (*go)(Visit&);
};

// Each scene's default state first.
constexpr std::array<Way, 20> kWays = {{
    {"LoginSplash", "login", loginScreen},
    {"LoginSplash", "signin", signInWindow},
    {"LoginSplash", "register", registration},
    {"MenuScene", "menu", menu},
    {"MenuScene", "tables", tables},
    {"MenuScene", "configuration", configuration},
    {"MenuScene", "matchmaking", matchmaking},
    {"MenuScene", "name", changeName},
    {"MenuScene", "code", privateCode},
    {"MenuScene", "friends", friendsList},
    {"MenuScene", "social-friends", socialFriends},
    {"MenuScene", "invitation", invitation},
    {"GameScene", "match", matchInProgress},
    {"GameScene", "results", results},
    {"GameScene", "lock-notice", lockNotice},
    {"GameScene", "turn-pass", turnPassNotice},
    {"GameScene", "exit", leaveQuestion},
    {"GameScene", "player-card", playerCard},
    {"GameScene", "friend-request", friendRequest},
    {"GameScene", "match-menu", smallMenu},
}};

} // namespace

const std::vector<std::string>& statesOf(std::string_view scene) {
    static const std::map<std::string_view, std::vector<std::string>> byScene = [] {
        std::map<std::string_view, std::vector<std::string>> made;
        for (const Way& way : kWays)
            made[way.scene].emplace_back(way.state);
        return made;
    }();
    static const std::vector<std::string> none;
    const auto found = byScene.find(scene);
    return found == byScene.end() ? none : found->second;
}

std::optional<std::string> reach(engine::World& world, engine::App& app, std::string_view scene,
                                 std::string_view state) {
    const auto way = std::find_if(kWays.begin(), kWays.end(), [&](const Way& known) {
        return known.scene == scene && known.state == state;
    });
    if (way == kWays.end()) {
        const std::vector<std::string>& states = statesOf(scene);
        if (states.empty())
            return "There is no scene \"" + std::string(scene) +
                   "\"; the scenes are LoginSplash, MenuScene and GameScene.";
        std::string listed;
        for (const std::string& name : states)
            listed += (listed.empty() ? "" : ", ") + name;
        return "The scene " + std::string(scene) + " has no state \"" + std::string(state) +
               "\"; its states are " + listed + ".";
    }
    if (!app.activeScene().empty())
        return std::string("The game is already under way: a state is reached from a fresh "
                           "start, with no scene loaded.");
    engine::App::Scope scope(app);
    Visit visit(world, app, state);
    return way->go(visit);
}

} // namespace showcase
