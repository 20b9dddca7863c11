/*
 * Carries a Ludo turn from a shown throw to a move or to the end of the turn. HighlightPawnsToMove
 * collects the pawns the throw allows, then moves one, waits for a tap or schedules the turn's
 * end. Computer seats enter through BotTurn and take delays and throws from lists in GameManager;
 * botCounter selects the entry for both, so the places where it grows decide what is read. Throws
 * and moves of other players enter through OnEvent and are checked for content, seat and sender
 * before they act. steps_ holds the latest accepted throw.
 */
#include "board/ludo_game_controller.h"

#include "board/ludo_board.h"
#include "board/ludo_pawn_controller.h"
#include "board/rules_types.h"
#include "core/game_manager.h"
#include "core/notice.h"
#include "online/bot_script.h"
#include "online/event_content.h"
#include "online/event_sender.h"
#include "online/room_event_stream.h"

#include "engine/app.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace {

// The controller's timed calls, cancellable by these names.
const std::string kRollCall = "RollDiceWithDelay";
const std::string kMoveCall = "movePawn";
const std::string kFinishCall = "sendFinishTurnWithDelay";

const std::string kNoMovePossible = "No move possible";
const std::string kNeedASix = "You need a 6";

// A throw that moves nothing, and the third six, end the turn after this long.
constexpr double kTurnEndDelay = 1.0;
// The thinking delay of a computer seat when the room's script cannot be played.
constexpr double kLocalDelayMin = 2.0;
constexpr double kLocalDelayMax = 2.5;

// Both ends of the range are allowed; NaN and infinity are not.
bool playableDelay(float seconds) {
    return std::isfinite(seconds) && seconds >= 0 && seconds <= kMaxBotDelay;
}

// The script position after `counter`, counted modulo the number of entries.
std::size_t positionAfter(int counter, std::size_t entries) {
    const auto n = static_cast<long long>(entries);
    // The sum is made in long long, so the largest int does not overflow. With 5 entries, counter
    // 4 wraps to 0; counter -3 gives a remainder of -2, which the next line turns into 3. The
    // number of entries must not be zero, which scriptPlayable ensures for both callers.
    const long long k = (static_cast<long long>(counter) + 1) % n;
    return static_cast<std::size_t>(k < 0 ? k + n : k);
}

} // namespace

LudoGameController::LudoGameController(LudoBoard& board) : board_(board) {}

void LudoGameController::Awake() {
    GameManager::Instance().miniGame = this;
    if (board_)
        board_->boardTurn = this;
    app().single<RoomEventStream>().subscribe(
        lifetime(), [this](std::uint8_t eventCode, const RoomContent& content, int senderActor) {
            OnEvent(eventCode, content, senderActor);
        });
}

void LudoGameController::OnDestroy() {
    GameManager& game = GameManager::Instance();
    // Each pointer is cleared only while it still points here, so a controller that has registered
    // since then keeps its place.
    if (game.miniGame == this)
        game.miniGame = nullptr;
    if (board_ && board_->boardTurn == this)
        board_->boardTurn = nullptr;
}

GameDiceController* LudoGameController::localDice() const {
    // An empty list and an empty first entry are reported alike. The callers then leave out the
    // dice step and still do the rest of their work.
    GameDiceController* mine = dice.empty() ? nullptr : dice.front().get();
    if (!mine)
        app().log().error("The board controller has no local dice; put the local player's dice "
                          "first in its dice list.");
    return mine;
}

void LudoGameController::pauseClock() {
    if (gUIController)
        gUIController->PauseTimers();
}

void LudoGameController::restartClock() {
    if (gUIController)
        gUIController->restartTimer();
}

void LudoGameController::setMyTurn() {
    // Each turn counts its own sixes. With two left over from an earlier turn, the first six of
    // this one would count as the third and end it.
    SixStepsCount = 0;
    GameManager::Instance().diceShot = false;
    if (GameDiceController* mine = localDice())
        mine->EnableShot();
}

void LudoGameController::setOpponentTurn() {
    SixStepsCount = 0;
    GameManager::Instance().diceShot = false;
    if (GameDiceController* mine = localDice())
        mine->DisableShot();
    Unhighlight();
}

void LudoGameController::CheckShot() {
    app().log().error("CheckShot is not supported by the Ludo board; the call was ignored.");
}

void LudoGameController::Unhighlight() {
    if (!board_)
        return;
    // All pawn numbers are visited instead of botPawns, which holds only the latest throw's pawns,
    // so older rings go out too.
    for (int number = 0; number < rules::kMaxPawns; ++number)
        if (LudoPawnController* pawn = board_->pawn(number))
            pawn->Highlight(false);
}

// Computer seats.

bool LudoGameController::scriptPlayable() {
    const GameManager& game = GameManager::Instance();
    const auto& throws = game.botDiceValues;
    const auto& delays = game.botDelays;
    // One bad entry rejects the whole script, for throws and delays alike. The sizes must match
    // because one counter indexes both lists: two throws with one delay are refused. A delay list
    // that is not empty and has the same size as the throws also means that neither lookup divides
    // by zero.
    const bool playable = !delays.empty() && throws.size() == delays.size() &&
                          std::all_of(throws.begin(), throws.end(), rules::isThrow) &&
                          std::all_of(delays.begin(), delays.end(), playableDelay);
    // The script is checked again at each use, but the flag limits the error to one per
    // controller.
    if (!playable && !scriptFaultLogged_) {
        scriptFaultLogged_ = true;
        app().log().error("The computer players' script cannot be played (throws: " +
                          std::to_string(throws.size()) +
                          ", delays: " + std::to_string(delays.size()) +
                          "); their throws and delays are drawn on this client, so other clients "
                          "may play them differently. Join a room that carries a whole script.");
    }
    return playable;
}

double LudoGameController::scriptDelay() {
    if (!scriptPlayable())
        return app().random().rangeReal(kLocalDelayMin, kLocalDelayMax);
    const auto& delays = GameManager::Instance().botDelays;
    // Reading does not advance botCounter; BotTurn and the delayed movePawn do that.
    return delays[positionAfter(botCounter, delays.size())];
}

int LudoGameController::scriptThrow() {
    if (!scriptPlayable())
        return app().random().rangeInclusive(1, 6);
    const auto& throws = GameManager::Instance().botDiceValues;
    return throws[positionAfter(botCounter, throws.size())];
}

void LudoGameController::BotTurn(bool first) {
    if (first)
        SixStepsCount = 0;
    // The delay is read before botCounter grows, and the throw is read when the scheduled call
    // runs. Starting at 0 with a long enough script, the delay is entry 1, the counter becomes 1
    // and the throw is entry 2.
    Invoke(kRollCall, scriptDelay(), [this] { RollDiceWithDelay(); });
    ++botCounter;
}

void LudoGameController::RollDiceWithDelay() {
    const int value = scriptThrow();
    // The seat is looked up when the call fires, so the dice belong to whoever holds the turn at
    // that moment.
    const auto& current = GameManager::Instance().currentPlayer;
    GameDiceController* seatDice =
        current && current->dice ? current->dice->get<GameDiceController>() : nullptr;
    if (!seatDice) {
        app().log().error("The computer seat whose turn it is has no dice; give its PlayerObject "
                          "a dice element that carries a GameDiceController.");
        return;
    }
    seatDice->RollDiceBot(value);
}

void LudoGameController::movePawn(engine::Ref<LudoPawnController> pawn, bool delay) {
    // An immediate move uses no script entry and leaves botCounter alone.
    if (!delay) {
        if (pawn)
            pawn->MakeMovePC();
        return;
    }
    // The delay is read now, but the counter grows only when the call fires. With the counter at
    // 1, the delay is entry 2, the move raises the counter to 2 and the next BotTurn waits for
    // entry 3. Clients stay on the same entry only if they take the same steps, so the counter
    // grows even when the pawn has gone in the meantime.
    Invoke(kMoveCall, scriptDelay(), [this, pawn] {
        ++botCounter;
        if (pawn)
            pawn->MakeMovePC();
    });
}

// A throw of the current seat.

void LudoGameController::HighlightPawnsToMove(int /*player*/, int steps) {
    // Emptied before any check, so a refused throw or a third six does not leave the pawns of the
    // throw before it in the list.
    botPawns.clear();
    const auto& current = GameManager::Instance().currentPlayer;
    if (!current || !rules::isThrow(steps)) {
        app().log().warning("The throw " + std::to_string(steps) +
                            (current ? " is not 1 to 6" : " came while no seat holds the turn") +
                            "; nothing was moved.");
        return;
    }
    restartClock();
    steps_ = steps;
    if (steps == 6) {
        nextShotPossible_ = true;
        // The first and second six allow another throw. The third returns before any pawn is
        // looked at, so it moves nothing and the turn ends after kTurnEndDelay. Sixes must follow
        // each other: after 6, 6, 4 the count is back at 0.
        if (++SixStepsCount >= 3) {
            nextShotPossible_ = false;
            finishTurnLater();
            return;
        }
    } else {
        SixStepsCount = 0;
        nextShotPossible_ = false;
    }

    LudoPawnController* last = nullptr;
    // The list keeps the seat's pawn order, and last ends as its final entry; a null last means
    // that no pawn can move.
    for (const auto& figure : current->pawns) {
        LudoPawnController* pawn = figure ? figure->get<LudoPawnController>() : nullptr;
        if (pawn && pawn->CheckIfCanMove(steps)) {
            botPawns.emplace_back(pawn);
            last = pawn;
        }
    }
    if (!last) {
        // The clock was restarted above for a move that will not come, so it is paused for the
        // wait before the turn ends.
        pauseClock();
        tellNoMove(*current);
        finishTurnLater();
        return;
    }

    // No choice: a single pawn, or the two halves of one blockade, which moves through its pawn
    // that is not the main one.
    LudoPawnController* automatic = nullptr;
    if (botPawns.size() == 1)
        automatic = last;
    else if (botPawns.size() == 2 && last->pawnInJoint())
        automatic = last->mainInJoint() ? last->pawnInJoint() : last;
    if (automatic) {
        // A computer seat's forced move goes without a delay and so leaves the script position
        // alone. For a human seat the call is the same one that a tap on the pawn makes.
        if (current->isBot)
            movePawn(automatic, false);
        else
            automatic->MakeMove();
        return;
    }
    // A human player taps one of the highlighted pawns.
    if (!current->isBot)
        return;
    LudoPawnController* best = nullptr;
    int bestScore = 0;
    for (const auto& pawn : botPawns) {
        if (!pawn)
            continue;
        const int score = pawn->GetMoveScore(steps);
        // Testing best first lets the first pawn in even with a negative score, which would not
        // beat the initial 0. The strict comparison keeps the earlier pawn on a tie: scores of 5,
        // 8 and 8 choose the second pawn.
        if (!best || score > bestScore) {
            best = pawn.get();
            bestScore = score;
        }
    }
    movePawn(best, true);
}

// Only the local player's own turn is explained: the computer seats and the other players
// need no reason shown on this screen.
void LudoGameController::tellNoMove(const PlayerObject& seat) {
    if (!board_ || !notice)
        return;
    const auto& seats = board_->seats();
    const int local = board_->localSeat();
    // The seat is compared by address, so the argument must be the very object held in the board's
    // seat list, not a copy.
    if (local < 0 || local >= static_cast<int>(seats.size()) ||
        seats[static_cast<std::size_t>(local)].get() != &seat)
        return;
    // Pawns home are done; every other one still in its base waits for a 6.
    const bool waitingForASix =
        std::all_of(seat.pawns.begin(), seat.pawns.end(), [](const auto& f) {
            const LudoPawnController* pawn = f ? f->template get<LudoPawnController>() : nullptr;
            // A missing pawn counts as waiting and does not affect the answer. One pawn home and
            // three in the base give the message about a 6; a single pawn out on the path, short
            // of home, gives the general one.
            return pawn == nullptr || !pawn->isOnBoard() ||
                   pawn->currentPosition() == rules::kHomeIndex;
        });
    notice->show(waitingForASix ? kNeedASix : kNoMovePossible);
}

void LudoGameController::finishTurnLater() {
    Invoke(kFinishCall, kTurnEndDelay, [this] { sendFinishTurnWithDelay(); });
}

void LudoGameController::sendFinishTurnWithDelay() {
    if (gUIController)
        gUIController->SendFinishTurn();
    else
        app().log().error("The turn cannot end: the board controller has no match controller. "
                          "Set its gUIController when building the scene.");
}

// Room events.

void LudoGameController::raise(EnumGame event, const RoomContent& content) {
    // Without a room service, or outside a room, nothing is sent, so callers need not check for a
    // room themselves.
    RoomClient* room = app().findService<RoomClient>();
    if (room && room->InRoom())
        room->RaiseEvent(code(event), content);
}

void LudoGameController::RaiseDiceRoll(int value, int seat) {
    raise(EnumGame::DiceRoll, event_content::write(event_content::DiceRoll{value, seat}));
}

void LudoGameController::RaisePawnMove(int pawnIndex, int seat, int value) {
    raise(EnumGame::PawnMove,
          event_content::write(event_content::PawnMove{pawnIndex, seat, value}));
}

void LudoGameController::OnEvent(std::uint8_t eventCode, const RoomContent& content,
                                 int senderActor) {
    switch (eventCode) {
    case code(EnumGame::DiceRoll):
        onDiceRoll(content, senderActor);
        break;
    case code(EnumGame::PawnMove):
        onPawnMove(content, senderActor);
        break;
    case code(EnumGame::PawnRemove):
        onPawnRemove(content, senderActor);
        break;
    default:
        break;
    }
}

void LudoGameController::ignoreEvent(std::uint8_t eventCode, int senderActor,
                                     const std::string& why) {
    app().log().warning("Board event " + std::to_string(eventCode) + " from actor " +
                        std::to_string(senderActor) + " ignored: " + why + ".");
}

bool LudoGameController::fromSeatOwner(std::uint8_t eventCode, int seat, int senderActor) {
    static const std::vector<std::shared_ptr<PlayerObject>> kNoSeats;
    // The static empty list gives both branches the same lvalue type, so seats is a reference and
    // not a copy. Without a board, each seat number fails the range check below, and that is why
    // callers may use board_ once this method has returned true.
    const auto& seats = board_ ? board_->seats() : kNoSeats;
    const std::string named = "seat " + std::to_string(seat);
    if (seat < 0 || seat >= static_cast<int>(seats.size()) || !seats[seat]) {
        ignoreEvent(eventCode, senderActor, named + " is not a seat of this match");
        return false;
    }
    if (seats[seat]->isBot) {
        ignoreEvent(eventCode, senderActor,
                    named + " is a computer seat, which every client plays itself");
        return false;
    }
    const RoomClient* room = app().findService<RoomClient>();
    const auto sender = room ? senderNickname(*room, senderActor) : std::nullopt;
    if (!sender) {
        ignoreEvent(eventCode, senderActor, "the sender is not a player of this client's room");
        return false;
    }
    // Ownership is decided by name: the id of a human seat must equal the nickname the room gives
    // for its player.
    if (*sender != seats[seat]->id) {
        ignoreEvent(eventCode, senderActor, named + " is not the sender's seat");
        return false;
    }
    return true;
}

LudoPawnController* LudoGameController::seatPawn(int seat, int pawn) const {
    // Neither the board nor the seat is checked here. The caller must have had true from
    // fromSeatOwner for this seat, as eventPawn does.
    const auto& pawns = board_->seats()[seat]->pawns;
    if (pawn < 0 || pawn >= static_cast<int>(pawns.size()) || !pawns[pawn])
        return nullptr;
    return pawns[pawn]->get<LudoPawnController>();
}

void LudoGameController::onDiceRoll(const RoomContent& content, int senderActor) {
    const std::uint8_t eventCode = code(EnumGame::DiceRoll);
    const auto roll = event_content::readDiceRoll(content);
    if (!roll)
        return ignoreEvent(eventCode, senderActor, "its content is not \"value;seat\"");
    if (!rules::isThrow(roll->value))
        return ignoreEvent(eventCode, senderActor,
                           "the throw " + std::to_string(roll->value) + " is not 1 to 6");
    if (!fromSeatOwner(eventCode, roll->seat, senderActor))
        return;
    const auto& seatDice = board_->seats()[roll->seat]->dice;
    GameDiceController* shown = seatDice ? seatDice->get<GameDiceController>() : nullptr;
    if (!shown)
        return ignoreEvent(eventCode, senderActor,
                           "seat " + std::to_string(roll->seat) + " has no dice on this board");
    // The clock and steps_ are touched only after all checks have passed, so an ignored event
    // leaves the turn as it was.
    pauseClock();
    steps_ = roll->value;
    shown->RollDiceStart(roll->value);
}

void LudoGameController::onPawnMove(const RoomContent& content, int senderActor) {
    const std::uint8_t eventCode = code(EnumGame::PawnMove);
    const auto move = event_content::readPawnMove(content);
    if (!move)
        return ignoreEvent(eventCode, senderActor, "its content is not \"pawn;seat;value\"");
    if (!rules::isThrow(move->value))
        return ignoreEvent(eventCode, senderActor,
                           "the throw " + std::to_string(move->value) + " is not 1 to 6");
    LudoPawnController* pawn = eventPawn(eventCode, move->seat, move->pawn, senderActor);
    if (!pawn)
        return;
    // MakeMovePC is given no distance, so steps_ is set first and steps() reports the announced
    // throw during the move.
    steps_ = move->value;
    pawn->MakeMovePC();
}

void LudoGameController::onPawnRemove(const RoomContent& content, int senderActor) {
    const std::uint8_t eventCode = code(EnumGame::PawnRemove);
    const auto removal = event_content::readPawnRemove(content);
    if (!removal)
        return ignoreEvent(eventCode, senderActor, "its content is not \"seat;pawn\"");
    // The sender must own the seat named in the event, so a player can send back only pawns of his
    // own seat this way.
    if (LudoPawnController* pawn = eventPawn(eventCode, removal->seat, removal->pawn, senderActor))
        pawn->GoToInitPosition();
}

LudoPawnController* LudoGameController::eventPawn(std::uint8_t eventCode, int seat, int pawn,
                                                  int senderActor) {
    // The pawn number is checked against the rules here and against the seat's real list in
    // seatPawn, since a seat may hold fewer pawns. Each way to a null result logs one warning, so
    // callers just return.
    if (pawn < 0 || pawn >= rules::kPawnsPerSeat) {
        ignoreEvent(eventCode, senderActor, "pawn " + std::to_string(pawn) + " is not 0 to 3");
        return nullptr;
    }
    if (!fromSeatOwner(eventCode, seat, senderActor))
        return nullptr;
    LudoPawnController* figure = seatPawn(seat, pawn);
    if (!figure)
        ignoreEvent(eventCode, senderActor,
                    "seat " + std::to_string(seat) + " has no pawn " + std::to_string(pawn) +
                        " on this board");
    return figure;
}
