// The reader of position text, given any text: a position it takes passes checkBoard, and one
// whose seats sit in the canonical layout is written back to text that reads as the same.
#include "board/position_text.h"
#include "fuzz/fuzz_check.h"

namespace {

bool canonicalLayout(const rules::BoardState& board) {
    const rules::BoardState start = rules::BoardState::start(board.mode, board.seatCount);
    for (int seat = 0; seat < board.seatCount; ++seat) {
        if (board.seats[seat].slot != start.seats[seat].slot)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    const rules::PositionParse parsed = rules::parsePosition(input);
    if (!parsed.position) {
        fuzz::check(!parsed.error.empty(), "a refusal says what is wrong", input);
        return 0;
    }
    const rules::Position& position = *parsed.position;
    fuzz::check(!rules::checkBoard(position.board), "a position read is a valid board", input);
    if (!canonicalLayout(position.board))
        return 0;
    const std::string text = rules::formatPosition(position.board, position.turn);
    const rules::PositionParse again = rules::parsePosition(text);
    fuzz::check(again.position && *again.position == position,
                "a position written reads back the same", text + "\n" + again.error);
    return 0;
}
