/*
 * Marks one cell of the board and answers which pawns stand on it. The list itself is kept in the
 * board's rules state as pawn numbers, which are turned into pawns at each request. Without a
 * board, listing gives nothing and adding or removing has no effect.
 */
#include "board/ludo_path_object_controller.h"

#include "board/ludo_board.h"
#include "board/ludo_pawn_controller.h"

#include "engine/app.h"
#include "engine/element.h"

#include <string>

void LudoPathObjectController::Awake() {
    // The board picture shows the cells; the markers themselves are not drawn.
    element().setPicture("");
    board_ = LudoBoard::of(element());
    if (board())
        board()->registerCell(*this);
    else
        app().log().error("Cell \"" + element().path() +
                          "\" is not inside a board; place cell markers under the element that "
                          "carries the LudoBoard.");
}

void LudoPathObjectController::OnDestroy() {
    if (board())
        board()->unregisterCell(*this);
}

std::vector<LudoPawnController*> LudoPathObjectController::pawns() const {
    std::vector<LudoPawnController*> standing;
    if (!board())
        return standing;
    const rules::CellPawns& list = board()->state().cells[cell_];
    // Numbers with no seated pawn are skipped, so the result can be shorter than the count.
    for (int i = 0; i < list.count; ++i)
        if (LudoPawnController* pawn = board()->pawn(list.at(i)))
            standing.push_back(pawn);
    return standing;
}

void LudoPathObjectController::AddPawn(LudoPawnController& pawn) {
    if (!board() || !pawn.seated())
        return;
    rules::BoardState& state = board()->state();
    // The state must already place the pawn on this cell; this call only lists it and does not
    // move it.
    if (state.cellOf(pawn.number()) != cell_) {
        app().log().warning("\"" + pawn.element().path() + "\" does not stand on cell " +
                            std::to_string(cell_) + "; it was not listed there.");
        return;
    }
    // Adding a pawn twice leaves one entry.
    if (!state.cells[cell_].contains(pawn.number()))
        state.cells[cell_].add(pawn.number());
}

void LudoPathObjectController::RemovePawn(LudoPawnController& pawn) {
    if (board() && pawn.seated())
        board()->state().cells[cell_].remove(pawn.number());
}
