/*
 * Plays one pawn's moves and carries the turn on once they end. playMove starts a move in the
 * rules state first and animates it afterwards, so during a walk the state already holds the
 * destination while the figure is still on its way. The last animated step calls MoveFinished,
 * which runs the rules' arrival, updates captured pawns and blockade looks, and hands over to
 * continueTurn for another throw or the end of the turn. Path and index must be set before
 * setPlayerIndex, and a pawn has to be seated before it can move. Steps and tweens run under
 * walk_, which lets a return to the base cancel them together.
 */
#include "board/ludo_pawn_controller.h"

#include "board/board_geometry.h"
#include "board/ludo_board.h"
#include "board/ludo_path_object_controller.h"
#include "core/game_manager.h"

#include "engine/app.h"
#include "engine/tween.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <string>

namespace {

// The step animation enlarges a walking pawn by this much.
constexpr float kWalkScale = 1.2f;

} // namespace

// The position and scale read here become the pawn's base spot and resting size, so the element
// has to stand in its base when it is created. It takes no input until Highlight enables it.
void LudoPawnController::Awake() {
    initPosition = element().position();
    initScale = element().scale();
    element().setInteractable(false);
    audio_ = element().get<engine::AudioSource>();
    if (!audio_)
        audio_ = element().add<engine::AudioSource>();
    // A pawn outside a board stays alive but inert: board_ remains empty, and the methods that
    // need the board test for that and return early.
    board_ = LudoBoard::of(element());
    if (!board_)
        app().log().error("Pawn \"" + element().path() +
                          "\" is not inside a board; place pawns under the element that carries "
                          "the LudoBoard.");
}

// The routines and tween callbacks of a walk use this pawn, so they are dropped before it goes
// away; only then is the board told.
void LudoPawnController::OnDestroy() {
    app().scheduler().DropOwner(walk_);
    app().tweens().cancelAll(walk_);
    if (board())
        board()->unregisterPawn(*this);
}

LudoBoard* LudoPawnController::board() const {
    return board_.get();
}

// Finds which slot's standard path the pawn was given by comparing it cell by cell with each slot
// in turn. The result is -1 when the length differs or no slot matches in full.
int LudoPawnController::pathSlot() const {
    if (path.size() != static_cast<std::size_t>(rules::kPathLength))
        return -1;
    for (int slot = 0; slot < rules::kSlots; ++slot) {
        bool matches = true;
        // The loop ends at the first cell that differs. An empty reference is tested before it is
        // read and counts as a mismatch, so a path with a gap never matches a slot.
        for (int i = 0; i < rules::kPathLength && matches; ++i)
            matches = path[i] && path[i]->cell() == rules::pathCell(slot, i);
        if (matches)
            return slot;
    }
    return -1;
}

// The checks run from cheap to costly, and seat_ and number_ are written only after the board has
// accepted the pawn. A refused call therefore leaves an unseated pawn unseated and a seated one
// with its former seat.
void LudoPawnController::setPlayerIndex(int seat) {
    const std::string who = "Pawn \"" + element().path() + "\"";
    if (seat < 0 || seat >= rules::kMaxSeats) {
        app().log().error(who + " cannot belong to seat " + std::to_string(seat) +
                          "; a seat index is 0 to 3.");
        return;
    }
    if (index < 0 || index >= rules::kPawnsPerSeat) {
        app().log().error(who + " has index " + std::to_string(index) +
                          "; give it its number within the seat, 0 to 3, before seating it.");
        return;
    }
    const int slot = pathSlot();
    if (slot < 0) {
        app().log().error(who + " has no standard path of " + std::to_string(rules::kPathLength) +
                          " cells; it was not seated. Build its path from one corner's cells.");
        return;
    }
    if (!board() || !board()->seatPawn(*this, rules::pawnNumber(seat, index), slot))
        return;
    seat_ = seat;
    number_ = rules::pawnNumber(seat, index);
}

// While a walk is under way this is already the cell the pawn is heading for, not the one its
// figure is passing. MoveBySteps relies on that to work out where the walk began.
int LudoPawnController::currentPosition() const {
    if (!board() || !seated())
        return -1;
    return board()->state().pawns[number_].position;
}

LudoPawnController* LudoPawnController::pawnInJoint() const {
    if (!board() || !seated())
        return nullptr;
    return board()->pawn(board()->state().pawns[number_].partner);
}

bool LudoPawnController::mainInJoint() const {
    return board() && seated() && board()->state().pawns[number_].main;
}

// Asks about the seat that holds the turn, which can differ from this pawn's own seat; moverIsBot
// answers for the latter. Without a current player the answer is false.
bool LudoPawnController::currentSeatIsBot() const {
    const auto& current = GameManager::Instance().currentPlayer;
    return current && current->isBot;
}

// The seat the pawn belongs to, not the one holding the turn: a replayed move can still be
// walking when the turn has passed on.
bool LudoPawnController::moverIsBot() const {
    if (!board())
        return false;
    const auto& seats = board()->seats();
    return seat_ >= 0 && seat_ < static_cast<int>(seats.size()) && seats[seat_] &&
           seats[seat_]->isBot;
}

// Switches input and the ring together, so a pawn that looks movable is also the one that can be
// picked. A request to show is ignored while a computer seat, or nobody, holds the turn; a request
// to hide takes effect regardless.
void LudoPawnController::Highlight(bool active) {
    const bool shown = active && GameManager::Instance().currentPlayer && !currentSeatIsBot();
    element().setInteractable(shown);
    if (highlight)
        highlight->SetActive(shown);
}

// Besides answering, a legal move lights the pawn up. An illegal one leaves an earlier highlight
// as it was, so clearing is up to the caller. On a computer seat's turn the result can be true
// although Highlight shows nothing.
bool LudoPawnController::CheckIfCanMove(int steps) {
    if (!board() || !seated() || !rules::isThrow(steps) ||
        !rules::canMove(board()->state(), number_, steps))
        return false;
    Highlight(true);
    return true;
}

// Scores the move for the seat that holds the turn, as the match controller reports it, not for
// seat_. Zero also stands for a score that cannot be worked out, such as an unseated pawn or a
// number that is no throw.
int LudoPawnController::GetMoveScore(int steps) const {
    if (!board() || !seated() || !board()->matchTurn || !rules::isThrow(steps))
        return 0;
    const int seat = board()->matchTurn->GetCurrentPlayerIndex();
    if (seat < 0 || seat >= board()->state().seatCount)
        return 0;
    return rules::moveScore(board()->state(), number_, steps, seat);
}

bool LudoPawnController::readyToMove() const {
    const std::string who = "Pawn \"" + element().path() + "\"";
    if (!board() || !board()->boardTurn || !board()->matchTurn) {
        app().log().error(who + " cannot move: its board has no board or match controller. Set "
                                "LudoBoard::boardTurn and matchTurn when building the scene.");
        return false;
    }
    if (!seated()) {
        app().log().error(who + " cannot move: it belongs to no seat. Call setPlayerIndex first.");
        return false;
    }
    return true;
}

// Tests only the distance, not whether the rules allow the move. With home at index 56, a single
// pawn on 52 may take a 4 (56) but not a 5 (57). A blockade walks half the throw rounded down, so
// a 1 gives distance 0 and is refused. Call it after readyToMove, because it reads the board and
// the pawn's number unchecked.
bool LudoPawnController::staysOnPath(int steps) const {
    if (!rules::isThrow(steps))
        return false;
    const rules::BoardState& state = board()->state();
    if (state.inBase(number_))
        return true;
    const int distance = state.paired(number_) ? steps / 2 : steps;
    return distance >= 1 && currentPosition() + distance <= rules::kHomeIndex;
}

void LudoPawnController::MakeMove() {
    if (!readyToMove())
        return;
    const int steps = board()->boardTurn->steps();
    if (!rules::isThrow(steps) || !rules::canMove(board()->state(), number_, steps)) {
        app().log().warning("Pawn \"" + element().path() + "\" may not move with a throw of " +
                            std::to_string(steps) + "; the move was not made.");
        return;
    }
    playMove(Mover::LocalPlayer);
}

// Does not ask rules::canMove, unlike MakeMove. The path test comes before playMove because
// beginMove changes the state at once, and a walk past the last cell could not be animated.
void LudoPawnController::MakeMovePC() {
    if (!readyToMove())
        return;
    const int steps = board()->boardTurn->steps();
    if (!staysOnPath(steps)) {
        app().log().warning("Pawn \"" + element().path() + "\" cannot move " +
                            std::to_string(steps) +
                            " from where it stands without leaving its path; the move was "
                            "dropped. The sender's board differs from this one.");
        return;
    }
    playMove(Mover::Replay);
}

// Both callers have checked the board, its controllers and the seat, so the references are taken
// without a test. The throw is copied into steps once, and that copy keeps its full value after
// the board's own throw has been halved.
void LudoPawnController::playMove(Mover mover) {
    LudoBoard& owner = *board();
    BoardTurn& turn = *owner.boardTurn;
    MatchTurn& match = *owner.matchTurn;
    rules::BoardState& state = owner.state();
    const int steps = turn.steps();
    const bool local = mover == Mover::LocalPlayer;

    // Announced before the throw is halved, so the full value goes out. For a blockade and a 6,
    // the announcement carries 6, the board's throw becomes 3, and beginMove below is still handed
    // 6.
    if (local)
        turn.RaisePawnMove(index, match.GetCurrentPlayerIndex(), steps);
    // A blockade walks half the throw; the board's throw says so from now on.
    if (state.paired(number_))
        turn.setSteps(steps / 2);
    // continueTurn looks for this flag together with myTurn before it lets the local player's
    // arrival carry the turn on.
    if (local)
        GameManager::Instance().diceShot = true;
    // The clock stands still during the walk; continueTurn restarts it after a replay or when
    // another throw is granted.
    match.PauseTimers();
    if (local)
        turn.Unhighlight();

    // beginMove overwrites the positions, so the old ones are kept to measure each walk. A walker
    // that stood on 10 and now has position 13 is animated over 3 cells.
    std::array<int, rules::kMaxPawns> before{};
    for (int p = 0; p < rules::kMaxPawns; ++p)
        before[p] = state.pawns[p].position;
    const rules::Walkers walkers = rules::beginMove(state, number_, steps);
    for (int i = 0; i < walkers.count; ++i) {
        const int walker = walkers.pawns[i];
        LudoPawnController* view = owner.pawn(walker);
        if (!view)
            continue;
        // The arrival that decides the turn may be the partner's, so both halves know who
        // moved them.
        view->myTurn = local;
        if (walkers.fromBase)
            view->GoToStartPosition();
        else
            view->MoveBySteps(state.pawns[walker].position - before[walker]);
    }
}

// Expects the state to have the pawn on index 0 already, as beginMove leaves it. The way out is
// one tween marked as last, so MoveFinished follows it directly.
void LudoPawnController::GoToStartPosition() {
    if (currentPosition() != 0 || path.empty() || !path[0]) {
        app().log().warning("Pawn \"" + element().path() +
                            "\" is not on its way to its start cell; nothing was animated.");
        return;
    }
    element().SetAsLastSibling();
    app().scheduler().StartRoutine(walk_,
                                   MoveDelayed(0, initPosition, path[0]->element().position(),
                                               MoveToStartPositionSpeed, true, true));
}

// Works backwards from the destination held in the state. With position 13 and 3 steps the walk
// starts at 10 and crosses 10 to 11, 11 to 12 and 12 to 13. A step count that would begin before
// index 0 or end beyond the path is refused with a warning.
void LudoPawnController::MoveBySteps(int steps) {
    const int to = currentPosition();
    const int from = to - steps;
    if (steps < 1 || from < 0 || to >= static_cast<int>(path.size())) {
        app().log().warning("Pawn \"" + element().path() + "\" has no walk of " +
                            std::to_string(steps) + " cells up to where it stands; nothing moved.");
        return;
    }
    // The pawns still listed on the cell being left are spread anew over its width.
    if (path[from]) {
        const int left = static_cast<int>(path[from]->pawns().size());
        if (left > 0)
            RepositionPawns(left, from);
    }
    element().SetAsLastSibling();
    // All steps are started at once, and each waits for its turn through its index: at 0.13
    // seconds a step, three steps begin after 0, 0.13 and 0.26 seconds. Only the final one reports
    // the arrival. Where a cell reference is empty, the pawn's present position or the step's own
    // start stands in for it.
    for (int i = 0; i < steps; ++i) {
        const auto& start = path[from + i];
        const auto& end = path[from + i + 1];
        const engine::Vec2 a = start ? start->element().position() : element().position();
        const engine::Vec2 b = end ? end->element().position() : a;
        app().scheduler().StartRoutine(walk_,
                                       MoveDelayed(i, a, b, singlePathSpeed, i == steps - 1, true));
    }
}

// Serves both a pawn the rules have already sent back, which only needs the animation, and one
// still on the board, whose state is changed first. The partner is called at the end; by then the
// state has it in the base too, so its own call skips the state change and does not call back.
void LudoPawnController::GoToInitPosition(bool /*callEnd*/) {
    playClip(killedPawnSound);
    element().SetAsLastSibling();
    LudoPawnController* partner = nullptr;
    if (board() && seated() && isOnBoard()) {
        rules::BoardState& state = board()->state();
        const int partnerNumber = state.pawns[number_].partner;
        // Both halves leave their cell's list while their positions still tell which cell that is;
        // sendToBase changes those positions, so it has to come after.
        for (int pawn : {number_, partnerNumber})
            if (pawn >= 0)
                if (auto cell = state.cellOf(pawn))
                    state.cells[*cell].remove(pawn);
        rules::sendToBase(state, number_);
        partner = board()->pawn(partnerNumber);
    }
    setBlockadeLook(false);
    // A walk still under way must not carry the pawn on once it is back in its base.
    app().scheduler().DropOwner(walk_);
    app().tweens().cancelAll(walk_);
    // Passed as the last step, so MoveFinished restores the scale and then stops because the
    // position is -1. The step sound is off because the capture sound has already been started.
    app().scheduler().StartRoutine(walk_, MoveDelayed(0, element().position(), initPosition,
                                                      MoveToStartPositionSpeed, true, false));
    if (partner)
        partner->GoToInitPosition();
}

// Enlarges the figure before waiting, so it keeps its walking size between steps until
// MoveFinished resets it. The wait is counted in units of singlePathSpeed, the length of a path
// step, so each step starts as the one before it ends.
engine::Routine LudoPawnController::MoveDelayed(int delay, engine::Vec2 from, engine::Vec2 to,
                                                float time, bool last, bool playSound) {
    element().setScale({kWalkScale * initScale.x, kWalkScale * initScale.y, initScale.z});
    co_await engine::WaitSeconds(singlePathSpeed * static_cast<float>(delay));
    if (playSound)
        playStepSound();
    std::function<void()> onComplete;
    if (last)
        onComplete = [this] { MoveFinished(); };
    app().tweens().value(
        walk_, from, to, time, engine::Ease::Linear,
        [this](engine::Vec2 position) { UpdatePosition(position); }, std::move(onComplete));
}

void LudoPawnController::UpdatePosition(engine::Vec2 position) {
    element().setPosition(position);
}

void LudoPawnController::resetScale() {
    element().setScale(initScale);
}

// The counter runs on from move to move, and the remainder picks the clip: with two sounds, a
// count of 3 plays sound[1]. The empty test also keeps the remainder from dividing by zero.
void LudoPawnController::playStepSound() {
    if (sound.empty())
        return;
    playClip(sound[static_cast<std::size_t>(currentAudioSource) % sound.size()]);
    ++currentAudioSource;
}

void LudoPawnController::playClip(const std::string& clip) {
    if (audio_)
        audio_->PlayOneShot(clip);
}

// Swaps the single figure for the blockade figure or back; either element may be absent.
void LudoPawnController::setBlockadeLook(bool paired) {
    if (pawnTop)
        pawnTop->SetActive(!paired);
    if (pawnTopMultiple)
        pawnTopMultiple->SetActive(paired);
}

// Lays the pawns of a cell side by side around its centre, smaller the more there are. A count
// above the number listed is cut down to the list, and an empty cell or a bad index changes
// nothing.
void LudoPawnController::RepositionPawns(int otherCount, int pathIndex) {
    if (pathIndex < 0 || pathIndex >= static_cast<int>(path.size()) || !path[pathIndex])
        return;
    const LudoPathObjectController& cell = *path[pathIndex];
    const std::vector<LudoPawnController*> standing = cell.pawns();
    const int n = std::min(otherCount, static_cast<int>(standing.size()));
    if (n < 1)
        return;
    // The local player's pawns are drawn last, so on top and right-most.
    const int me = board() ? board()->localSeat() : 0;
    // Other seats' pawns go in at the front, which reverses their arrival order, and the local
    // player's at the back, which keeps it. If another seat's A arrives, then the local B, then
    // another seat's C, the order is C, A, B.
    std::deque<LudoPawnController*> order;
    for (int i = 0; i < n; ++i) {
        if (standing[i]->playerIndex() == me)
            order.push_back(standing[i]);
        else
            order.push_front(standing[i]);
    }
    // Each pawn gets an equal share of the spread, and the row is centred: two pawns stand half a
    // share left and right of the middle, and one pawn stands exactly on it. Two pawns are drawn
    // at 0.95 of full size.
    const float width = geometry::kPawnSpread / static_cast<float>(n);
    // 1.05 - 0.05 n, exact for one pawn.
    const float shrink = (21.0f - static_cast<float>(n)) / 20.0f;
    const engine::Vec2 centre = cell.element().position();
    for (int j = 0; j < n; ++j) {
        engine::Element& figure = order[j]->element();
        figure.setPosition({centre.x + width * static_cast<float>(j) + width * 0.5f -
                                width * 0.5f * static_cast<float>(n),
                            centre.y});
        figure.setScale({shrink * initScale.x, shrink * initScale.y, 0});
        // Raising the figures in row order makes each one cover its left neighbour.
        figure.SetAsLastSibling();
    }
}

// Runs once for each walking pawn, so twice for a blockade, and also at the end of a return to the
// base. The position test stops that last case early and guarantees that the pawn has a cell,
// which the lookups below depend on.
void LudoPawnController::MoveFinished() {
    resetScale();
    if (!board() || !seated() || currentPosition() < 0)
        return;
    LudoBoard& owner = *board();
    rules::BoardState& state = owner.state();
    // A pawn already listed on its cell is at rest: it has no walk to finish.
    if (state.cells[*state.cellOf(number_)].contains(number_))
        return;
    // Read before the arrival because a blockade that dissolves there loses its link, and the
    // former partner still needs its look changed.
    LudoPawnController* partnerBefore = pawnInJoint();
    const rules::Arrival arrival = rules::arrive(state, number_, myTurn || moverIsBot());
    // The main pawn of a blockade speaks for the pair.
    if (state.paired(number_) && !state.pawns[number_].main)
        return;

    // Has to come before continueTurn, which reads the extra throw that a capture sets here.
    if (arrival.captured)
        mirrorCapture();
    for (int i = 0; i < arrival.capturedCount; ++i)
        if (LudoPawnController* captured = owner.pawn(arrival.capturedPawns[i]))
            captured->GoToInitPosition();
    // A new blockade finds its partner in the state; a dissolved one uses the partner remembered
    // from before the arrival.
    if (arrival.formedBlockade || arrival.dissolvedBlockade) {
        LudoPawnController* partner = arrival.formedBlockade ? pawnInJoint() : partnerBefore;
        setBlockadeLook(arrival.formedBlockade);
        if (partner)
            partner->setBlockadeLook(arrival.formedBlockade);
    }
    // A paired pawn is left where its walk ended, on the centre of the cell, and is not spread out
    // with others.
    if (!state.paired(number_))
        RepositionPawns(state.cells[*state.cellOf(number_)].count, currentPosition());
    if (arrival.reachedHome)
        playClip(inHomeSound);

    // The seat's object shows the count held in the state. When the seat has finished, the game
    // end is reported and the turn is not carried on; otherwise a pawn brought home earns another
    // throw, set before continueTurn reads it.
    if (arrival.countedHome) {
        const auto& seats = owner.seats();
        if (seat_ < static_cast<int>(seats.size()) && seats[seat_])
            seats[seat_]->finishedPawns = state.seats[seat_].finishedPawns;
        if (arrival.seatFinished) {
            if (owner.matchTurn)
                owner.matchTurn->FinishedGame();
            return;
        }
        if (owner.boardTurn)
            owner.boardTurn->setNextShotPossible(true);
    }
    continueTurn(arrival.proceed);
}

// Copies the result of a capture from the rules state to what the players see: another throw, the
// right to enter the home column and the removal of its lock. MoveFinished has already made sure
// of the board and the seat.
void LudoPawnController::mirrorCapture() {
    if (board()->boardTurn)
        board()->boardTurn->setNextShotPossible(true);
    const auto& seats = board()->seats();
    if (seat_ >= static_cast<int>(seats.size()) || !seats[seat_])
        return;
    PlayerObject& capturer = *seats[seat_];
    capturer.canEnterHome = board()->state().seats[seat_].canEnterHome;
    if (capturer.homeLockObjects)
        capturer.homeLockObjects->SetActive(false);
}

// Ends a move in one of three ways: the clock alone is refilled, the current seat may throw again,
// or the turn is passed on after a pause.
void LudoPawnController::continueTurn(bool proceed) {
    LudoBoard& owner = *board();
    if (!owner.boardTurn || !owner.matchTurn) {
        app().log().error("Pawn \"" + element().path() +
                          "\" arrived on a board without its board or match controller; the turn "
                          "cannot go on. Set LudoBoard::boardTurn and matchTurn.");
        return;
    }
    GameManager& game = GameManager::Instance();
    // Only the client that plays the move carries the turn on; a replay only refills the clock.
    if (!proceed || !((myTurn && game.diceShot) || moverIsBot())) {
        owner.matchTurn->restartTimer();
        return;
    }
    // With no extra throw earned the clock is not restarted here; the turn is finished after the
    // delay instead.
    if (!owner.boardTurn->nextShotPossible()) {
        StartCoroutine(CheckTurnDelay());
        return;
    }
    // The dice belong to the seat holding the turn. If they are missing the fault is logged, and
    // the clock is restarted all the same.
    DiceTurn* dice = nullptr;
    if (game.currentPlayer && game.currentPlayer->dice)
        dice = game.currentPlayer->dice->get<DiceTurn>();
    if (dice)
        dice->EnableShot();
    else
        app().log().error("The current seat has no dice to throw again; give its PlayerObject a "
                          "dice element that carries the dice controller.");
    owner.matchTurn->restartTimer();
}

// The board and match controller are looked up after the second has passed, since either may have
// gone in the meantime.
engine::Routine LudoPawnController::CheckTurnDelay() {
    co_await engine::WaitSeconds(1);
    if (board() && board()->matchTurn)
        board()->matchTurn->SendFinishTurn();
}
