/*
 * Reads a board position and the turn from a single line of text, and writes them back in the same
 * form, as in "classic 2 turn=0 sixes=0 | s0 c0 f0: -1 -1 -1 -1 | s1 c0 f0: -1 -1 -1 -1". Reading
 * checks length and characters, splits the text into tokens, reads the header and then each seat,
 * and only afterwards puts the pawns on their cells and tests the whole board. The first problem
 * ends the reading, and its message is returned in place of a position. The writer has to keep to
 * what the reader accepts, above all on when a pawn carries an arrival order.
 */
#include "board/position_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>
#include <vector>

namespace rules {

namespace {

// Used in both directions, by readHeader to find a mode and by modeWord to name one, so a word
// changed here changes what is read and what is written.
constexpr std::array<std::pair<std::string_view, MyGameMode>, 3> kModes{{
    {"classic", MyGameMode::Classic},
    {"master", MyGameMode::Master},
    {"quick", MyGameMode::Quick},
}};

// Blanks separate tokens; "|" and ":" are tokens of their own even when written attached.
std::vector<std::string_view> tokenize(std::string_view text) {
    // "|s0 c1 f2:" becomes "|", "s0", "c1", "f2" and ":". The tokens are views into the text,
    // which must outlive them.
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '|' || c == ':') {
            tokens.push_back(text.substr(i, 1));
            ++i;
        } else {
            // The character at i is no separator, so the token has at least one character and the
            // loop moves on. Where no separator follows, the search gives npos, and the minimum
            // turns that into the end of the text.
            const std::size_t end = std::min(text.find_first_of(" \t|:", i), text.size());
            tokens.push_back(text.substr(i, end - i));
            i = end;
        }
    }
    return tokens;
}

// A whole number from lo to hi in plain digits (a leading minus only where lo < 0).
std::optional<int> wholeNumber(std::string_view text, int lo, int hi) {
    // Three characters are enough for the numbers of this format and far too few to overflow an
    // int.
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing has to use up the whole piece, so "5x" is refused rather than read as 5.
    if (error != std::errc{} || end != text.data() + text.size() || value < lo || value > hi)
        return std::nullopt;
    return value;
}

// A number written after a fixed label, as in "turn=1" or "f3".
std::optional<int> labelled(std::string_view token, std::string_view label, int lo, int hi) {
    // "turn=1" leaves "1" to be read, while a bare "turn=" leaves an empty piece, which
    // wholeNumber refuses.
    if (!token.starts_with(label))
        return std::nullopt;
    return wholeNumber(token.substr(label.size()), lo, hi);
}

std::string pawnName(int seat, int index) {
    return "pawn " + std::to_string(index) + " of seat " + std::to_string(seat);
}

// One pawn as written: its path index, and on a shared cell its arrival order and partner.
struct PawnEntry {
    int position = -1;
    // Left empty when not written, so placePawns can tell a missing order from order 0.
    std::optional<int> order;
    std::optional<int> partner; // index within the seat
    bool main = false;
};

// Reads one text once: next_ only moves forward, and error_ keeps the message of the step that
// failed. The reading steps return false after setting it, and read() then stops.
class PositionReader {
  public:
    explicit PositionReader(std::string_view text) : tokens_(tokenize(text)) {}

    // The header goes first because it supplies the seat count that the seat loop runs on. Pawns
    // are kept as entries until every seat has been read, since arrival orders can be judged only
    // when all the pawns sharing a cell are known.
    PositionParse read() {
        Position position;
        std::array<std::array<PawnEntry, kPawnsPerSeat>, kMaxSeats> entries{};
        if (!readHeader(position))
            return {std::nullopt, error_};
        for (int seat = 0; seat < position.board.seatCount; ++seat)
            if (!readSeat(position.board, seat, entries[seat]))
                return {std::nullopt, error_};
        // Tokens left over, such as a fifth pawn or a seat beyond the announced count, are refused
        // instead of ignored.
        if (next_ < tokens_.size())
            return {std::nullopt, "after the last seat: unexpected " + shown(take()) +
                                      "; the text ends with the last seat's four pawns"};
        // placePawns has to run first, because it writes the positions that checkHomeStretch and
        // checkBoard look at.
        if (!placePawns(position.board, entries) || !checkHomeStretch(position.board))
            return {std::nullopt, error_};
        if (auto problem = checkBoard(position.board))
            return {std::nullopt, "board: " + *problem};
        return {position, {}};
    }

  private:
    // The next token; empty at the end of the text, which no field accepts.
    std::string_view take() {
        return next_ < tokens_.size() ? tokens_[next_++] : std::string_view{};
    }
    static std::string shown(std::string_view token) {
        return token.empty() ? "the end of the text" : quoted(token);
    }
    static std::string quoted(std::string_view piece) { return "'" + std::string(piece) + "'"; }
    // Returns false so that a step can record its message and give up in one statement.
    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    bool readHeader(Position& position) {
        const std::string_view modeToken = take();
        const auto mode = std::find_if(kModes.begin(), kModes.end(),
                                       [&](const auto& entry) { return entry.first == modeToken; });
        if (mode == kModes.end())
            return fail("mode: expected classic, master or quick, not " + shown(modeToken));
        const std::string_view seatsToken = take();
        const auto seats = wholeNumber(seatsToken, kMinPositionSeats, kMaxSeats);
        if (!seats)
            return fail("seats: expected 2, 3 or 4, not " + shown(seatsToken));
        // Starts from a fresh board of the mode and seat count, which the seats then fill in. It
        // has to precede readSeat, which writes into this board.
        position.board = BoardState::start(mode->second, *seats);

        const std::string_view turnToken = take();
        // The range follows the seat count just read: with two seats, turn=2 is refused.
        const auto turn = labelled(turnToken, "turn=", 0, *seats - 1);
        if (!turn)
            return fail("turn: expected the seat to move as turn=0 to turn=" +
                        std::to_string(*seats - 1) + ", not " + shown(turnToken));
        const std::string_view sixesToken = take();
        const auto sixes = labelled(sixesToken, "sixes=", 0, kMaxSixesBeforeThrow);
        if (!sixes)
            return fail("sixes: expected the sixes thrown in a row before this throw as sixes=0, "
                        "sixes=1 or sixes=2, not " +
                        shown(sixesToken));
        position.turn = {*turn, *sixes};
        return true;
    }

    // Expects the parts in a fixed order: bar, label, capture flag, finished count, colon, four
    // pawns. Seats cannot be left out or swapped, because the label has to match the seat being
    // read.
    bool readSeat(BoardState& board, int seat, std::array<PawnEntry, kPawnsPerSeat>& pawns) {
        const std::string name = "seat " + std::to_string(seat);
        if (const auto bar = take(); bar != "|")
            return fail(name + ": expected '|' before the seat, not " + shown(bar));
        // With both limits set to the seat, only its own number passes. For seat 1, "s2" gives no
        // value, which differs from 1 and so fails like any other wrong token.
        if (const auto label = take(); labelled(label, "s", seat, seat) != seat)
            return fail(name + ": expected its label s" + std::to_string(seat) + ", not " +
                        shown(label));
        const std::string_view captureToken = take();
        const auto captured = labelled(captureToken, "c", 0, 1);
        if (!captured)
            return fail(name + " capture flag: expected c0 or c1, not " + shown(captureToken));
        const std::string_view finishedToken = take();
        const auto finished = labelled(finishedToken, "f", 0, kPawnsPerSeat);
        if (!finished)
            return fail(name + " finished pawns: expected f0 to f4, not " + shown(finishedToken));
        if (const auto colon = take(); colon != ":")
            return fail(name + ": expected ':' before its four pawns, not " + shown(colon));
        // The finished count is stored as written; this step does not compare it with the pawns
        // that follow.
        board.seats[seat].canEnterHome = *captured == 1;
        board.seats[seat].finishedPawns = static_cast<std::uint8_t>(*finished);
        for (int index = 0; index < kPawnsPerSeat; ++index)
            if (!readPawn(take(), seat, index, pawns[index]))
                return false;
        return true;
    }

    // index [@order] [+partner [*]]
    bool readPawn(std::string_view token, int seat, int index, PawnEntry& pawn) {
        // Takes the token apart from left to right: "20@1+0*" is a pawn on index 20, second to
        // arrive there, paired with pawn 0 of its seat and the main one of the two. The marks must
        // come in this order.
        const std::string name = pawnName(seat, index);
        // A separator here means the seat lists too few pawns, so the message says that four are
        // needed instead of complaining about a bad number.
        if (token.empty() || token == "|" || token == ":")
            return fail(name + ": expected its path index, not " + shown(token) +
                        "; every seat lists four pawns");
        std::string_view rest = token;
        // Cuts off the next piece together with its leading mark. The search starts at the second
        // character so that this mark does not end the piece at once: "20@1+0*" yields "20", "@1"
        // and "+0", and "*" is left.
        auto field = [&rest]() {
            const std::size_t end = std::min(rest.find_first_of("@+*", 1), rest.size());
            const std::string_view part = rest.substr(0, end);
            rest.remove_prefix(end);
            return part;
        };
        const std::string_view positionText = field();
        const auto position = wholeNumber(positionText, -1, kHomeIndex);
        if (!position)
            return fail(name + ": path index must be -1 (in the base) to 56 (home), not " +
                        quoted(positionText));
        pawn.position = *position;
        if (rest.starts_with('@')) {
            // Dropping the first character removes the mark, so "@" with no number becomes an
            // empty piece and is refused.
            const std::string_view orderText = field().substr(1);
            pawn.order = wholeNumber(orderText, 0, kMaxPawns - 1);
            if (!pawn.order)
                return fail(name + ": arrival order must be 0 to 15, not " + quoted(orderText));
        }
        if (rest.starts_with('+')) {
            const std::string_view partnerText = field().substr(1);
            pawn.partner = wholeNumber(partnerText, 0, kPawnsPerSeat - 1);
            if (!pawn.partner)
                return fail(name + ": partner must be another pawn of the seat, 0 to 3, not " +
                            quoted(partnerText));
            if (*pawn.partner == index)
                return fail(name + ": cannot be paired with itself");
            // The star is accepted only directly after a partner and as the end of the token.
            if (rest == "*") {
                pawn.main = true;
                rest = {};
            }
        }
        // Anything left over was out of place, as in "20*", where the star has no partner, or
        // "20+0@1", where the order follows the partner.
        if (!rest.empty())
            return fail(name + ": " + quoted(token) +
                        " is not a pawn; write index[@order][+partner[*]], as in 20@1+0*");
        // Pawns in the base stand on no shared cell and cannot form a pair, so either mark would
        // contradict the position.
        if (pawn.position < 0 && (pawn.order || pawn.partner))
            return fail(name + ": a pawn in its base takes no arrival order or partner");
        return true;
    }

    // Puts every pawn on its cell in the written arrival order. A pawn alone on its cell takes
    // no order; pawns sharing one take the orders 0 to n - 1, one each.
    bool placePawns(BoardState& board,
                    const std::array<std::array<PawnEntry, kPawnsPerSeat>, kMaxSeats>& entries) {
        // Gathers the pawns by cell, not by path index, because pawns of different seats reach the
        // same cell at different indexes of their own paths. Within a group they are in seat
        // order, which says nothing yet about who arrived first.
        std::array<std::vector<int>, kCellCount> sharers;
        for (int seat = 0; seat < board.seatCount; ++seat)
            for (int index = 0; index < kPawnsPerSeat; ++index) {
                const PawnEntry& entry = entries[seat][index];
                const int pawn = pawnNumber(seat, index);
                board.pawns[pawn].position = static_cast<std::int8_t>(entry.position);
                // The entry gives the partner's index within the seat; the board wants its number
                // among all pawns. Only this pawn's side of the pair is set, the other half being
                // set from its own entry.
                if (entry.partner) {
                    board.pawns[pawn].partner =
                        static_cast<std::int8_t>(pawnNumber(seat, *entry.partner));
                    board.pawns[pawn].main = entry.main;
                }
                // The cell is derived from the position stored just above. A pawn that has no
                // cell, such as one in the base, joins no group.
                if (auto cell = board.cellOf(pawn))
                    sharers[*cell].push_back(pawn);
            }
        for (const std::vector<int>& pawns : sharers) {
            const int n = static_cast<int>(pawns.size());
            // Maps each arrival order to its pawn, with -1 for an order not taken yet.
            std::array<int, kMaxPawns> byOrder;
            byOrder.fill(-1);
            for (int pawn : pawns) {
                const PawnEntry& entry = entries[seatOf(pawn)][indexOf(pawn)];
                const std::string name = pawnName(seatOf(pawn), indexOf(pawn));
                // A lone pawn could only have order 0, so writing one is refused; this leaves a
                // single way to write it, the one formatPosition uses.
                if (n == 1) {
                    if (entry.order)
                        return fail(name +
                                    ": stands alone on its cell, so it takes no arrival "
                                    "order; drop '@" +
                                    std::to_string(*entry.order) + "'");
                    byOrder[0] = pawn;
                    continue;
                }
                if (!entry.order)
                    return fail(name + ": shares its cell with " + sharerNames(pawns, pawn) +
                                "; give each its arrival order, @0 to @" + std::to_string(n - 1));
                // Being below n and not yet taken are the two tests that matter together: n pawns
                // with n different orders from 0 to n - 1 fill every place. Two pawns marked @0
                // and @2 fail here, and two marked @1 fail at the next test.
                if (*entry.order >= n)
                    return fail(name + ": arrival order " + std::to_string(*entry.order) +
                                " on a cell of " + std::to_string(n) + " pawns must be 0 to " +
                                std::to_string(n - 1));
                if (const int other = byOrder[*entry.order]; other >= 0)
                    return fail(name + ": arrival order " + std::to_string(*entry.order) +
                                " is taken by " + pawnName(seatOf(other), indexOf(other)) +
                                " on the same cell");
                byOrder[*entry.order] = pawn;
            }
            // Every place is filled by now, so no -1 is met. Adding the pawns in this order is
            // what gives the cell's list its order of arrival.
            for (int i = 0; i < n; ++i)
                board.cells[*board.cellOf(byOrder[i])].add(byOrder[i]);
        }
        return true;
    }

    // Lists the other pawns of the cell for a message, leaving out the one the message is about.
    static std::string sharerNames(const std::vector<int>& pawns, int except) {
        std::string names;
        for (int pawn : pawns)
            if (pawn != except)
                names += (names.empty() ? "" : ", ") + pawnName(seatOf(pawn), indexOf(pawn));
        return names;
    }

    // Without a capture no pawn can have entered the home stretch where that rule holds.
    bool checkHomeStretch(const BoardState& board) {
        // Only some modes make a seat capture before it may go home; in the others the flag does
        // not limit where a pawn stands.
        if (!board.captureBeforeHome())
            return true;
        for (int seat = 0; seat < board.seatCount; ++seat)
            for (int index = 0; index < kPawnsPerSeat; ++index)
                if (!board.seats[seat].canEnterHome &&
                    board.pawns[pawnNumber(seat, index)].position >= kHomeStretchStart)
                    return fail(pawnName(seat, index) + ": stands in the last six cells, which " +
                                std::string(modeWord(board.mode)) +
                                " opens only after a capture; mark the seat c1 or move the pawn");
        return true;
    }

    // Views into the text given to the constructor, so a reader must not be kept longer than that
    // text.
    std::vector<std::string_view> tokens_;
    std::size_t next_ = 0;
    std::string error_;
};

// Only printable ASCII and tabs: anything else is a typing or transport accident.
std::optional<std::string> checkCharacters(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Taken as unsigned so that bytes above 127 compare as large values and are reported as
        // positive numbers, whether or not char is signed. Line breaks are refused too, which
        // keeps a position on one line.
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t') || c > 0x7e)
            return "character " + std::to_string(c) + " at column " + std::to_string(i + 1) +
                   " is not allowed; write the position in plain ASCII";
    }
    return std::nullopt;
}

} // namespace

// The words are literals, so the view stays valid after the call. A mode that is not in the table
// gives an empty view.
std::string_view modeWord(MyGameMode mode) {
    for (const auto& [word, value] : kModes)
        if (value == mode)
            return word;
    return {};
}

// The length is tested first, so an overlong text is never scanned. Characters are tested before
// the tokens are read, so the messages that quote a token contain nothing unprintable.
PositionParse parsePosition(std::string_view text) {
    if (text.size() > kMaxPositionText)
        return {std::nullopt, "the position text is " + std::to_string(text.size()) +
                                  " characters long; at most " + std::to_string(kMaxPositionText) +
                                  " are read"};
    if (auto problem = checkCharacters(text))
        return {std::nullopt, *problem};
    return PositionReader(text).read();
}

// Writes one bar and one block of four pawns for each seat in play, with the seat's label in
// front, just as readSeat expects them.
std::string formatPosition(const BoardState& board, const TurnState& turn) {
    std::string text = std::string(modeWord(board.mode)) + " " + std::to_string(board.seatCount) +
                       " turn=" + std::to_string(turn.seat) +
                       " sixes=" + std::to_string(turn.sixes);
    for (int seat = 0; seat < board.seatCount; ++seat) {
        const SeatState& state = board.seats[seat];
        // The colon is attached to the finished count; tokenize splits it off again when the text
        // is read.
        text += " | s" + std::to_string(seat) + (state.canEnterHome ? " c1" : " c0") + " f" +
                std::to_string(state.finishedPawns) + ":";
        for (int index = 0; index < kPawnsPerSeat; ++index) {
            const int pawn = pawnNumber(seat, index);
            const PawnState& pawnState = board.pawns[pawn];
            text += " " + std::to_string(pawnState.position);
            // The order is written only on cells with two pawns or more, because placePawns
            // refuses it for a lone pawn and demands it for a shared cell. A pawn's place in the
            // cell's list is its order: the second of two pawns on index 20 is written "20@1".
            if (auto cell = board.cellOf(pawn); cell && board.cells[*cell].count >= 2) {
                const CellPawns& sharers = board.cells[*cell];
                for (int i = 0; i < sharers.count; ++i)
                    if (sharers.at(i) == pawn)
                        text += "@" + std::to_string(i);
            }
            // The partner is stored as a number among all pawns and written as its index within
            // the seat, which is enough because readSeat pairs pawns of one seat only.
            if (board.paired(pawn))
                text +=
                    "+" + std::to_string(indexOf(pawnState.partner)) + (pawnState.main ? "*" : "");
        }
    }
    return text;
}

} // namespace rules
