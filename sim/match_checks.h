#pragma once

#include "board/board_state.h"
#include "board/rules_types.h"

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The checks a simulated match must pass: every client saw the same board after every turn
// and the same finishing order, and every human's balance moved as the payout table says.
namespace sim {

// One client's board as the turn is given: the seat that gets it and every pawn and seat as
// the rules hold them. Cells and slots are left out: each client turns the board its own way.
// A human seat's finished count is left out too: only the mover's own client counts its pawns
// home (every client counts a computer seat's).
struct TurnSnapshot {
    int seat = 0;
    int seatCount = 0;
    std::array<rules::PawnState, rules::kMaxPawns> pawns{};
    std::array<bool, rules::kMaxSeats> canEnterHome{};
    std::array<std::optional<int>, rules::kMaxSeats> finishedPawns{}; // computer seats only

    static TurnSnapshot of(int seat, const rules::BoardState& board,
                           const std::array<bool, rules::kMaxSeats>& computerSeats);
};

// What differs between two clients' snapshots of the same turn, or nothing.
std::optional<std::string> difference(const TurnSnapshot& a, const TurnSnapshot& b);

// When a client saw a player leave the room: how many turns it had recorded by then, and how
// many it had given (the last one may still wait for its snapshot).
struct Departure {
    std::size_t recorded = 0;
    std::size_t given = 0;
};

// What one client saw of the match: a snapshot per turn given, up to its departure, and the
// finishing order (seat ids) it ended with.
struct ClientRecord {
    std::string name; // how messages name the client
    std::string playerId;
    bool left = false;                // the player left the match before it ended
    std::vector<std::string> seatIds; // the player id of each seat
    std::vector<TurnSnapshot> turns;
    std::vector<std::string> placings;
    std::map<std::string, Departure> departures; // by the leaver's player id
};

// Compares the k-th turns of every two clients that both saw k turns, and every finishing
// order with the longest (a client that ended earlier knows a prefix of it). A departure
// reaches each client a frame sooner or later: a turn given to a player just leaving is left
// out, and so are the turns that one client saw before a departure and the other after it (it
// sends the leaver's pawns home). Says where the first difference lies.
std::optional<std::string> compareClients(const std::vector<ClientRecord>& clients);

// One human's balance around the match.
struct HumanCoins {
    std::string name; // how messages name the player
    std::string playerId;
    int before = 0;
    std::optional<int> after; // as the backend holds it at the end
    int place = 0;            // 1 for first; 0 when never placed (or left first)
    // The match ended on a frozen board before anybody was placed: the stake came back.
    bool refunded = false;
};

// The balance a human must end with: the stake paid, the prize of the place won; or, on a
// refund, what it started with.
int expectedCoins(const HumanCoins& human, int seats, int stake);
// What is wrong with a human's balance at the end, or nothing.
std::optional<std::string> checkPayout(const HumanCoins& human, int seats, int stake);

} // namespace sim
