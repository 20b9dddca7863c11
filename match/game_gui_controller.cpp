/*
 * Runs one match on one client: it seats the players, waits until enough are ready, passes the
 * turn round, places those who finish and opens the closing window. Each client keeps the same
 * sorted list of seats, so a seat number means the same player everywhere, and events from the
 * room are acted on only when the sender owns the seat or id they name. Turns and finishes feed
 * each other: SetTurn releases finishes that had to wait, and a finish may pass the turn or end
 * the match. The shared state is the seat on turn, the count of seats still playing, the placing
 * list and the flag for the closing window. Subscriptions come first, then the seats, and only
 * then the delivery of kept events.
 */
#include "match/game_gui_controller.h"

#include "board/game_dice_controller.h"
#include "board/ludo_board.h"
#include "board/ludo_pawn_controller.h"
#include "board/rules.h"
#include "core/bot_id.h"
#include "core/device_settings.h"
#include "core/game_manager.h"
#include "core/notice.h"
#include "core/static_strings.h"
#include "match/added_friend_window.h"
#include "match/game_finish_window_controller.h"
#include "match/photon_chat_listener2.h"
#include "match/player_avatar_controller.h"
#include "match/player_info_controller.h"
#include "match/update_player_timer.h"
#include "online/bot_script.h"
#include "online/event_codes.h"
#include "online/event_content.h"
#include "online/event_sender.h"
#include "online/room_event_stream.h"
#include "online/room_identities.h"
#include "platform/backend_client.h"

#include "engine/animator.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/widgets.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace {

// Readiness is polled because the ready count is kept in GameManager; the name below is the handle
// that CancelInvoke needs to stop this poll.
constexpr double kReadyPollSeconds = 0.1;
const char* const kReadyWaitName = "waitForPlayersToStart";
// About once a frame at 60 frames a second, so a leaver's pawns go soon after the walk that held
// them back has ended.
constexpr double kAtRestPollSeconds = 1.0 / 60.0;
const char* const kClearLeftPawnsName = "clearLeftPawns";
const char* const kHomeLockNotice = "Capture a pawn to open your home column";

// The colour cycle of the seats; slot 0 takes position (2 - r) mod 4, each further slot the next.
engine::Color colourOf(const GameGUIController& c, int slot) {
    // The extra + 4 keeps the index from going negative, since the remainder of a negative number
    // is negative in C++. With colorTurn 3, slot 0 gives 2 - 3 = -1, then 3, which is green; slot
    // 1 gives 0, which is red.
    const std::array<engine::Color, 4> cycle = {c.colorRed, c.colorBlue, c.colorYellow,
                                                c.colorGreen};
    return cycle[static_cast<std::size_t>(((2 - c.colorTurn + slot) % 4 + 4) % 4)];
}

// An unset source is passed over, so a scene without that sound still runs the turn.
void play(const engine::Ref<engine::AudioSource>& source) {
    if (source)
        source->Play();
}

void setActive(const engine::Ref<engine::Element>& element, bool active) {
    if (element)
        element->SetActive(active);
}

} // namespace

// Takes the subscriptions and nothing else. The seats don't exist yet, so an event handled at this
// point would find no seat for its sender and be refused.
void GameGUIController::Awake() {
    auto& stream = app().single<RoomEventStream>();
    stream.subscribe(lifetime(), [this](std::uint8_t code, const RoomContent& content, int sender) {
        OnEvent(code, content, sender);
    });
    stream.subscribeLeft(lifetime(),
                         [this](const RoomPlayer& player) { OnPlayerLeftRoom(player); });
}

void GameGUIController::Start() {
    // The seats must be built before the kept events are handed over: the handlers look the sender
    // up in playerObjects and compare seats with currentPlayerIndex.
    setUpMatch();
    // The scene's subscriptions are all taken (in Awake): what arrived while it loaded follows.
    app().single<RoomEventStream>().handOverKept();
}

// Null covers both having no room client and having one that isn't in a room, so callers need a
// single test for being connected.
RoomClient* GameGUIController::room() const {
    RoomClient* client = app().findService<RoomClient>();
    return client != nullptr && client->InRoom() ? client : nullptr;
}

void GameGUIController::raise(std::uint8_t code, const RoomContent& content) {
    // Without a room the event is dropped silently, which lets offline play go through the same
    // turn and finish code as online play.
    if (RoomClient* client = room())
        client->RaiseEvent(code, content);
}

// Set-up.

void GameGUIController::setUpMatch() {
    GameManager& game = GameManager::Instance();
    // The number of ready players the first turn waits for. It starts as the table's size, may be
    // replaced for a private room below, and drops by one for each seat that leaves.
    requiredToStart = game.requiredPlayers;
    // Opponents have to be filled in before buildSeats, which makes seats only for the opponent
    // slots that hold an id.
    if (game.offlineMode)
        seatOfflineOpponents();
    raise(code(EnumPhoton::ReadyToPlay), std::int32_t{0});
    drawColours();
    chargeStake();
    // A placeholder until the number of seats is known; the real first seat is taken from
    // GameManager further down, once it can be checked against the range.
    currentPlayerIndex = 0;
    buildSeats();
    // The board's views read the variant, the seats and the local seat from the board.
    if (LudoBoard* model = board.get()) {
        model->setUp(game.mode);
        model->setSeats(playerObjects, myIndex);
    }
    // A private room starts with the seats present, fewer than its limit perhaps; the first
    // turn waits for all of them, or a client still loading would miss the first throws.
    if (game.type == MyGameType::Private)
        requiredToStart = static_cast<int>(playerObjects.size());
    if (finishWindow)
        finishWindow->localNickname = myId;
    // Counts the seats that have neither finished nor left. It must be set before countReadySeats,
    // which can already lower it for players who are gone.
    ActivePlayersInRoom = static_cast<int>(playerObjects.size());
    // From this point each seat has its panel, clock, dice and pawns; statusOf returns null for a
    // seat before that.
    placeSeats();
    const int seats = static_cast<int>(playerObjects.size());
    currentPlayerIndex = game.firstPlayerInGame;
    // Seat 0 is a valid fallback because the local player is always seated, so the list is never
    // empty.
    if (currentPlayerIndex < 0 || currentPlayerIndex >= seats) {
        app().log().warning("The first seat to move, " + std::to_string(currentPlayerIndex) +
                            ", is not a seat of this match; seat 0 moves first.");
        currentPlayerIndex = 0;
    }
    game.currentPlayer = playerObjects[static_cast<std::size_t>(currentPlayerIndex)];
    game.playerObjects = playerObjects;
    setPrizes();
    game.needToKillOpponentToEnterHome = game.mode != MyGameMode::Classic;
    // Has to follow placeSeats, since emptyCorner reads the slots recorded there.
    for (int slot = 0; slot < kSlots; ++slot)
        setActive(HomeLockObjects[slot], game.needToKillOpponentToEnterHome && !emptyCorner(slot));
    if (game.needToKillOpponentToEnterHome)
        HomeLockButton();
    // Players missing from the room are taken out here, so the check on the next line can end the
    // match before its first turn. With two seats and the opponent gone, one active seat is left
    // and the local player is placed first.
    countReadySeats();
    CheckPlayersIfShouldFinishGame();
    // Offline play has no room by design, so only an online match is ended for lacking one.
    if (!game.offlineMode && room() == nullptr)
        return endWithoutRoom();
    InvokeRepeating(kReadyWaitName, kReadyPollSeconds, kReadyPollSeconds,
                    [this] { waitForPlayersToStart(); });
}

// Offline play has no room to bring opponents: every free opponent slot up to the table's seat
// count gets a computer player, and the bot script is drawn here instead of by a room's creator.
void GameGUIController::seatOfflineOpponents() {
    GameManager& game = GameManager::Instance();
    const std::vector<Picture>* avatars = sceneAvatarTable();
    // The table size is kept between 2 and the number of slots: 4 required players give 3
    // opponents, and a value of 0 still gives 1.
    const int opponents = std::clamp(game.requiredPlayers, 2, kSlots) - 1;
    for (int slot = 0; slot < opponents; ++slot) {
        auto index = static_cast<std::size_t>(slot);
        // A slot that already names an opponent keeps it.
        if (!game.opponentsIDs[index].empty())
            continue;
        BotIdentity bot =
            drawBot(slot, app().random(), avatars ? *avatars : std::vector<Picture>{});
        game.opponentsIDs[index] = std::move(bot.id);
        game.opponentsNames[index] = std::move(bot.name);
        game.opponentsAvatars[index] = std::move(bot.picture);
    }
    // When no script can be extracted, the throws and delays already in GameManager are left as
    // they are.
    if (std::optional<BotScript> script =
            extractBotMoves(generateBotMoves(app().random(), game.playerTime))) {
        game.botDiceValues = std::move(script->throws);
        game.botDelays = std::move(script->delays);
    }
}

void GameGUIController::drawColours() {
    // Drawn by each client for itself and not sent from here, so colours are a matter of display
    // only. Seats, not colours, identify players between clients.
    colorTurn = app().random().rangeInclusive(0, 3);
    // The board picture and colourOf must use the same draw, or pawns would stand on a field of
    // another colour. A draw of 1 turns the board by -90 degrees and gives slot 0 the blue of the
    // cycle.
    if (ludoBoard)
        ludoBoard->setRotation(-90.0f * static_cast<float>(colorTurn));
}

void GameGUIController::chargeStake() {
    GameManager& game = GameManager::Instance();
    game.myPlayerData->UpdateUserData(stakeWrites(*game.myPlayerData, game.payoutCoins));
}

void GameGUIController::buildSeats() {
    GameManager& game = GameManager::Instance();
    // This list has the local player first and then the opponents in slot order. It is not sorted,
    // so its positions are not seat numbers.
    PlayersIDs = {myId};
    std::vector<std::shared_ptr<PlayerObject>> seats;
    seats.push_back(std::make_shared<PlayerObject>(game.nameMy, myId, game.avatarMy));
    for (std::size_t slot = 0; slot < game.opponentsIDs.size(); ++slot) {
        const std::string& id = game.opponentsIDs[slot];
        if (id.empty())
            continue;
        PlayersIDs.push_back(id);
        seats.push_back(std::make_shared<PlayerObject>(
            slot < game.opponentsNames.size() ? game.opponentsNames[slot] : std::string(), id,
            slot < game.opponentsAvatars.size() ? game.opponentsAvatars[slot] : Picture()));
    }
    // Byte-wise, so that every client, whatever its locale, arrives at the same order.
    std::stable_sort(seats.begin(), seats.end(),
                     [](const auto& a, const auto& b) { return a->id < b->id; });
    // The position in this sorted list is the seat number that turn events carry, so the order
    // must not change during the match.
    playerObjects = std::move(seats);
    const auto mine = std::find_if(playerObjects.begin(), playerObjects.end(),
                                   [this](const auto& seat) { return seat->id == myId; });
    // The local seat was added above and is therefore found; 0 merely keeps the index valid.
    myIndex = mine == playerObjects.end() ? 0 : static_cast<int>(mine - playerObjects.begin());
    game.myPlayerIndex = myIndex;
}

// Seat s sits in slot (s - myIndex) mod 4 (with two seats the opponent sits opposite). Every
// client thereby holds the same seats in the same relative corners, which the board's geometry
// needs to agree on captures and blockades; with three seats the corner left free depends on
// the client.
int GameGUIController::slotOf(int seat) const {
    // Worked example with four seats and myIndex 2: seat 2 goes to slot 0, seat 3 to slot 1, seat
    // 0 to slot 2 (0 - 2 = -2, plus 4) and seat 1 to slot 3. The local player thus always has slot
    // 0.
    const int seats = static_cast<int>(playerObjects.size());
    if (seats <= 2)
        return seat == myIndex ? 0 : 2;
    return ((seat - myIndex) % kSlots + kSlots) % kSlots;
}

// With two seats the corners no seat sits in are hidden with all their elements.
bool GameGUIController::emptyCorner(int slot) const {
    // Depends on the slots filled by the first loop of placeSeats; before that the list is empty
    // and no corner counts as empty.
    return slots_.size() == 2 && std::find(slots_.begin(), slots_.end(), slot) == slots_.end();
}

void GameGUIController::placeSeats() {
    LudoBoard* board = this->board.get();
    const int seats = static_cast<int>(playerObjects.size());
    // Works in two passes: the first ties each seat to the elements of its slot, the second goes
    // through all corners, seated or not, to colour them and hide the unused ones. The second pass
    // needs slots_ complete, because emptyCorner reads it.
    slots_.clear();
    for (int seat = 0; seat < seats; ++seat) {
        const int slot = slotOf(seat);
        slots_.push_back(slot);
        PlayerObject& record = *playerObjects[static_cast<std::size_t>(seat)];
        const auto s = static_cast<std::size_t>(slot);
        record.timer = PlayersTimers[s];
        record.ChatBubble = PlayersChatBubbles[s];
        record.ChatBubbleText = PlayersChatBubblesText[s];
        record.ChatbubbleImage = PlayersChatBubblesImage[s];
        record.micButton = micButtons[s];
        record.dice = PlayersDices[s];
        record.homeLockObjects = HomeLockObjects[s];
        record.AvatarObject = Players[s];
        record.pawns.clear();
        if (board != nullptr) {
            for (int i = 0; i < 4; ++i) {
                LudoPawnController* pawn = board->slotPawn(slot, i);
                if (pawn == nullptr)
                    continue;
                // The pawn belongs to a corner of the scene; this tells it which seat it plays for
                // in this match.
                pawn->setPlayerIndex(seat);
                record.pawns.emplace_back(pawn->element());
            }
        }
        // Slot 0 is the local player's own corner, whose avatar gets no click handler here.
        if (slot != 0 && PlayersAvatarsButton[s]) {
            if (auto* avatarButton = PlayersAvatarsButton[s]->get<engine::Button>()) {
                // Old listeners go first, so that one click doesn't open the card twice. The id is
                // captured by value, which keeps the handler independent of the seat record.
                avatarButton->onClick.RemoveAllListeners();
                avatarButton->onClick.AddListener([this, id = record.id] { ButtonClick(id); });
            }
        }
        if (PlayerAvatarController* status = statusOf(seat)) {
            if (status->Name)
                status->Name->setText(record.name);
            if (status->Avatar && !record.avatar.empty())
                status->Avatar->setPicture(record.avatar);
        }
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        const engine::Color colour = colourOf(*this, slot);
        if (diceBackgrounds[s])
            diceBackgrounds[s]->setColor(colour);
        if (board != nullptr) {
            for (int i = 0; i < 4; ++i) {
                LudoPawnController* pawn = board->slotPawn(slot, i);
                if (pawn == nullptr)
                    continue;
                if (pawn->pawnTop)
                    pawn->pawnTop->setColor(colour);
                if (pawn->pawnTopMultiple)
                    pawn->pawnTopMultiple->setColor(colour);
                // An empty corner of two seats shows no pawns; with three seats the free
                // corner keeps its pawns in their base.
                if (emptyCorner(slot))
                    pawn->element().SetActive(false);
            }
        }
        if (emptyCorner(slot)) {
            setActive(Players[s], false);
            setActive(PlayersDices[s], false);
            setActive(diceBackgrounds[s], false);
            setActive(micButtons[s], false);
        }
        // All clocks stay off until StartTimer switches on the one of the seat on turn.
        setActive(PlayersTimers[s], false);
    }
}

void GameGUIController::setPrizes() {
    // The prizes follow from the seats present at set-up and the stake, and stay fixed even if
    // players leave later.
    const Prizes prizes =
        prizesFor(static_cast<int>(playerObjects.size()), GameManager::Instance().payoutCoins);
    firstPlacePrize = prizes.first;
    secondPlacePrize = prizes.second;
    if (firstPrizeText)
        firstPrizeText->setText(std::to_string(firstPlacePrize));
    if (secondPrizeText)
        secondPrizeText->setText(std::to_string(secondPlacePrize));
    // With no second prize its display is hidden, and the first prize moves into the freed
    // position if both elements exist.
    if (secondPlacePrize == 0) {
        setActive(SecondPrizeObject, false);
        if (firstPrizeObject && SecondPrizeObject)
            firstPrizeObject->setPosition(SecondPrizeObject->position());
    }
}

void GameGUIController::countReadySeats() {
    GameManager& game = GameManager::Instance();
    for (const auto& seat : playerObjects) {
        // Computer players have no client that could report itself ready, so they are counted as
        // ready at once.
        if (isBotId(seat->id)) {
            ++game.readyPlayersCount;
            ++game.botCount;
        }
    }
    RoomClient* client = room();
    if (client == nullptr)
        return;
    for (int seat = 0; seat < static_cast<int>(playerObjects.size()); ++seat) {
        const std::string& id = playerObjects[static_cast<std::size_t>(seat)]->id;
        if (isBotId(id) || id == myId)
            continue;
        const auto& players = client->Players();
        // A room player's nickname carries the same id as the seat, which is how the two lists are
        // matched.
        const bool present = std::any_of(players.begin(), players.end(),
                                         [&](const RoomPlayer& p) { return p.NickName == id; });
        // This player left before the match was set up, so his leaving may never be reported
        // again. He is counted as ready so that nobody waits for him, and his seat goes through
        // the normal departure path.
        if (!present) {
            ++game.readyPlayersCount;
            setPlayerDisconnected(seat);
        }
    }
}

void GameGUIController::waitForPlayersToStart() {
    // The room can also be lost while waiting; without this test the poll would go on for a count
    // that can no longer grow.
    if (!GameManager::Instance().offlineMode && room() == nullptr)
        return endWithoutRoom();
    if (GameManager::Instance().readyPlayersCount < requiredToStart)
        return;
    // The poll is stopped before the first turn is given, so the turn can't be given twice.
    CancelInvoke(kReadyWaitName);
    // From now on a departure gives the turn to the next seat at once, and finishes may be held
    // back; before this flag neither happens.
    AllPlayersReady = true;
    SetTurn();
    if (RoomClient* client = room())
        client->Instantiate("Player");
}

// The room was lost before the first turn (the connection dropped while the scene loaded): no
// other client can be heard, so for this player the match is over as if he had left it.
void GameGUIController::endWithoutRoom() {
    CancelInvoke(kReadyWaitName);
    app().log().warning("The connection to the room was lost before the match began; the match "
                        "is over for this player. Go back to the menu to play again.");
    // Nobody is placed on this path: the window opens with the seats still active listed as
    // unplaced, and no stake is given back, because frozenBoardEnded stays false.
    StopTimers();
    ShowGameFinishWindow();
}

// The turn.

PlayerAvatarController* GameGUIController::statusOf(int seat) const {
    // Null means an index out of range, a seat without a panel or a panel without the controller.
    // Callers must test for it; setCurrentPlayerIndex takes such a seat as able to play, while
    // boardFrozen skips it.
    if (seat < 0 || seat >= static_cast<int>(playerObjects.size()))
        return nullptr;
    const auto& panel = playerObjects[static_cast<std::size_t>(seat)]->AvatarObject;
    return panel ? panel->get<PlayerAvatarController>() : nullptr;
}

void GameGUIController::SetTurn() {
    GameManager& game = GameManager::Instance();
    // The seat on turn has usually just changed, so a finish held for that seat may now be due.
    // Applying it can end the match, which is why the window flag is tested afterwards.
    releaseHeldFinishes();
    if (FinishWindowActive)
        return;
    if (boardFrozen())
        return endFrozenMatch();
    // The shadow is put on all dice first and then taken off one, so exactly the current seat's
    // dice stands out whichever seat had the turn before.
    for (const auto& seat : playerObjects)
        if (auto* dice = seat->dice ? seat->dice->get<GameDiceController>() : nullptr)
            dice->EnableDiceShadow();
    const auto& current = playerObjects[static_cast<std::size_t>(currentPlayerIndex)];
    if (auto* dice = current->dice ? current->dice->get<GameDiceController>() : nullptr)
        dice->DisableDiceShadow();
    game.currentPlayer = current;
    // Three ways to drive a turn: the local player acts himself, a computer seat is played by this
    // client, and another human's turn only waits for events from his client.
    if (current->id == myId)
        SetMyTurn();
    else if (current->isBot)
        BotTurn();
    else
        SetOpponentTurn();
    // Listeners are told last, when the current player, the clocks and the turn flag are already
    // set.
    onTurnGiven.Invoke(currentPlayerIndex);
}

// In Quick and Master two seats that never captured can end with every pawn on the last cell
// before home, where no throw moves them and no one can capture them: the turns would pass for
// ever. Every client sees the same board when a turn is given, so all of them find it at once.
bool GameGUIController::boardFrozen() const {
    const LudoBoard* model = board.get();
    if (model == nullptr)
        return false;
    // Keeps a board with no seat left in play from being taken for a frozen one, since the loop
    // would then find no movable pawn either.
    bool anyPlaying = false;
    for (int seat = 0; seat < static_cast<int>(playerObjects.size()); ++seat) {
        const PlayerAvatarController* status = statusOf(seat);
        if (status == nullptr || !status->Active || status->finished)
            continue;
        anyPlaying = true;
        // Tries each possible throw for the seat; a single movable pawn is enough to go on with
        // the match.
        for (int steps = 1; steps <= 6; ++steps)
            if (rules::movablePawns(model->state(), seat, steps).count > 0)
                return false;
    }
    return anyPlaying;
}

// The match ends with the seats still playing unplaced. When nobody has been placed the pot goes
// back to those who paid it: each client returns its own player's stake. Otherwise the prizes
// already won stand and the unplaced seats get nothing, as at any end that leaves seats
// unplaced.
void GameGUIController::endFrozenMatch() {
    app().log().warning("No seat can move with any throw any more; the match ends here.");
    // Must be set before the window opens, because ShowGameFinishWindow reads it to decide whether
    // the result shows the stake as returned.
    frozenBoardEnded = true;
    StopTimers();
    GameManager& game = GameManager::Instance();
    if (playersFinished.empty() && !iFinished) {
        // The sum is done in 64 bits so that a large balance can't overflow. With 400 coins and a
        // stake of 100, the balance written is 500.
        const std::int64_t coins = std::int64_t{game.myPlayerData->GetCoins()} + game.payoutCoins;
        game.myPlayerData->UpdateUserData(
            {{std::string(MyPlayerData::CoinsKey), std::to_string(coins)}});
    }
    ShowGameFinishWindow();
}

void GameGUIController::SetMyTurn() {
    GameManager& game = GameManager::Instance();
    // The flag is set before the mini game is told, so it already sees the turn as the local
    // player's.
    game.isMyTurn = true;
    if (game.miniGame != nullptr)
        game.miniGame->setMyTurn();
    StartTimer();
}

void GameGUIController::BotTurn() {
    GameManager& game = GameManager::Instance();
    play(oppoTurnSource);
    game.isMyTurn = false;
    // The clock starts before the computer player is set going, so whatever that call does to the
    // clock applies to the right one.
    StartTimer();
    if (game.miniGame != nullptr)
        game.miniGame->BotTurn(true);
}

void GameGUIController::SetOpponentTurn() {
    // Nothing here plays or ends the turn: it ends when that player's own event reaches onTurnEnd
    // or when he leaves.
    play(oppoTurnSource);
    GameManager::Instance().isMyTurn = false;
    StartTimer();
}

void GameGUIController::forEachTimer(const std::function<void(engine::Element&)>& action) {
    for (const auto& clock : PlayersTimers)
        if (clock)
            action(*clock);
}

void GameGUIController::StartTimer() {
    const auto& current = playerObjects[static_cast<std::size_t>(currentPlayerIndex)]->timer;
    // Activates the clock of the seat on turn and deactivates the rest in one pass. If that seat
    // has no clock, all of them go off.
    forEachTimer([&](engine::Element& clock) { clock.SetActive(&clock == current.get()); });
}

void GameGUIController::StopTimers() {
    forEachTimer([](engine::Element& clock) { clock.SetActive(false); });
}

void GameGUIController::PauseTimers() {
    // Only the clock of the seat on turn runs, so it is the only one to pause.
    const auto& clock = playerObjects[static_cast<std::size_t>(currentPlayerIndex)]->timer;
    if (auto* timer = clock ? clock->get<UpdatePlayerTimer>() : nullptr)
        timer->Pause();
}

void GameGUIController::restartTimer() {
    const auto& clock = playerObjects[static_cast<std::size_t>(currentPlayerIndex)]->timer;
    if (auto* timer = clock ? clock->get<UpdatePlayerTimer>() : nullptr)
        timer->restartTimer();
}

void GameGUIController::PlayMyTurnSound() {
    play(myTurnSource);
}

void GameGUIController::setCurrentPlayerIndex(int from) {
    GameManager& game = GameManager::Instance();
    const int seats = static_cast<int>(playerObjects.size());
    int i = from;
    // Looks at each seat once at most, so it ends even if none can play; the search then comes
    // back to the starting seat. Example with four seats, from 2, where seat 3 has left: 3 is
    // inactive, the next is (3 + 1) mod 4 = 0, and seat 0 gets the turn.
    for (int looked = 0; looked < seats; ++looked) {
        i = (i + 1) % seats;
        // The turn is passing a seat whose player left while another was on turn. This is the
        // agreed moment to clear his pawns, and erasing the entry makes it happen once.
        if (std::erase(leftOutOfTurn_, i) > 0)
            clearPawnsAtRest(i);
        game.currentPlayer = playerObjects[static_cast<std::size_t>(i)];
        const PlayerAvatarController* status = statusOf(i);
        if (status == nullptr || status->Active)
            break;
    }
    currentPlayerIndex = i;
}

void GameGUIController::SendFinishTurn() {
    // With fewer than two seats in play there is no one to pass to; the end of the match is left
    // to CheckPlayersIfShouldFinishGame.
    if (FinishWindowActive || ActivePlayersInRoom < 2)
        return;
    // No event is raised for a computer seat: each client passes its turn on by itself.
    if (playerObjects[static_cast<std::size_t>(currentPlayerIndex)]->isBot)
        return BotDelay();
    // Only the local player's own turn is ended from here; another human's ends on his client.
    if (currentPlayerIndex != myIndex)
        return;
    // The others are told first, then the same two steps are done here that onTurnEnd does on
    // their side, so all clients arrive at the same next seat.
    raise(code(EnumPhoton::NextPlayerTurn), std::int32_t{myIndex});
    setCurrentPlayerIndex(myIndex);
    SetTurn();
    if (IMiniGame* game = GameManager::Instance().miniGame)
        game->setOpponentTurn();
}

void GameGUIController::BotDelay() {
    if (FinishWindowActive)
        return;
    // Passes the turn on immediately; there is no waiting in this method.
    setCurrentPlayerIndex(currentPlayerIndex);
    SetTurn();
}

void GameGUIController::FinishedGame() {
    // Places the seat on turn. For the local player the second argument is true, which also
    // announces the finish to the room and books the prize; for any other seat it only records the
    // place.
    const std::string id = playerObjects[static_cast<std::size_t>(currentPlayerIndex)]->id;
    SetFinishGame(id, id == myId);
}

// Seats leaving and finishing.

std::optional<int> GameGUIController::GetPlayerPosition(const std::string& id) const {
    for (std::size_t seat = 0; seat < playerObjects.size(); ++seat)
        if (playerObjects[seat]->id == id)
            return static_cast<int>(seat);
    return std::nullopt;
}

void GameGUIController::OnPlayerLeftRoom(const RoomPlayer& player) {
    // A nickname without a seat changes no seat, but the checks below still run. Held finishes
    // come last, since this departure may be the one they were waiting for.
    if (auto seat = GetPlayerPosition(player.NickName))
        setPlayerDisconnected(*seat);
    CheckPlayersIfShouldFinishGame();
    releaseHeldFinishes();
}

void GameGUIController::setPlayerDisconnected(int seat) {
    PlayerAvatarController* status = statusOf(seat);
    // Read before the status is changed below, because a player who has finished and then leaves
    // is treated differently from one who gives up.
    const bool finished = status != nullptr && status->finished;
    if (std::find(departed_.begin(), departed_.end(), seat) != departed_.end())
        return; // reported already
    departed_.push_back(seat);
    // A player who left is no longer waited for before the first turn.
    --requiredToStart;
    if (FinishWindowActive)
        return;
    // A finished seat was already taken off this count by SetFinishGame; subtracting it again
    // would end the match too early.
    if (!finished)
        --ActivePlayersInRoom;
    // Remembered because passing the turn changes currentPlayerIndex, and the last step must know
    // whether the leaver was on turn.
    const int heldTurn = currentPlayerIndex;
    // Without this the match would wait for a turn end that never comes. Before the start only the
    // index moves on; the first SetTurn is left to waitForPlayersToStart.
    if (seat == currentPlayerIndex && ActivePlayersInRoom >= 2) {
        setCurrentPlayerIndex(seat);
        if (AllPlayersReady)
            SetTurn();
    }
    if (status != nullptr && !finished)
        status->PlayerLeftRoom();
    setActive(playerObjects[static_cast<std::size_t>(seat)]->dice, false);
    // The pawns of a finished player stay where they are.
    if (finished)
        return;
    // Each client hears of a departure at a moment of its own. The pawns leave the board at a
    // point of the match every client agrees on: once the leaver's own last move has arrived,
    // when the turn was his, or else when the turn passes his seat; until then they stand, and
    // can be captured, alike everywhere.
    if (seat == heldTurn || !AllPlayersReady)
        clearPawnsAtRest(seat);
    else
        leftOutOfTurn_.push_back(seat);
}

void GameGUIController::clearPawnsAtRest(int seat) {
    // The seat is queued and cleared at once if the board is at rest. Otherwise one repeating
    // check takes care of the whole queue, and IsInvoking keeps a second departure from starting
    // another.
    clearingAtRest_.push_back(seat);
    clearLeftPawns();
    if (!clearingAtRest_.empty() && !IsInvoking(kClearLeftPawnsName))
        InvokeRepeating(kClearLeftPawnsName, kAtRestPollSeconds, kAtRestPollSeconds,
                        [this] { clearLeftPawns(); });
}

void GameGUIController::clearLeftPawns() {
    const LudoBoard* model = board.get();
    if (model != nullptr && rules::checkBoard(model->state()))
        return; // a walk is under way
    CancelInvoke(kClearLeftPawnsName);
    // The queue is emptied before the pawns are moved, so a seat added in the meantime waits for
    // its own turn in a new queue.
    for (int seat : std::exchange(clearingAtRest_, {}))
        for (const auto& pawn : playerObjects[static_cast<std::size_t>(seat)]->pawns)
            if (auto* figure = pawn ? pawn->get<LudoPawnController>() : nullptr)
                figure->GoToInitPosition(false);
}

void GameGUIController::CheckPlayersIfShouldFinishGame() {
    if (FinishWindowActive)
        return;
    // Can be reached when the last two seats drop out of the count together; the match then ends
    // with the places recorded so far, plus the local player's if he has none.
    if (ActivePlayersInRoom <= 0)
        return StopAndFinishGame();
    if (ActivePlayersInRoom == 1) {
        // One seat is left and the local player hasn't finished, so it is his own: he takes the
        // next place and the match ends.
        if (!iFinished)
            return StopAndFinishGame();
        for (int seat = 0; seat < static_cast<int>(playerObjects.size()); ++seat) {
            const PlayerAvatarController* status = statusOf(seat);
            if (status == nullptr || !status->Active || status->finished)
                continue;
            // The local player has finished and one other seat remains. A computer seat is placed
            // here at once; a human is left alone, because his own client places him and sends the
            // finish.
            if (playerObjects[static_cast<std::size_t>(seat)]->isBot) {
                placeRemainingBot();
                StopAndFinishGame();
            }
            return;
        }
        return;
    }
    // At least two others are still playing after the local player's finish.
    if (iFinished)
        setActive(TIPButtonObject, true);
}

void GameGUIController::placeRemainingBot() {
    bool marked = false;
    for (int seat = 0; seat < static_cast<int>(playerObjects.size()); ++seat) {
        // Writes to the placing list directly instead of calling SetFinishGame, so the count of
        // active seats stays as it is and the end check isn't entered again.
        PlayerAvatarController* status = statusOf(seat);
        if (status == nullptr || !status->Active ||
            !playerObjects[static_cast<std::size_t>(seat)]->isBot)
            continue;
        if (!marked)
            status->finished = true;
        marked = true;
        playersFinished.push_back(playerObjects[static_cast<std::size_t>(seat)]);
    }
}

void GameGUIController::StopAndFinishGame() {
    StopTimers();
    // Does nothing if the local player is placed already. Otherwise SetFinishGame may come back
    // into this method through the end check; iFinished and FinishWindowActive, both set by then,
    // stop the second round.
    SetFinishGame(myId, true);
    ShowGameFinishWindow();
}

void GameGUIController::SetFinishGame(const std::string& id, bool me) {
    if (me && iFinished)
        return;
    // An id that names no seat, or a seat placed already, changes nothing (the seat count
    // included).
    const std::optional<int> seat = GetPlayerPosition(id);
    if (!seat) {
        app().log().warning("A finish was reported for '" + id.substr(0, 40) +
                            "', who has no seat in this match; ignored.");
        return;
    }
    PlayerAvatarController* status = statusOf(*seat);
    const auto& record = playerObjects[static_cast<std::size_t>(*seat)];
    // Keeps a place from being given twice when the same finish is reported again.
    if (std::find(playersFinished.begin(), playersFinished.end(), record) != playersFinished.end())
        return;
    // Count and list change together. With four seats, the first finish leaves 3 in play and gives
    // place 1, the second leaves 2 and gives place 2.
    --ActivePlayersInRoom;
    playersFinished.push_back(record);
    const int place = static_cast<int>(playersFinished.size());
    if (status != nullptr)
        status->placed(place);
    setActive(record->dice, false);
    if (me) {
        // Uses the client even when it is not in a room, unlike room(), since the setting concerns
        // the connection.
        if (RoomClient* client = app().findService<RoomClient>())
            client->setKeepAliveInBackground(StaticStrings::photonDisconnectTimeoutLong);
        // Set before the turn is passed and the end is checked, because
        // CheckPlayersIfShouldFinishGame chooses its branch by it.
        iFinished = true;
        if (ActivePlayersInRoom >= 0) {
            // The finish is raised before the turn end. On the other clients this seat is then
            // still on turn when the finish is handled, so finishIsEarly doesn't hold it back.
            raise(code(EnumPhoton::FinishedGame), myId);
            SendFinishTurn();
        }
        if (place == 1)
            play(WinSound);
        writePlacing(place);
    } else if (playerObjects[static_cast<std::size_t>(currentPlayerIndex)]->isBot) {
        // A computer seat has no client to raise its turn end, so the turn is passed on here; a
        // human's turn end arrives as an event of its own.
        SendFinishTurn();
    }
    // The lower count may end the match. If it doesn't, a finish that waited for this one can now
    // be recorded.
    CheckPlayersIfShouldFinishGame();
    releaseHeldFinishes();
}

void GameGUIController::writePlacing(int place) {
    GameManager& game = GameManager::Instance();
    const UserDataUpdate writes = placingWrites(*game.myPlayerData, game.type, place,
                                                Prizes{firstPlacePrize, secondPlacePrize});
    // A placing that changes nothing in the player's data causes no update.
    if (!writes.empty())
        game.myPlayerData->UpdateUserData(writes);
}

void GameGUIController::ShowGameFinishWindow() {
    if (FinishWindowActive)
        return;
    // Set before anything else, since it also tells the turn, departure and finish code that the
    // match is over, even when there is no window to show.
    FinishWindowActive = true;
    std::vector<std::shared_ptr<PlayerObject>> unplaced;
    for (int seat = 0; seat < static_cast<int>(playerObjects.size()); ++seat) {
        const PlayerAvatarController* status = statusOf(seat);
        // Players who left are in neither list, unless they had finished before leaving.
        if (status != nullptr && status->Active && !status->finished)
            unplaced.push_back(playerObjects[static_cast<std::size_t>(seat)]);
    }
    setActive(LeaveConfirmWindow, false);
    if (!finishWindow)
        return;
    finishWindow->showWindow(playersFinished, unplaced, firstPlacePrize, secondPlacePrize);
    std::optional<int> place;
    for (std::size_t i = 0; i < playersFinished.size(); ++i)
        if (playersFinished[i]->id == myId)
            place = static_cast<int>(i) + 1;
    // A frozen board with nobody placed gave every stake back (endFrozenMatch).
    const bool stakeBack = frozenBoardEnded && place == std::nullopt && playersFinished.empty();
    finishWindow->showNet(matchNet(place, Prizes{firstPlacePrize, secondPlacePrize},
                                   GameManager::Instance().payoutCoins, stakeBack));
}

// Buttons.

void GameGUIController::LeaveGame(bool fromFinishWindow) {
    // A player who has finished is shown the result first; a leave from that window passes true
    // and goes through.
    if (iFinished && !fromFinishWindow)
        return ShowGameFinishWindow();
    GameManager& game = GameManager::Instance();
    engine::Settings& settings = app().settings();
    settings.SetInt(StaticStrings::GamesPlayedKey, storedGamesPlayed(settings) + 1);
    settings.Save();
    app().LoadScene("MenuScene");
    if (RoomClient* client = app().findService<RoomClient>()) {
        client->setKeepAliveInBackground(StaticStrings::photonDisconnectTimeoutLong);
        // Leaving is asked for only inside a room, while the keep-alive setting above is made in
        // any case.
        if (client->InRoom())
            client->LeaveRoom();
    }
    // Listeners are told before the match data in GameManager is reset.
    onLeaveGame.Invoke();
    game.roomOwner = false;
    game.resetAllData();
}

void GameGUIController::ExitButton() {
    // Confirmation is only for a running match in which the stake can still be lost, and only if
    // the scene has the window for it.
    if (iFinished || FinishWindowActive || !LeaveConfirmWindow)
        return LeaveGame(false);
    if (LeaveConfirmText)
        LeaveConfirmText->setText("Leave the match? Your stake of " +
                                  std::to_string(GameManager::Instance().payoutCoins) +
                                  " is lost.");
    LeaveConfirmWindow->SetActive(true);
}

void GameGUIController::StayInMatch() {
    setActive(LeaveConfirmWindow, false);
}

void GameGUIController::HomeLockButton() {
    if (Notice* line = notice.get())
        line->show(kHomeLockNotice);
}

void GameGUIController::ButtonClick(const std::string& id) {
    const std::optional<int> seat = GetPlayerPosition(id);
    if (!seat)
        return;
    // Stored even if no card is shown below, because the friend button without an argument works
    // on the player clicked last.
    CurrentPlayerID = id;
    const PlayerAvatarController* status = statusOf(*seat);
    // The card opens only for a seat still in play, not for one that has left or finished.
    if (status != nullptr && (!status->Active || status->finished))
        return;
    const PlayerObject& record = *playerObjects[static_cast<std::size_t>(*seat)];
    if (PlayerInfoController* card = playerInfo.get())
        card->ShowPlayerInfo(record.avatar, record.name, record.data);
}

void GameGUIController::AddFriendButtonClick() {
    AddFriendButtonClick(CurrentPlayerID);
}

void GameGUIController::AddFriendButtonClick(const std::string& id) {
    const std::optional<int> seat = GetPlayerPosition(id);
    if (!seat || id == myId)
        return;
    // Copied, since the answer to the friend request comes later and both callbacks need the name.
    const std::string name = playerObjects[static_cast<std::size_t>(*seat)]->name;
    if (PlayerInfoController* card = playerInfo.get())
        card->Close();
    // A computer player has no account to befriend, so the window shows success without a call to
    // the backend.
    if (isBotId(id)) {
        app().log().info("Add Friend - It's bot!");
        if (AddedFriendWindow* window = addedFriendWindow.get())
            window->showAdded(name);
        return;
    }
    app().service<BackendClient>().AddFriend(
        id, lifetime().guard([this, target = id, name] {
            // Sent only after the backend has accepted. It goes to the room rather than to one
            // player, and each receiver compares the target id with his own in onFriendRequest.
            raise(code(EnumPhoton::AddFriend), event_content::write(event_content::FriendRequest{
                                                   myId, GameManager::Instance().nameMy, target}));
            app().log().info("Added friend successfully");
            if (AddedFriendWindow* window = addedFriendWindow.get())
                window->showAdded(name);
            onFriendAdded.Invoke(target);
        }),
        lifetime().guard([this, name](const BackendError& error) {
            app().log().error("Error adding friend: " + std::to_string(error.code));
            if (AddedFriendWindow* window = addedFriendWindow.get())
                window->showFailed(name, error);
        }));
}

std::optional<std::string> GameGUIController::firstOtherHuman() const {
    const RoomClient* client = room();
    if (client == nullptr || GameManager::Instance().offlineMode)
        return std::nullopt;
    for (const RoomPlayer& player : client->Players())
        if (player.NickName != myId && !isBotId(player.NickName) &&
            GetPlayerPosition(player.NickName))
            return player.NickName;
    return std::nullopt;
}

void GameGUIController::TIPButton() {
    if (TIPObject)
        TIPObject->SetActive(!TIPObject->activeSelf());
}

// The room's events.

void GameGUIController::showBubble(const std::string& senderId, const std::string* text,
                                   const Picture* picture) {
    for (const auto& seat : playerObjects) {
        if (seat->id != senderId || !seat->ChatBubble)
            continue;
        // A bubble shows either text or a picture: a null text selects the picture, so leftovers
        // of the previous message are hidden.
        setActive(seat->ChatBubbleText, text != nullptr);
        setActive(seat->ChatbubbleImage, text == nullptr);
        if (text != nullptr && seat->ChatBubbleText)
            seat->ChatBubbleText->setText(*text);
        if (picture != nullptr && seat->ChatbubbleImage)
            seat->ChatbubbleImage->setPicture(*picture);
        seat->ChatBubble->SetActive(true);
        if (auto* animator = seat->ChatBubble->get<engine::Animator>())
            animator->Play(kBubbleState);
    }
}

std::optional<int> GameGUIController::seatOfSender(int senderActor) const {
    const RoomClient* client = room();
    // Without a room the sender can't be named. The empty result makes OnEvent refuse the event.
    if (client == nullptr)
        return std::nullopt;
    const auto nickname = senderNickname(*client, senderActor);
    return nickname ? GetPlayerPosition(*nickname) : std::nullopt;
}

// The events the controller acts on: each reader takes the seat or the id the content claims for
// its sender, and the handling that follows once the claim is the sender's own.
const std::array<GameGUIController::EventReader, 5> GameGUIController::kEventReaders = {{
    {code(EnumPhoton::NextPlayerTurn), &GameGUIController::readTurnEnd},
    {code(EnumPhoton::SendChatMessage), &GameGUIController::readChatLine},
    {code(EnumPhoton::SendChatEmojiMessage), &GameGUIController::readChatLine},
    {code(EnumPhoton::FinishedGame), &GameGUIController::readFinish},
    {code(EnumPhoton::AddFriend), &GameGUIController::readFriendRequest},
}};

void GameGUIController::OnEvent(std::uint8_t eventCode, const RoomContent& content,
                                int senderActor) {
    const auto reader = std::find_if(kEventReaders.begin(), kEventReaders.end(),
                                     [eventCode](const auto& r) { return r.code == eventCode; });
    // Event codes outside the table are ignored without a log line, as other parts may listen to
    // the same stream.
    if (reader == kEventReaders.end())
        return;
    // The reader only parses and prepares; nothing in the match changes until apply is called.
    // Content it can't read gives an empty result and is dropped.
    std::optional<ReceivedEvent> received = (this->*reader->read)(eventCode, content);
    if (!received)
        return;
    const std::optional<int> seat = seatOfSender(senderActor);
    const int* claimedSeat = std::get_if<int>(&received->claim);
    // An unknown sender has no seat and matches no claim. If the player in seat 2 sends a turn end
    // for seat 1, 2 is compared with 1, the refusal is logged and the turn stays where it is.
    const bool own = claimedSeat != nullptr
                         ? seat == *claimedSeat
                         : seat && playerObjects[static_cast<std::size_t>(*seat)]->id ==
                                       std::get<std::string>(received->claim);
    if (!own) {
        app().log().warning(received->refusal);
        return;
    }
    received->apply(*seat);
}

std::optional<GameGUIController::ReceivedEvent>
GameGUIController::readTurnEnd(std::uint8_t, const RoomContent& content) {
    const auto seat = event_content::readSeatIndex(content);
    if (!seat)
        return std::nullopt;
    return ReceivedEvent{*seat,
                         "A turn end for seat " + std::to_string(*seat) +
                             " came from another player; ignored.",
                         [this](int sender) { onTurnEnd(sender); }};
}

std::optional<GameGUIController::ReceivedEvent>
GameGUIController::readChatLine(std::uint8_t eventCode, const RoomContent& content) {
    auto line = event_content::readChatLine(content);
    if (!line)
        return std::nullopt;
    // The text and the id are built first, because the line itself is moved into the handler
    // below. The id is cut to 40 characters so that a long one from the network can't flood the
    // log.
    std::string refusal =
        "A chat line for '" + line->senderId.substr(0, 40) + "' came from another player; ignored.";
    std::string id = line->senderId;
    return ReceivedEvent{
        std::move(id), std::move(refusal),
        [this, eventCode, line = std::move(*line)](int) { onChatLine(eventCode, line); }};
}

std::optional<GameGUIController::ReceivedEvent>
GameGUIController::readFinish(std::uint8_t, const RoomContent& content) {
    auto id = event_content::readSenderId(content);
    if (!id)
        return std::nullopt;
    std::string refusal =
        "A finish for '" + id->substr(0, 40) + "' came from another player; ignored.";
    // A copy for the check of the sender, since the id itself moves into the handler.
    std::string claim = *id;
    return ReceivedEvent{std::move(claim), std::move(refusal),
                         [this, id = std::move(*id)](int sender) { onFinish(sender, id); }};
}

std::optional<GameGUIController::ReceivedEvent>
GameGUIController::readFriendRequest(std::uint8_t, const RoomContent& content) {
    auto request = event_content::readFriendRequest(content);
    if (!request)
        return std::nullopt;
    std::string refusal = "A friend request in the name of '" + request->senderId.substr(0, 40) +
                          "' came from another player; ignored.";
    std::string claim = request->senderId;
    return ReceivedEvent{std::move(claim), std::move(refusal),
                         [this, request = std::move(*request)](int) { onFriendRequest(request); }};
}

void GameGUIController::onTurnEnd(int seat) {
    const PlayerAvatarController* status = statusOf(seat);
    // True for a player who left without finishing; setPlayerDisconnected deals with his turn, so
    // his late turn end must not move it again. A finished player's turn end still counts, as it
    // follows his finish.
    const bool left = status != nullptr && !status->Active && !status->finished;
    // Only the seat on turn can end it, so a repeated turn end that arrives after the turn has
    // moved on has no effect.
    if (seat == currentPlayerIndex && !FinishWindowActive && !left) {
        setCurrentPlayerIndex(seat);
        SetTurn();
    }
}

void GameGUIController::onChatLine(std::uint8_t eventCode, const event_content::ChatLine& line) {
    if (eventCode == code(EnumPhoton::SendChatMessage))
        return showBubble(line.senderId, &line.phrase, nullptr);
    const auto index = event_content::emojiIndex(line);
    // The index comes from another client, so it is checked against this client's table: with 20
    // sprites, 0 to 19 are shown and 20 is refused.
    if (!index || *index < 0 || *index >= static_cast<int>(emojiSprites.size())) {
        app().log().warning("An emoji that is not in the table came from '" +
                            line.senderId.substr(0, 40) + "'; ignored.");
        return;
    }
    showBubble(line.senderId, nullptr, &emojiSprites[static_cast<std::size_t>(*index)]);
}

void GameGUIController::onFinish(int seat, const std::string& id) {
    if (finishIsEarly(seat)) {
        // Kept in order of arrival; releaseHeldFinishes goes through them in the same order, which
        // decides the places.
        heldFinishes_.push_back(id);
        return;
    }
    SetFinishGame(id, false);
}

// Only the player asked sees the request, and only while he takes requests.
void GameGUIController::onFriendRequest(const event_content::FriendRequest& request) {
    if (!switchIsOn(app().settings(), StaticStrings::FriendsRequestesKey)) {
        app().log().info("Friend requests OFF");
        return;
    }
    if (request.targetId != myId)
        return;
    if (PhotonChatListener2* dialog = friendRequestDialog.get())
        dialog->showInvitationDialog(request.senderId, request.senderName, "");
}

// A player is placed in another's turn only by the match-end rule: his client saw every other
// seat finish or leave and made him the last one. Here those finishes and departures may still
// be on their way (they come from other senders, each on a connection of its own), or a
// computer seat's last turn may still be under way a moment behind: until this client sees the
// same, the finish waits, so that every client records the same order.
bool GameGUIController::finishIsEarly(int seat) const {
    // The usual finish comes in the player's own turn and is taken at once, as is one that arrives
    // before the match has begun.
    if (seat == currentPlayerIndex || !AllPlayersReady)
        return false;
    for (int other = 0; other < static_cast<int>(playerObjects.size()); ++other) {
        const PlayerAvatarController* status = statusOf(other);
        // Example with three seats and seat 0 on turn: a finish for seat 2 waits as long as seat 0
        // or seat 1 is active here, and is applied once both are not.
        if (other != seat && status != nullptr && status->Active)
            return true;
    }
    return false;
}

void GameGUIController::releaseHeldFinishes() {
    if (FinishWindowActive)
        return;
    // The list is swapped for an empty one first, because SetFinishGame calls this method again
    // and would otherwise change the list being walked. Those still too early go back into the new
    // list.
    for (const std::string& id : std::exchange(heldFinishes_, {})) {
        const std::optional<int> seat = GetPlayerPosition(id);
        if (seat && finishIsEarly(*seat))
            heldFinishes_.push_back(id);
        else
            SetFinishGame(id, false);
    }
}
