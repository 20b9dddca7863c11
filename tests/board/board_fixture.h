#pragma once

#include "board/ludo_board.h"
#include "board/ludo_path_object_controller.h"
#include "board/ludo_pawn_controller.h"
#include "board/turn_interfaces.h"
#include "core/game_manager.h"
#include "core/player_object.h"
#include "tests/support/fake_backend.h"

#include "engine/app.h"
#include "engine/behaviour.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace board_testing {

// The calls the pawns make outside the board, each as "what@milliseconds".
struct Journal {
    engine::App& app;
    std::vector<std::string> calls;

    void note(const std::string& what) {
        calls.push_back(what + "@" + std::to_string(app.now() / 1000));
    }
};

class FakeBoardTurn : public BoardTurn {
  public:
    explicit FakeBoardTurn(Journal& journal) : journal_(journal) {}
    int throwValue = 0;
    bool nextShot = false;

    int steps() const override { return throwValue; }
    void setSteps(int steps) override { throwValue = steps; }
    bool nextShotPossible() const override { return nextShot; }
    void setNextShotPossible(bool possible) override { nextShot = possible; }
    void Unhighlight() override { journal_.note("Unhighlight"); }
    void RaisePawnMove(int pawnIndex, int seat, int value) override {
        journal_.note("PawnMove " + std::to_string(pawnIndex) + ";" + std::to_string(seat) + ";" +
                      std::to_string(value));
    }

  private:
    Journal& journal_;
};

class FakeMatchTurn : public MatchTurn {
  public:
    explicit FakeMatchTurn(Journal& journal) : journal_(journal) {}
    int current = 0;

    void SendFinishTurn() override { journal_.note("SendFinishTurn"); }
    void PauseTimers() override { journal_.note("PauseTimers"); }
    void restartTimer() override { journal_.note("restartTimer"); }
    int GetCurrentPlayerIndex() const override { return current; }
    void FinishedGame() override { journal_.note("FinishedGame"); }
    void PlayMyTurnSound() override { journal_.note("PlayMyTurnSound"); }

  private:
    Journal& journal_;
};

// A seat's dice as the pawns find it: a behaviour on the seat's dice element.
class FakeDice : public engine::Behaviour, public DiceTurn {
  public:
    FakeDice(Journal& journal, int seat) : journal_(journal), seat_(seat) {}
    void EnableShot() override { journal_.note("EnableShot " + std::to_string(seat_)); }

  private:
    Journal& journal_;
    int seat_;
};

// A board built under the scene with seats, fakes of the turn and a few pawns placed by hand.
class BoardTest : public ::testing::Test {
  protected:
    BoardTest() { app.provide<BackendClient>(backend); }

    // Seats in the order of `ids` (an id with "_BOT" is a computer seat); two seats sit in slots
    // 0 and 2, more in slots 0 to 3. Seat 0 holds the turn.
    void start(MyGameMode mode, const std::vector<std::string>& ids, int mySeat = 0) {
        game.mode = mode;
        game.needToKillOpponentToEnterHome = mode != MyGameMode::Classic;
        game.myPlayerIndex = mySeat;
        engine::Element& boardElement = app.sceneRoot().createChild("Board");
        board = &boardElement.add<LudoBoard>();
        board->boardTurn = &turn;
        board->matchTurn = &match;
        board->buildStandardBoard();
        board->setUp(mode);
        const int count = static_cast<int>(ids.size());
        for (int seat = 0; seat < count; ++seat) {
            auto record =
                std::make_shared<PlayerObject>("Player" + std::to_string(seat), ids[seat], "");
            engine::Element& diceElement =
                app.sceneRoot().createChild("Dice" + std::to_string(seat));
            diceElement.add<FakeDice>(journal, seat);
            record->dice = diceElement;
            record->homeLockObjects =
                app.sceneRoot().createChild("HomeLock" + std::to_string(seat));
            const int slot = count == 2 ? seat * 2 : seat;
            for (int i = 0; i < rules::kPawnsPerSeat; ++i) {
                LudoPawnController* figure = board->slotPawn(slot, i);
                figure->setPlayerIndex(seat);
                record->pawns.emplace_back(figure->element());
            }
            game.playerObjects.push_back(std::move(record));
        }
        board->setSeats(game.playerObjects, mySeat);
        game.currentPlayer = game.playerObjects.at(0);
    }

    rules::BoardState& state() { return board->state(); }
    LudoPawnController& pawn(int seat, int index) {
        return *board->pawn(rules::pawnNumber(seat, index));
    }
    PlayerObject& seatRecord(int seat) { return *game.playerObjects.at(seat); }

    // Stands a pawn on `pathIndex` of its path (-1: its base), after the pawns already there.
    void place(int seat, int index, int pathIndex) {
        LudoPawnController& figure = pawn(seat, index);
        state().pawns[figure.number()].position = static_cast<std::int8_t>(pathIndex);
        if (pathIndex < 0)
            return;
        LudoPathObjectController& cell = *figure.path[pathIndex];
        cell.AddPawn(figure);
        figure.RepositionPawns(static_cast<int>(cell.pawns().size()), pathIndex);
    }
    // Pairs two placed pawns of one seat; `mainIndex` is the main pawn.
    void pair(int seat, int mainIndex, int otherIndex) {
        const int main = rules::pawnNumber(seat, mainIndex);
        const int other = rules::pawnNumber(seat, otherIndex);
        state().pawns[main].partner = static_cast<std::int8_t>(other);
        state().pawns[main].main = true;
        state().pawns[other].partner = static_cast<std::int8_t>(main);
    }
    void finished(int seat, int count) {
        state().seats[seat].finishedPawns = static_cast<std::uint8_t>(count);
        seatRecord(seat).finishedPawns = count;
    }

    // The throw of `value` by `seat`, as the board controller leaves it before a move.
    void throwDice(int seat, int value) {
        match.current = seat;
        game.currentPlayer = game.playerObjects.at(seat);
        game.diceShot = false;
        turn.throwValue = value;
        turn.nextShot = value == 6;
    }

    // Index on `seat`'s path of the cell that is index `i` on `otherSeat`'s path.
    int samePlace(int otherSeat, int i, int seat) const {
        const rules::CellId cell = rules::pathCell(board->state().seats[otherSeat].slot, i);
        for (int j = 0; j < rules::kPathLength; ++j)
            if (rules::pathCell(board->state().seats[seat].slot, j) == cell)
                return j;
        return -1;
    }

    engine::Vec2 cellAt(int seat, int pathIndex) {
        return pawn(seat, 0).path[pathIndex]->element().position();
    }

    engine::World world;
    engine::App& app = world.addApp({.name = "board", .seed = 5});
    engine::App::Scope scope{app};
    std::shared_ptr<testing_support::FakeBackend> backend =
        std::make_shared<testing_support::FakeBackend>(app);
    GameManager& game = GameManager::Instance();
    Journal journal{app, {}};
    FakeBoardTurn turn{journal};
    FakeMatchTurn match{journal};
    LudoBoard* board = nullptr;
};

} // namespace board_testing
