#pragma once

#include "board/rules_types.h"

#include "engine/behaviour.h"
#include "engine/lifetime.h"

#include <vector>

class LudoBoard;
class LudoPawnController;

// One square of the board a pawn can stand on. It is a view of its cell in the board's state:
// the pawns standing here are the state's list for this cell, in order of arrival.
class LudoPathObjectController : public engine::Behaviour {
  public:
    explicit LudoPathObjectController(rules::CellId cell) : cell_(cell) {}

    rules::CellId cell() const { return cell_; }
    // A safe cell: nothing is captured here and a blockade dissolves here.
    bool isProtectedPlace() const { return rules::isSafeCell(cell_); }

    std::vector<LudoPawnController*> pawns() const;
    // Lists a pawn that stands on this cell and is not listed yet; anything else is refused,
    // so the list never disagrees with where the pawns stand.
    void AddPawn(LudoPawnController& pawn);
    // Takes the pawn off the list; nothing when it is not on it.
    void RemovePawn(LudoPawnController& pawn);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    LudoBoard* board() const { return board_.get(); }

    rules::CellId cell_;
    engine::Ref<LudoBoard> board_;
};
