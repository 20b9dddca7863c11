/*
 * Works out what one throw leads to in a position and writes the result as JSON. reportThrow
 * either passes the turn on, or fills in the movable pawns, the automatic and computer choices and
 * one played-out move per movable pawn; a report never holds both results. Each move is played on
 * its own copy of the board, so the given position stays as it was and the moves do not affect one
 * another. reportJson then walks the finished report through a JsonWriter, which appends text at
 * once, so its calls must come in output order.
 */
#include "board/rules_report.h"

#include <algorithm>
#include <cstdio>

namespace rules {

namespace {

// The turn passes to the next seat still playing; when none is left it stays.
int nextSeat(const BoardState& board, int seat) {
    // Counting up to seatCount makes the asking seat the last candidate, after the others. With 4
    // seats, seat 3 tries 0, 1, 2 and then 3.
    for (int k = 1; k <= board.seatCount; ++k) {
        const int candidate = (seat + k) % board.seatCount;
        if (!hasFinished(board, candidate))
            return candidate;
    }
    return seat;
}

TurnState turnAfterMove(const BoardState& board, const TurnState& turn, int steps,
                        bool throwsAgain) {
    // Only a six lengthens the run: with one six before, another gives 2, while a capture made
    // with a 4 earns a throw but sets the run to 0.
    if (throwsAgain)
        return {turn.seat, steps == 6 ? turn.sixes + 1 : 0};
    // This needs the board after the move, so that a seat which has just finished is passed over.
    return {nextSeat(board, turn.seat), 0};
}

MoveReport playMove(const Position& position, int pawn, int steps) {
    MoveReport move;
    move.pawn = pawn;
    // The score and the starting index come from the position before the move; applyMove changes
    // only the copy made below.
    move.score = moveScore(position.board, pawn, steps, position.turn.seat);
    move.from = position.board.pawns[pawn].position;
    BoardState board = position.board;
    // A third 6 never reaches a move, so every 6 here earns another throw.
    move.outcome = applyMove(board, pawn, steps, steps == 6);
    move.to = board.pawns[pawn].position;
    // Both halves of a captured blockade are sent back once each.
    for (int k = 0; k < move.outcome.capturedCount; ++k) {
        const int other = move.outcome.capturedPawns[k];
        if (std::find(move.captured.begin(), move.captured.end(), other) == move.captured.end())
            move.captured.push_back(other);
    }
    move.after = {board, turnAfterMove(board, position.turn, steps, move.outcome.throwsAgain)};
    return move;
}

// Writes JSON as it goes: keys and values in order, commas where they belong.
class JsonWriter {
  public:
    JsonWriter& beginObject() { return open('{'); }
    JsonWriter& endObject() { return close('}'); }
    JsonWriter& beginArray() { return open('['); }
    JsonWriter& endArray() { return close(']'); }
    JsonWriter& key(std::string_view name) {
        separate();
        string(name);
        out_ += ':';
        afterKey_ = true;
        return *this;
    }
    JsonWriter& value(int number) {
        separate();
        out_ += std::to_string(number);
        return *this;
    }
    JsonWriter& value(bool flag) {
        separate();
        out_ += flag ? "true" : "false";
        return *this;
    }
    // Pass a std::string or string_view here. A bare string literal would pick the bool overload,
    // because pointer to bool is a built-in conversion, and would be written as true.
    JsonWriter& value(std::string_view text) {
        separate();
        string(text);
        return *this;
    }
    JsonWriter& value(std::optional<int> number) {
        if (number)
            return value(*number);
        separate();
        out_ += "null";
        return *this;
    }
    JsonWriter& null() {
        separate();
        out_ += "null";
        return *this;
    }
    const std::string& text() const { return out_; }

  private:
    JsonWriter& open(char bracket) {
        separate();
        out_ += bracket;
        first_ = true;
        return *this;
    }
    JsonWriter& close(char bracket) {
        out_ += bracket;
        // The enclosing container now has at least this one item, so whatever follows needs a
        // comma, even after empty brackets. That is why a single flag serves every depth of
        // nesting.
        first_ = false;
        return *this;
    }
    void separate() {
        // A value right after its key takes no comma, and neither does the first item of a
        // container, so a=1 and b=2 come out as {"a":1,"b":2}.
        if (afterKey_)
            afterKey_ = false;
        else if (!first_)
            out_ += ',';
        first_ = false;
    }
    void string(std::string_view text) {
        out_ += '"';
        for (const char c : text) {
            if (c == '"' || c == '\\') {
                out_ += '\\';
                out_ += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                // The cast above keeps bytes from 0x80 up, which are negative where char is
                // signed, out of this branch. A newline becomes a backslash and u000a: six
                // characters and the terminator fit in the 8 bytes.
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                out_ += escaped;
            } else {
                out_ += c;
            }
        }
        out_ += '"';
    }

    std::string out_;
    bool first_ = true;
    bool afterKey_ = false;
};

std::optional<int> indexInSeat(std::optional<int> pawn) {
    // A missing pawn stays missing, so the writer puts null instead of an index.
    if (!pawn)
        return std::nullopt;
    return indexOf(*pawn);
}

void writePosition(JsonWriter& json, const Position& position) {
    const BoardState& board = position.board;
    json.beginObject();
    json.key("text").value(formatPosition(board, position.turn));
    json.key("mode").value(modeWord(board.mode));
    json.key("seatCount").value(static_cast<int>(board.seatCount));
    json.key("turn").value(position.turn.seat);
    json.key("sixes").value(position.turn.sixes);
    json.key("seats").beginArray();
    for (int seat = 0; seat < board.seatCount; ++seat) {
        const SeatState& state = board.seats[seat];
        json.beginObject();
        json.key("seat").value(seat);
        json.key("slot").value(static_cast<int>(state.slot));
        json.key("hasCaptured").value(state.canEnterHome);
        json.key("finished").value(static_cast<int>(state.finishedPawns));
        json.key("hasFinished").value(hasFinished(board, seat));
        json.key("pawns").beginArray();
        for (int index = 0; index < kPawnsPerSeat; ++index) {
            const int pawn = pawnNumber(seat, index);
            const PawnState& pawnState = board.pawns[pawn];
            const auto cell = board.cellOf(pawn);
            // The pawn's place in its cell's list, 0 for the earliest. A pawn in its base has no
            // cell, so both its cell and its order are written as null.
            std::optional<int> order;
            if (cell)
                for (int i = 0; i < board.cells[*cell].count; ++i)
                    if (board.cells[*cell].at(i) == pawn)
                        order = i;
            json.beginObject();
            json.key("pawn").value(index);
            json.key("index").value(static_cast<int>(pawnState.position));
            json.key("cell").value(cell ? std::optional<int>(*cell) : std::nullopt);
            json.key("order").value(order);
            // arrive pairs only pawns of one seat, so the index within the seat is enough to name
            // the partner.
            json.key("partner").value(
                board.paired(pawn) ? std::optional<int>(indexOf(pawnState.partner)) : std::nullopt);
            json.key("main").value(pawnState.main);
            json.endObject();
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

void writeMove(JsonWriter& json, const MoveReport& move) {
    json.beginObject();
    json.key("pawn").value(indexOf(move.pawn));
    json.key("score").value(move.score);
    json.key("from").value(move.from);
    json.key("to").value(move.to);
    json.key("walkers").beginArray();
    for (int i = 0; i < move.outcome.walkers.count; ++i)
        json.value(indexOf(move.outcome.walkers.pawns[i]));
    json.endArray();
    json.key("captured").beginArray();
    // Captured pawns come from other seats, so each needs its seat beside its index; the walkers
    // above all belong to the moving seat.
    for (const int pawn : move.captured)
        json.beginObject()
            .key("seat")
            .value(seatOf(pawn))
            .key("pawn")
            .value(indexOf(pawn))
            .endObject();
    json.endArray();
    json.key("formedBlockade").value(move.outcome.formedBlockade);
    json.key("dissolvedBlockade").value(move.outcome.dissolvedBlockade);
    json.key("home").value(move.outcome.homeCounted);
    json.key("throwsAgain").value(move.outcome.throwsAgain);
    json.key("seatFinished").value(move.outcome.seatFinished);
    // The key waits for the object that writePosition opens, so nothing may be written between the
    // two.
    json.key("after");
    writePosition(json, move.after);
    json.endObject();
}

} // namespace

std::optional<int> parseThrow(std::string_view text) {
    // The length is tested first, so an empty text is refused before its first character is read.
    // "0", "7" and "12" are refused as well.
    if (text.size() != 1 || text[0] < '1' || text[0] > '6')
        return std::nullopt;
    return text[0] - '0';
}

ThrowReport reportThrow(const Position& position, int steps) {
    ThrowReport report;
    report.position = position;
    report.steps = steps;
    // Taken from the unmoved board, which suits both uses below, since no pawn moves in either.
    const TurnState passedTurn{nextSeat(position.board, position.turn.seat), 0};
    report.thirdSix = steps == 6 && position.turn.sixes == kMaxSixesBeforeThrow;
    // With two sixes already thrown, a 6 returns before any pawn is looked at, so the movable list
    // and both choices stay empty.
    if (report.thirdSix) {
        report.passed = Position{position.board, passedTurn};
        return report;
    }
    report.movable = movablePawns(position.board, position.turn.seat, steps);
    // A number that is not a throw also ends here, because canMove refuses it for each pawn.
    if (report.movable.count == 0) {
        report.passed = Position{position.board, passedTurn};
        return report;
    }
    report.automatic = automaticChoice(position.board, report.movable);
    // A move without a choice goes ahead of the scores. The list is not empty at this point, so
    // botChoice cannot return its -1.
    report.botMove = report.automatic
                         ? *report.automatic
                         : botChoice(position.board, report.movable, steps, position.turn.seat);
    for (int i = 0; i < report.movable.count; ++i)
        report.moves.push_back(playMove(position, report.movable[i], steps));
    return report;
}

std::string reportJson(const ThrowReport& report) {
    JsonWriter json;
    json.beginObject();
    json.key("position").value(formatPosition(report.position.board, report.position.turn));
    json.key("seat").value(report.position.turn.seat);
    json.key("throw").value(report.steps);
    json.key("sixesBefore").value(report.position.turn.sixes);
    json.key("thirdSix").value(report.thirdSix);
    json.key("turnEnds").value(report.passed.has_value());
    json.key("movable").beginArray();
    for (int i = 0; i < report.movable.count; ++i)
        json.value(indexOf(report.movable[i]));
    json.endArray();
    json.key("automatic").value(indexInSeat(report.automatic));
    json.key("botMove").value(indexInSeat(report.botMove));
    json.key("moves").beginArray();
    for (const MoveReport& move : report.moves)
        writeMove(json, move);
    json.endArray();
    json.key("after");
    // With null here, the position that follows depends on the pawn chosen and stands in each
    // entry of the moves array.
    if (report.passed)
        writePosition(json, *report.passed);
    else
        json.null();
    json.endObject();
    return json.text();
}

} // namespace rules
