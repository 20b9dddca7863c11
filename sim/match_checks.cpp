/*
 * Judges a finished match from recorded data alone; the functions keep no state, and an empty
 * result means no fault was found. compareClients gathers everyone who left, has playedTurns
 * reduce each client's turns to those worth comparing, then walks them pair by pair: sameMoment
 * decides whether two turns can be compared, and difference words the first mismatch. Finishing
 * orders are looked at only once the turns agree. checkPayout is independent of all that and holds
 * one balance against expectedCoins.
 */
#include "sim/match_checks.h"

#include "match/payout.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>
#include <set>

namespace sim {

namespace {

std::string pawnName(int pawn) {
    return "pawn " + std::to_string(rules::indexOf(pawn)) + " of seat " +
           std::to_string(rules::seatOf(pawn));
}

std::string versus(int a, int b) {
    return std::to_string(a) + " vs " + std::to_string(b);
}

// Without this overload a bool would be promoted to int and the message would read "1 vs 0".
std::string versus(bool a, bool b) {
    return std::string(a ? "yes" : "no") + " vs " + (b ? "yes" : "no");
}

std::string where(int position) {
    return position < 0 ? "in its base" : "at path index " + std::to_string(position);
}

std::string partnerText(int partner) {
    return partner < 0 ? "single" : "paired with " + pawnName(partner);
}

std::string joined(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids)
        text += (text.empty() ? "" : ",") + id;
    return "[" + text + "]";
}

// When `client` saw `player` leave: a leaver's own client ends with its departure; a client
// that never saw the player leave has none.
std::optional<Departure> departureOf(const ClientRecord& client, const std::string& player) {
    // A recorded departure wins over the fallback below, since it holds the exact moment.
    if (const auto seen = client.departures.find(player); seen != client.departures.end())
        return seen->second;
    // Both counts are the full number of turns, so all of the leaver's turns lie before his
    // departure, and playedTurns drops the last one if it was his own.
    if (client.left && client.playerId == player)
        return Departure{client.turns.size(), client.turns.size()};
    return std::nullopt;
}

// A client's turns as they were played. A turn given to a player who left before the next one
// was given is dropped: whether a client gives it at all depends on whether the departure
// reaches it first. For each leaver, how many of the played turns came before his departure.
struct PlayedTurns {
    std::vector<const TurnSnapshot*> turns;
    std::map<std::string, std::size_t> beforeLeaving;
};

// Example: five turns, and a leaver seen with recorded 3 and given 4. If the fourth turn was his,
// it is dropped and keptBefore becomes 0, 1, 2, 3, 3, 4. His beforeLeaving is keptBefore[3] = 3:
// the first three kept turns precede his departure and the fifth original turn, now at index 3,
// follows it.
PlayedTurns playedTurns(const ClientRecord& client, const std::set<std::string>& leavers) {
    PlayedTurns played;
    std::vector<std::size_t> keptBefore; // kept turns among the first k, for each k
    for (std::size_t k = 0; k < client.turns.size(); ++k) {
        keptBefore.push_back(played.turns.size());
        // The cast turns a negative seat into a huge index, so the single bound check on the next
        // line covers both ends of seatIds.
        const auto seat = static_cast<std::size_t>(client.turns[k].seat);
        const std::string holder = seat < client.seatIds.size() ? client.seatIds[seat] : "";
        const auto left = leavers.contains(holder) ? departureOf(client, holder) : std::nullopt;
        // given is a count and k an index, so given == k + 1 picks the last turn given before the
        // departure. Earlier turns of the same player stay.
        if (!(left && left->given == k + 1))
            played.turns.push_back(&client.turns[k]);
    }
    // One entry more than there are turns, so that a departure recorded after the last turn still
    // has an index to look up.
    keptBefore.push_back(played.turns.size());
    for (const std::string& leaver : leavers) {
        const auto left = departureOf(client, leaver);
        // A client that never saw the departure gets the largest value, which puts all its turns
        // before it.
        played.beforeLeaving[leaver] =
            left ? keptBefore[std::min(left->recorded, client.turns.size())]
                 : std::numeric_limits<std::size_t>::max();
    }
    return played;
}

// Turn `k` of two clients shows the same moment when, for every player who left, both
// recorded it before they saw him leave or both after: his pawns go home on his departure.
bool sameMoment(const PlayedTurns& a, const PlayedTurns& b, std::size_t k) {
    for (const auto& [leaver, before] : a.beforeLeaving)
        if ((k < before) != (k < b.beforeLeaving.at(leaver)))
            return false;
    return true;
}

} // namespace

TurnSnapshot TurnSnapshot::of(int seat, const rules::BoardState& board,
                              const std::array<bool, rules::kMaxSeats>& computerSeats) {
    TurnSnapshot snapshot;
    snapshot.seat = seat;
    snapshot.seatCount = board.seatCount;
    snapshot.pawns = board.pawns;
    for (int s = 0; s < rules::kMaxSeats; ++s) {
        snapshot.canEnterHome[s] = board.seats[s].canEnterHome;
        // A human seat keeps an empty optional, and two empty optionals compare equal in
        // difference.
        if (computerSeats[s])
            snapshot.finishedPawns[s] = board.seats[s].finishedPawns;
    }
    return snapshot;
}

// The order of the tests matters: once the seat counts are known to be equal, a's count can bound
// the loops over both snapshots. Entries past that count belong to no seat and are not compared.
std::optional<std::string> difference(const TurnSnapshot& a, const TurnSnapshot& b) {
    if (a.seat != b.seat)
        return "turn given to seat " + versus(a.seat, b.seat);
    if (a.seatCount != b.seatCount)
        return "seat count " + versus(a.seatCount, b.seatCount);
    for (int pawn = 0; pawn < a.seatCount * rules::kPawnsPerSeat; ++pawn) {
        const rules::PawnState& p = a.pawns[pawn];
        const rules::PawnState& q = b.pawns[pawn];
        if (p.position != q.position)
            return pawnName(pawn) + " " + where(p.position) + " vs " + where(q.position);
        if (p.partner != q.partner)
            return pawnName(pawn) + " " + partnerText(p.partner) + " vs " + partnerText(q.partner);
        if (p.main != q.main)
            return pawnName(pawn) + " main in its blockade: " + versus(p.main, q.main);
    }
    for (int seat = 0; seat < a.seatCount; ++seat) {
        if (a.canEnterHome[seat] != b.canEnterHome[seat])
            return "seat " + std::to_string(seat) +
                   " may enter home: " + versus(a.canEnterHome[seat], b.canEnterHome[seat]);
        // This also catches a seat that one client takes for a computer's and the other for a
        // human's; the missing count is then printed as -1.
        if (a.finishedPawns[seat] != b.finishedPawns[seat])
            return "seat " + std::to_string(seat) + " finished pawns " +
                   versus(a.finishedPawns[seat].value_or(-1), b.finishedPawns[seat].value_or(-1));
    }
    return std::nullopt;
}

std::optional<std::string> compareClients(const std::vector<ClientRecord>& clients) {
    // The finishing-order check below dereferences the longest record, so there must be at least
    // one.
    if (clients.empty())
        return std::nullopt;
    // The union over all clients, each leaver's own word included, so that every PlayedTurns has
    // an entry for the same players.
    std::set<std::string> leavers;
    for (const ClientRecord& client : clients) {
        for (const auto& [player, ignored] : client.departures)
            leavers.insert(player);
        if (client.left)
            leavers.insert(client.playerId);
    }
    std::vector<PlayedTurns> played;
    for (const ClientRecord& client : clients)
        played.push_back(playedTurns(client, leavers));
    for (std::size_t i = 0; i < clients.size(); ++i)
        for (std::size_t j = i + 1; j < clients.size(); ++j) {
            const PlayedTurns& a = played[i];
            const PlayedTurns& b = played[j];
            // A client that ended earlier has fewer turns; the surplus of the longer one has no
            // counterpart and is not checked.
            const std::size_t common = std::min(a.turns.size(), b.turns.size());
            // The number in the message counts kept turns, so it can be lower than the turn's
            // place in the client's full record.
            for (std::size_t k = 0; k < common; ++k)
                if (auto differs =
                        sameMoment(a, b, k) ? difference(*a.turns[k], *b.turns[k]) : std::nullopt)
                    return "turn " + std::to_string(k + 1) + ", clients of " + clients[i].name +
                           " vs " + clients[j].name + ": " + *differs;
        }
    const auto longest =
        std::max_element(clients.begin(), clients.end(), [](const auto& a, const auto& b) {
            return a.placings.size() < b.placings.size();
        });
    // Only as many entries as this client has are read from the longest order, so a shorter one
    // passes as a prefix: A matches A,B while B does not.
    for (const ClientRecord& client : clients)
        if (!std::equal(client.placings.begin(), client.placings.end(), longest->placings.begin()))
            return "finishing order " + joined(client.placings) + " on the client of " +
                   client.name + " vs " + joined(longest->placings) + " on the client of " +
                   longest->name;
    return std::nullopt;
}

// Example: with 1000 coins before, a stake of 100 and a first prize of 180, the winner must end
// with 1080. Anyone below second place, or with place 0, gets no prize and must end with 900.
int expectedCoins(const HumanCoins& human, int seats, int stake) {
    if (human.refunded)
        return human.before;
    const Prizes prizes = prizesFor(seats, stake);
    const int prize = human.place == 1 ? prizes.first : human.place == 2 ? prizes.second : 0;
    return human.before - stake + prize;
}

std::optional<std::string> checkPayout(const HumanCoins& human, int seats, int stake) {
    const int expected = expectedCoins(human, seats, stake);
    const std::string place = human.refunded    ? "stake refunded"
                              : human.place > 0 ? "placed " + std::to_string(human.place)
                                                : "never placed";
    // An unreadable balance is a fault in itself, and this return must come before the value is
    // dereferenced below.
    if (!human.after)
        return human.name + " (" + place + "): no balance could be read back";
    if (*human.after == expected)
        return std::nullopt;
    return human.name + " (" + place + ", stake " + std::to_string(stake) + "): coins " +
           std::to_string(human.before) + " -> " + std::to_string(*human.after) + ", expected " +
           std::to_string(expected);
}

} // namespace sim
