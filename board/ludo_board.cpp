/*
 * Ties the scene objects of a Ludo board to the numbers used by its rules state. The board is
 * built cells first and then pawns, which receive references to the cells of their path. Pawns can
 * be found in two ways: by corner and index once the board is built, and by pawn number once
 * seatPawn has accepted them. Registration and seating refuse a second holder instead of replacing
 * the first. setUp starts a fresh state but leaves the pawn registry as it is, so it belongs
 * before seating.
 */
#include "board/ludo_board.h"

#include "board/board_geometry.h"
#include "board/ludo_path_object_controller.h"
#include "board/ludo_pawn_controller.h"

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/element.h"
#include "engine/widgets.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kStepSounds{"pawn_step_1", "pawn_step_2", "pawn_step_3"};
const std::string kKilledSound = "pawn_killed";
const std::string kInHomeSound = "pawn_home";

std::string pawnName(int number) {
    return "pawn " + std::to_string(rules::indexOf(number)) + " of seat " +
           std::to_string(rules::seatOf(number));
}

} // namespace

LudoBoard* LudoBoard::of(const engine::Element& element) {
    // The walk starts at the element itself and goes up, so with nested boards the nearest one
    // wins.
    for (const engine::Element* at = &element; at; at = at->parent())
        if (auto* board = at->get<LudoBoard>())
            return board;
    return nullptr;
}

void LudoBoard::Awake() {
    // Seats join as their pawns are seated; until then only the mode is known.
    state_ = rules::BoardState::start(mode_, 1);
}

void LudoBoard::setUp(MyGameMode mode) {
    // The mode is stored before the new state is made from it.
    mode_ = mode;
    state_ = rules::BoardState::start(mode_, 1);
    // Entries are null until buildStandardBoard has run. That method does not set canMakeJoint, so
    // pawns built after this call learn the mode only at the next setUp.
    for (const auto& slot : slotPawns_)
        for (LudoPawnController* pawn : slot)
            if (pawn)
                pawn->canMakeJoint = mode_ == MyGameMode::Master;
}

void LudoBoard::setSeats(std::vector<std::shared_ptr<PlayerObject>> seats, int localSeat) {
    seats_ = std::move(seats);
    localSeat_ = localSeat;
}

void LudoBoard::buildStandardBoard() {
    // This method alone fills slotPawns_, so its first entry tells whether the board exists. A
    // second build would add another marker for each cell and another set of pawns.
    if (slotPawns_[0][0]) {
        app().log().warning("The standard board is already built on \"" + element().path() +
                            "\"; it was not built again.");
        return;
    }
    // The markers are kept in a local array by id, so the pawn paths below do not depend on when a
    // marker registers itself in cells_.
    std::array<LudoPathObjectController*, rules::kCellCount> cells{};
    for (int id = 0; id < rules::kCellCount; ++id) {
        const auto cellId = static_cast<rules::CellId>(id);
        engine::Element& marker = element().createChild("Cell" + std::to_string(id));
        marker.setPosition(geometry::cellPosition(cellId));
        marker.setSize({geometry::kCellSize, geometry::kCellSize});
        cells[id] = &marker.add<LudoPathObjectController>(cellId);
    }
    for (int slot = 0; slot < rules::kSlots; ++slot)
        for (int i = 0; i < rules::kPawnsPerSeat; ++i) {
            engine::Element& figure =
                element().createChild("Pawn" + std::to_string(slot) + "-" + std::to_string(i));
            figure.setPosition(geometry::basePosition(slot, i));
            figure.setSize({geometry::kPawnSize, geometry::kPawnSize});
            // The ring first, so that it is drawn behind the pawn it marks.
            engine::Element& ring = figure.createChild("Highlight");
            ring.setPicture("pawn_highlight");
            ring.setSize({geometry::kPawnHighlightSize, geometry::kPawnHighlightSize});
            ring.SetActive(false);
            engine::Element& top = figure.createChild("PawnTop");
            top.setPicture("pawn");
            top.setSize({geometry::kPawnSize, geometry::kPawnSize});
            engine::Element& topMultiple = figure.createChild("PawnTopMultiple");
            topMultiple.setPicture("pawn_double");
            topMultiple.setSize({geometry::kPawnSize, geometry::kPawnSize});
            topMultiple.SetActive(false);
            figure.add<engine::AudioSource>();
            auto& button = figure.add<engine::Button>();
            button.reach = geometry::kPawnReach;

            auto& pawn = figure.add<LudoPawnController>();
            pawn.index = i;
            // All slots share the same markers; pathCell picks the one that this slot reaches at
            // each step. An index into the pawn's path is therefore its step number.
            for (int step = 0; step < rules::kPathLength; ++step)
                pawn.path.emplace_back(cells[rules::pathCell(slot, step)]);
            pawn.sound = kStepSounds;
            pawn.killedPawnSound = kKilledSound;
            pawn.inHomeSound = kInHomeSound;
            pawn.pawnTop = top;
            pawn.pawnTopMultiple = topMultiple;
            pawn.highlight = ring;
            // The listener holds a Ref and tests it on each tap, so a tap on a pawn that is gone
            // does nothing.
            button.onClick.AddListener([tapped = engine::Ref<LudoPawnController>(pawn)] {
                if (tapped)
                    tapped->MakeMove();
            });
            slotPawns_[slot][i] = &pawn;
        }
}

LudoPawnController* LudoBoard::slotPawn(int slot, int index) const {
    if (slot < 0 || slot >= rules::kSlots || index < 0 || index >= rules::kPawnsPerSeat)
        return nullptr;
    return slotPawns_[slot][index];
}

LudoPawnController* LudoBoard::pawn(int number) const {
    // Null means either a number out of range or a pawn that has not been seated, so callers have
    // to test the result.
    if (number < 0 || number >= rules::kMaxPawns)
        return nullptr;
    return pawns_[number];
}

LudoPathObjectController* LudoBoard::cell(rules::CellId cell) const {
    return cell < rules::kCellCount ? cells_[cell] : nullptr;
}

void LudoBoard::registerCell(LudoPathObjectController& cell) {
    if (cell.cell() >= rules::kCellCount) {
        app().log().error("Cell " + std::to_string(cell.cell()) +
                          " is not a cell of the board (0 to 75); its marker was left out.");
        return;
    }
    LudoPathObjectController*& entry = cells_[cell.cell()];
    // The first marker to register keeps the cell. Registering that same marker again changes
    // nothing.
    if (entry && entry != &cell) {
        app().log().error("Cell " + std::to_string(cell.cell()) +
                          " has two markers; the second, \"" + cell.element().path() +
                          "\", was left out.");
        return;
    }
    entry = &cell;
}

void LudoBoard::unregisterCell(LudoPathObjectController& cell) {
    // A marker refused as a duplicate can also end up here when it is destroyed. The comparison
    // keeps it from clearing the entry of the marker that holds the cell.
    if (cell.cell() < rules::kCellCount && cells_[cell.cell()] == &cell)
        cells_[cell.cell()] = nullptr;
}

// The number indexes pawns_ without a range check, so the caller must keep it between 0 and
// kMaxPawns - 1. Both refusals come before the first write and leave registry and state untouched.
bool LudoBoard::seatPawn(LudoPawnController& pawn, int number, int slot) {
    const int seat = rules::seatOf(number);
    if (pawns_[number] && pawns_[number] != &pawn) {
        app().log().error("The " + pawnName(number) + " is already \"" +
                          pawns_[number]->element().path() + "\"; \"" + pawn.element().path() +
                          "\" was not seated. Give each seat the four pawns of one corner.");
        return false;
    }
    // The first pawn seated fixes the corner of its seat: if seat 1 has a pawn of corner 2, one of
    // corner 3 is refused. The pawn itself is skipped, so a seat's only pawn may be seated again
    // with another corner.
    for (int i = 0; i < rules::kPawnsPerSeat; ++i) {
        const LudoPawnController* other = pawns_[rules::pawnNumber(seat, i)];
        if (other && other != &pawn && state_.seats[seat].slot != slot) {
            app().log().error("Seat " + std::to_string(seat) + " already has pawns of corner " +
                              std::to_string(state_.seats[seat].slot) + "; \"" +
                              pawn.element().path() + "\" of corner " + std::to_string(slot) +
                              " was not seated. Give each seat the four pawns of one corner.");
            return false;
        }
    }
    // The old number is released first, so a pawn holds one number at most. After the next line,
    // this call would wipe the new entry as well.
    unregisterPawn(pawn);
    pawns_[number] = &pawn;
    state_.seats[seat].slot = static_cast<std::uint8_t>(slot);
    // The count follows the highest seat, whatever the order: seating seat 2 raises it to 3, and
    // seat 1 afterwards leaves it at 3.
    state_.seatCount = static_cast<std::uint8_t>(std::max<int>(state_.seatCount, seat + 1));
    return true;
}

void LudoBoard::unregisterPawn(LudoPawnController& pawn) {
    // A pawn that was never seated matches no entry and changes nothing. The seat's corner and the
    // seat count stay in the state.
    std::replace(pawns_.begin(), pawns_.end(), &pawn, static_cast<LudoPawnController*>(nullptr));
}
