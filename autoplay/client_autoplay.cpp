/*
 * Drives the client's screens by looking at them anew on each Update and scheduling at most one
 * delayed step. The active scene picks the handler: sign-in, menu or match. A game passes through
 * current_: it is reset when the player asks for a table, match() fills in seats and places from
 * the results, and reportGame() completes it on the return to the menu. played_ then rises, which
 * moves table() to the next game and can make the friends list due for reading. Since a click
 * lands later than its decision, the target is tested again at that moment.
 */
#include "autoplay/client_autoplay.h"

#include "core/game_manager.h"
#include "match/game_gui_controller.h"
#include "online/room_identities.h"
#include "platform/room_client.h"
#include "social/play_fab_friend_script.h"

#include "engine/app.h"
#include "engine/element.h"
#include "engine/widgets.h"

#include <algorithm>

namespace autoplay {

namespace {

constexpr double kReactMin = 0.4;
constexpr double kReactMax = 1.2;
// A private room's creator waits this long for more players once two are in.
constexpr double kPrivateWaitSeconds = 8.0;
// The friends list is given this long for its names and statuses to come in; with nobody
// Online in it, it is looked at again after the pause.
constexpr double kListSettleSeconds = 2.0;
// Names come from each friend's record, one answer each: a slow backend is waited for this long
// before the list is read with the names it has.
constexpr double kListNamesLimitSeconds = 60.0;
constexpr double kChallengePauseSeconds = 5.0;

// The search is narrowed to one screen because names repeat: "FriendsButton" is looked for in both
// MenuCanvas and RoomIDObject, "CloseButton" in both EnterCodeDialog and FriendsMenu. Null when
// the screen or the element is absent.
engine::Element* within(const char* screen, const char* name) {
    engine::Element* parent = engine::App::current().find(screen);
    return parent ? parent->findDeep(name) : nullptr;
}

bool shown(const char* name) {
    const engine::Element* element = engine::App::current().find(name);
    return element && element->activeInHierarchy();
}

int ownCoins() {
    return GameManager::Instance().myPlayerData->GetCoins();
}

const char* tableButton(TableKind table) {
    switch (table) {
    case TableKind::TwoPlayers:
        return "TwoPlayerButton";
    case TableKind::FourPlayers:
        return "FourPlayerButton";
    case TableKind::Private:
        return "PrivateButton";
    }
    // Reached only by a value outside the enum.
    return "TwoPlayerButton";
}

} // namespace

void ClientAutoplay::Update() {
    if (finished() || pending_)
        return;
    const std::string& scene = app().activeScene();
    if (scene == "LoginSplash")
        signIn();
    else if (scene == "MenuScene")
        menu();
    else if (scene == "GameScene")
        match();
}

// pending_ holds back Update until the delay has passed. It is cleared before `act` runs, so `act`
// may itself schedule the next step.
void ClientAutoplay::after(std::function<void()> act) {
    pending_ = true;
    Invoke(kStepCall, app().random().rangeReal(kReactMin, kReactMax), [this, act] {
        pending_ = false;
        act();
    });
}

bool ClientAutoplay::canClick(const char* screen, const char* name) const {
    const engine::Element* element = within(screen, name);
    const engine::Button* button = element ? element->get<engine::Button>() : nullptr;
    return button && button->canBeClicked();
}

void ClientAutoplay::click(const char* screen, const char* name) {
    // The moment has come: the screen may have changed meanwhile.
    if (!canClick(screen, name))
        return;
    within(screen, name)->get<engine::Button>()->Click();
}

void ClientAutoplay::signIn() {
    if (canClick("LoginCanvas", "GuestLoginButton"))
        after([this] { click("LoginCanvas", "GuestLoginButton"); });
}

// The order of the tests is the priority: windows that block the menu come before the menu's own
// buttons. Matchmaking is tested before the wait for an invitation, so that an accepted invitation
// is followed up instead of being waited for again.
void ClientAutoplay::menu() {
    // inGame_ is still set from the match scene, so the first pass through the menu after a match
    // reports it before anything else is clicked.
    if (inGame_) {
        reportGame();
        return;
    }
    if (shown("Dialog")) {
        const GameManager& game = GameManager::Instance();
        failure_ = "Not enough coins for the table: the balance is " + std::to_string(ownCoins()) +
                   " coins, the stake " + std::to_string(game.payoutCoins) +
                   ". Start with a fresh data folder to sign in as a new guest.";
        return;
    }
    if (canClick("FailedToJoinRoomWindow", "OkButton"))
        after([this] { click("FailedToJoinRoomWindow", "OkButton"); });
    else if (friendsToRead())
        readFriends();
    else if (acceptInvitations && canClick("InvitationDialog", "AcceptButton"))
        after([this] {
            current_ = {};
            // Read just before the click, so that the balance is the one from before the table was
            // asked for.
            current_.coinsBefore = ownCoins();
            click("InvitationDialog", "AcceptButton");
        });
    else if (canClick("RateWindow", "LaterButton"))
        after([this] { click("RateWindow", "LaterButton"); });
    else if (shown("MatchPlayersCanvas"))
        waitInMatchmaking();
    else if (acceptInvitations && table() == TableKind::Private)
        return; // the menu waits for an invitation
    else if (shown("EnterCodeDialog"))
        typeCode();
    else if (shown("GameConfiguration"))
        configureTable();
    else if (canClick("MenuCanvas", tableButton(table())))
        after([this] { click("MenuCanvas", tableButton(table())); });
}

// Joins a listed private room if there is one, otherwise presses Play with the chosen table. A
// challenger skips the search, since he needs a room of his own to invite friends into.
void ClientAutoplay::configureTable() {
    if (table() == TableKind::Private && !challenge)
        if (auto code = joinablePrivateRoom()) {
            code_ = *code;
            after([this] { click("GameConfiguration", "PrivateRoomJoin"); });
            return;
        }
    after([this] {
        current_ = {};
        current_.coinsBefore = ownCoins();
        click("GameConfiguration", "PlayButton");
    });
}

// Works over several Updates: one types the code, a later one finds the field equal to code_ and
// presses Join.
void ClientAutoplay::typeCode() {
    if (shown("FailedDialog") || code_.empty()) {
        // Gone meanwhile: open a room instead.
        failedCode_ = code_;
        // With code_ empty, a dialog that is still open on a later Update is closed again rather
        // than typed into.
        code_.clear();
        after([this] { click("EnterCodeDialog", "CloseButton"); });
        return;
    }
    engine::Element* entry = within("EnterCodeDialog", "CodeInput");
    auto* input = entry ? entry->get<engine::InputField>() : nullptr;
    if (!input)
        return;
    if (input->text() != code_) {
        after([this, input] {
            input->Focus();
            input->setText({});
            input->TypeText(code_);
        });
    } else if (canClick("EnterCodeDialog", "JoinButton")) {
        after([this] {
            current_ = {};
            current_.coinsBefore = ownCoins();
            click("EnterCodeDialog", "JoinButton");
        });
    }
}

void ClientAutoplay::waitInMatchmaking() {
    const GameManager& game = GameManager::Instance();
    if (challenge && challengeFriends())
        return;
    if (table() != TableKind::Private || game.JoinedByID ||
        !canClick("MatchPlayersCanvas", "StartPrivateButton")) {
        // The wait counts only an unbroken stretch in which the start button can be clicked;
        // losing the button starts it anew.
        startableSince_.reset();
        return;
    }
    if (!startableSince_)
        startableSince_ = app().time();
    const RoomClient* room = app().findService<RoomClient>();
    const bool full =
        room && static_cast<int>(room->Players().size()) >= room->CurrentRoomMaxPlayers();
    const bool waited = app().time() - *startableSince_ >= kPrivateWaitSeconds;
    // A full room starts at once. Otherwise a challenger waits for his friends however long it
    // takes, and anyone else for the fixed time: startable at 100 s means a start decided from 108
    // s on.
    if (full || (challenge ? allChallengedCame() : waited))
        after([this] {
            startableSince_.reset();
            click("MatchPlayersCanvas", "StartPrivateButton");
        });
}

// Runs on each Update in the match scene but acts only when the results window can be left. The
// place is worked out from the finishing order: with four seats and B, D, A placed, C is the only
// one unplaced and is added last, so for D the place is 2.
void ClientAutoplay::match() {
    inGame_ = true;
    code_.clear();
    engine::Element* found = app().sceneRoot().findDeep("GameGUIController");
    const GameGUIController* controller = found ? found->get<GameGUIController>() : nullptr;
    if (!controller || !controller->FinishWindowActive || !canClick("Results", "LeaveButton"))
        return;
    current_.seats = static_cast<int>(controller->playerObjects.size());
    const auto& placed = controller->playersFinished;
    // Rebuilt from nothing, because this code runs again if the leave click did not take effect.
    current_.finishingOrder.clear();
    for (const auto& seat : placed)
        current_.finishingOrder.push_back(seat->id);
    // With two or more seats unplaced their order is unknown, so none of them is added.
    std::vector<std::string> unplaced;
    for (const auto& seat : controller->playerObjects)
        if (std::find(placed.begin(), placed.end(), seat) == placed.end())
            unplaced.push_back(seat->id);
    // The one left playing comes last.
    if (!controller->frozenBoardEnded && unplaced.size() == 1)
        current_.finishingOrder.push_back(unplaced.front());
    const auto mine =
        std::find(current_.finishingOrder.begin(), current_.finishingOrder.end(), controller->myId);
    // A player missing from the order keeps the empty place that the reset of current_ gave him.
    if (mine != current_.finishingOrder.end())
        current_.place = static_cast<int>(mine - current_.finishingOrder.begin()) + 1;
    after([this] { click("Results", "LeaveButton"); });
}

void ClientAutoplay::reportGame() {
    // Cleared first, so that one match is reported once.
    inGame_ = false;
    current_.number = ++played_;
    current_.coinsAfter = ownCoins();
    if (onGameDone)
        onGameDone(current_);
}

// A true result tells waitInMatchmaking() to leave the start alone during this Update. Each call
// does at most one thing: open the list, let it settle, invite one friend, or close the list.
bool ClientAutoplay::challengeFriends() {
    const GameManager& game = GameManager::Instance();
    const RoomClient* room = app().findService<RoomClient>();
    if (!room || !room->InRoom() || !game.roomOwner || game.JoinedByID)
        return false;
    // Another room means new invitations: the challenged names are forgotten and the list may be
    // opened at once.
    if (room->CurrentRoomName() != challengeRoom_) {
        challengeRoom_ = room->CurrentRoomName();
        challenged_.clear();
        nextLook_ = 0;
    }
    if (!shown("FriendsMenu")) {
        if (app().time() < nextLook_ || !canClick("RoomIDObject", "FriendsButton"))
            return false;
        // Taken when the click is scheduled, not when it lands. With a delay of up to 1.2 s, the 2
        // s of settling leave at least about 0.8 s with the list open.
        listOpenedAt_ = app().time();
        after([this] { click("RoomIDObject", "FriendsButton"); });
        return true;
    }
    if (app().time() - listOpenedAt_ < kListSettleSeconds)
        return true;
    const engine::Element* list = app().find("FriendsMenu/List");
    for (std::size_t i = 0; list && i < list->childCount(); ++i) {
        const engine::Element& entry = list->child(i);
        const engine::Element* name = entry.find("FriendName");
        const engine::Element* status = entry.find("StatusText");
        const engine::Element* invite = entry.find("InviteFriendButton");
        const engine::Button* button = invite ? invite->get<engine::Button>() : nullptr;
        // Friends are told apart by the name shown, so a name already in challenged_ is passed
        // over.
        if (!entry.activeInHierarchy() || !name || !status || status->text() != "Online" ||
            !button || !button->canBeClicked() ||
            std::find(challenged_.begin(), challenged_.end(), name->text()) != challenged_.end())
            continue;
        challenged_.push_back(name->text());
        after([this, path = "FriendsMenu/List/" + entry.name() + "/InviteFriendButton"] {
            // Looked up again: the list may have closed meanwhile.
            engine::Element* found = app().find(path);
            auto* press = found ? found->get<engine::Button>() : nullptr;
            if (press && press->canBeClicked())
                press->Click();
        });
        return true;
    }
    // Nobody is left to invite. Until the pause has passed this method returns false with the list
    // closed, which lets waitInMatchmaking() judge the start.
    nextLook_ = app().time() + kChallengePauseSeconds;
    after([this] { click("FriendsMenu", "CloseButton"); });
    return true;
}

// Counts heads, not names: the owner is a player too, so two challenged friends need three players
// in the room. With nobody challenged yet it is false.
bool ClientAutoplay::allChallengedCame() const {
    const RoomClient* room = app().findService<RoomClient>();
    return room && !challenged_.empty() && room->Players().size() > challenged_.size();
}

// played_ is the index, held at the last entry: with two tables, games 1 and 2 take the first and
// second, and game 5 the second again. The empty list is handled first because size() - 1 would
// wrap around.
TableKind ClientAutoplay::table() const {
    if (tables.empty())
        return TableKind::TwoPlayers;
    return tables[std::min(static_cast<std::size_t>(played_), tables.size() - 1)];
}

// Spread over several Updates: open the list, wait for its contents, read it, close it.
// friendsToRead() keeps menu() coming back here until friendsRead_ catches up with played_.
void ClientAutoplay::readFriends() {
    if (!shown("FriendsMenu")) {
        if (canClick("MenuCanvas", "FriendsButton"))
            after([this] {
                friendsOpenedAt_ = app().time();
                click("MenuCanvas", "FriendsButton");
            });
        return;
    }
    const engine::Element* list = app().find("FriendsMenu/List");
    const auto unnamed = [list] {
        for (std::size_t i = 0; list && i < list->childCount(); ++i)
            if (const auto* entry = list->child(i).get<PlayFabFriendScript>();
                entry && entry->shownName.empty() && !entry->removed)
                return true;
        return false;
    };
    const double open = friendsOpenedAt_ ? app().time() - *friendsOpenedAt_ : 0;
    // Nothing is read in the first 2 s. From then until 60 s a single unnamed entry holds the
    // reading back; after that the list is read as it stands.
    if (!friendsOpenedAt_ || open < kListSettleSeconds ||
        (open < kListNamesLimitSeconds && unnamed()))
        return;
    FriendsSeen seen;
    for (std::size_t i = 0; list && i < list->childCount(); ++i) {
        const auto* entry = list->child(i).get<PlayFabFriendScript>();
        if (entry && entry->listable() && entry->statusIndicatorText)
            seen.emplace_back(entry->playfabID, entry->statusIndicatorText->text());
    }
    if (untilFriendsOffline && played_ >= games) {
        // Watched until nobody on it is still Online, each change told.
        if (seen != lastSeen_ && onFriendsRead)
            onFriendsRead(played_, seen);
        // lastSeen_ starts out empty, so a first reading with no friends in it counts as no change
        // and is not told.
        lastSeen_ = seen;
        // all_of is true for an empty range, so a list with no entries must be ruled out
        // separately.
        const bool allOffline =
            !seen.empty() && std::all_of(seen.begin(), seen.end(), [](const auto& friendSeen) {
                return friendSeen.second == "Offline";
            });
        if (allOffline)
            friendsRead_ = played_;
        return;
    }
    if (onFriendsRead)
        onFriendsRead(played_, seen);
    friendsRead_ = played_;
    // The next opening must be timed afresh, or its settling time would seem to have passed
    // already.
    friendsOpenedAt_.reset();
    after([this] { click("FriendsMenu", "CloseButton"); });
}

// Takes the first listed room that carries the private-stake property, is open and has a free
// seat. Its name is the code to type; the code in failedCode_ is skipped so that a failed room is
// not tried straight away again.
std::optional<std::string> ClientAutoplay::joinablePrivateRoom() const {
    for (const RoomInfo& room : GameManager::Instance().rooms)
        if (room.properties.contains(kPrivateCoinsProperty) && room.isOpen &&
            room.playerCount < room.maxPlayers && room.name != failedCode_)
            return room.name;
    return std::nullopt;
}

} // namespace autoplay
