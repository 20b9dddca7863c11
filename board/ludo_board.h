#pragma once

#include "board/board_state.h"
#include "board/turn_interfaces.h"
#include "core/game_types.h"
#include "core/player_object.h"

#include "engine/behaviour.h"

#include <array>
#include <memory>
#include <vector>

class LudoPathObjectController;
class LudoPawnController;

// The board element's model: the rules state of the match and the registries from pawn numbers
// and cell ids to the scene objects that show them. Cells and pawns are views of this state;
// they register themselves when created and leave when destroyed.
class LudoBoard : public engine::Behaviour {
  public:
    // The board controller's and the match controller's sides of the turn, set by whoever builds
    // the scene. A move is refused while either is missing.
    BoardTurn* boardTurn = nullptr;
    MatchTurn* matchTurn = nullptr;

    // The board element that holds `element` (or is it), if any.
    static LudoBoard* of(const engine::Element& element);

    // Set-up by the match, before any pawn is seated: the rule variant. The state starts again
    // empty for it, and the standard board's pawns learn whether blockades are played.
    void setUp(MyGameMode mode);
    // The seats in seat order and the local player's seat, once the match has sorted them.
    void setSeats(std::vector<std::shared_ptr<PlayerObject>> seats, int localSeat);
    MyGameMode mode() const { return mode_; }
    const std::vector<std::shared_ptr<PlayerObject>>& seats() const { return seats_; }
    int localSeat() const { return localSeat_; }

    rules::BoardState& state() { return state_; }
    const rules::BoardState& state() const { return state_; }

    // Builds the standard board under this element: one cell element per cell at its place,
    // then four pawns per slot in their bases, each with its slot's path. Pawns come after
    // the cells so that they are drawn over them.
    void buildStandardBoard();
    // Pawn `index` of the corner `slot`, once the standard board is built.
    LudoPawnController* slotPawn(int slot, int index) const;

    LudoPawnController* pawn(int number) const;
    LudoPathObjectController* cell(rules::CellId cell) const;

    void registerCell(LudoPathObjectController& cell);
    void unregisterCell(LudoPathObjectController& cell);
    // Gives pawn `number` of the state to `pawn`, whose path runs from the start cell of
    // `slot`; the pawn's seat takes that slot. Fails, saying why, when the number is held by
    // another pawn or the seat's other pawns belong to another slot.
    bool seatPawn(LudoPawnController& pawn, int number, int slot);
    void unregisterPawn(LudoPawnController& pawn);

  protected:
    void Awake() override;

  private:
    MyGameMode mode_ = MyGameMode::Classic;
    std::vector<std::shared_ptr<PlayerObject>> seats_;
    int localSeat_ = 0;
    rules::BoardState state_;
    std::array<LudoPawnController*, rules::kMaxPawns> pawns_{};
    std::array<LudoPathObjectController*, rules::kCellCount> cells_{};
    std::array<std::array<LudoPawnController*, rules::kPawnsPerSeat>, rules::kSlots> slotPawns_{};
};
