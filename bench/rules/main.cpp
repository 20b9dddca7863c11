// Speed of the rules core: legal-move generation, and whole games played by the computer
// player's choice. A behaviour signature (moves over a fixed set of seeded games) is printed
// first, so that a change in the rules' behaviour shows as a changed number.

#include "playout.h"

#include "board/rules.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSeats = 4;
// Far beyond any game that can still end; only frozen boards reach it.
constexpr int kMaxTurns = 2000;
constexpr int kSignatureGames = 1000;
constexpr std::array kModes{MyGameMode::Classic, MyGameMode::Master, MyGameMode::Quick};

struct MidGame {
    rules::BoardState board;
    int seat = 0;
};

// The boards of seeded games every few turns, in each mode.
std::vector<MidGame> midGamePositions() {
    constexpr int kGamesPerMode = 16;
    constexpr int kEveryTurns = 10;
    constexpr int kUpToTurn = 200;
    std::vector<MidGame> positions;
    for (const MyGameMode mode : kModes)
        for (std::uint64_t seed = 1; seed <= kGamesPerMode; ++seed) {
            Playout game(mode, kSeats, seed);
            while (!game.over() && game.turns() < kUpToTurn) {
                game.playTurn();
                if (game.turns() % kEveryTurns == 0)
                    positions.push_back({game.board(), game.seat()});
            }
        }
    return positions;
}

// Each operation: the movable pawns of the seat to move for one throw; the throws 1 to 6 go
// over every position in turn.
void movablePawns(benchmark::State& state) {
    static const std::vector<MidGame> positions = midGamePositions();
    std::size_t next = 0;
    int steps = 1;
    for (auto _ : state) {
        const MidGame& position = positions[next];
        benchmark::DoNotOptimize(rules::movablePawns(position.board, position.seat, steps));
        if (++steps > 6) {
            steps = 1;
            next = (next + 1) % positions.size();
        }
    }
    state.counters["positions"] = static_cast<double>(positions.size());
}
BENCHMARK(movablePawns);

void playouts(benchmark::State& state, MyGameMode mode) {
    std::uint64_t seed = 1;
    std::int64_t games = 0;
    std::int64_t moves = 0;
    std::int64_t unfinished = 0;
    for (auto _ : state) {
        const GameResult game = playGame(mode, kSeats, seed++, kMaxTurns);
        ++games;
        moves += game.moves;
        unfinished += game.finished ? 0 : 1;
    }
    state.counters["games/s"] =
        benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
    state.counters["moves/game"] = static_cast<double>(moves) / static_cast<double>(games);
    state.counters["unfinished"] = static_cast<double>(unfinished);
}
BENCHMARK_CAPTURE(playouts, classic, MyGameMode::Classic);
BENCHMARK_CAPTURE(playouts, master, MyGameMode::Master);
BENCHMARK_CAPTURE(playouts, quick, MyGameMode::Quick);

void printSignature() {
    std::printf("Behaviour signature: %d seeded games per mode (seeds 1 to %d), 4 seats, at "
                "most %d turns\n",
                kSignatureGames, kSignatureGames, kMaxTurns);
    for (const MyGameMode mode : kModes) {
        std::int64_t moves = 0;
        std::int64_t turns = 0;
        int unfinished = 0;
        for (int seed = 1; seed <= kSignatureGames; ++seed) {
            const GameResult game =
                playGame(mode, kSeats, static_cast<std::uint64_t>(seed), kMaxTurns);
            moves += game.moves;
            turns += game.turns;
            unfinished += game.finished ? 0 : 1;
        }
        std::printf("  %-8s moves %lld  turns %lld  unfinished %d\n", gameModeName(mode).data(),
                    static_cast<long long>(moves), static_cast<long long>(turns), unfinished);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    printSignature();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
