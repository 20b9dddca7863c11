#include "client_flags.h"

#include "apps/flag_values.h"

#include <string_view>

const char* const kClientUsage =
    R"(Usage: ludo-zorvi [--server HOST:PORT] [--data DIR] [--log]
       ludo-zorvi --headless --autoplay [--games N] [--type two|four|private] [--seed S]
                  [--speed X] [--server HOST:PORT] [--data DIR] [--log]

Ludo Zorvi: online Ludo with Classic, Master and Quick rules.

With no --server the game's services (player accounts, rooms, chat) run inside the game,
so it plays against computer players with no server at all; their data is kept in the
user's data folder. With --server it plays on a ludo-server with other people.

  --server HOST:PORT  play on the ludo-server at this address, e.g. 127.0.0.1:7350
  --data DIR          keep the settings (and, with no server, the services' data) in DIR
                      instead of the user's folders: one DIR per player on one machine
  --headless          run with no window (needs --autoplay: nobody could press a button)
  --autoplay          the game plays itself as a person would: guest sign-in, the table,
                      the dice and the pawns, leaving from the results; it prints a line
                      per game: its place and the coins before and after
  --games N           games to play with --autoplay, 1 to 10000 (default 1)
  --type T            two, four or private (default two): the table asked for; private
                      joins a private room the lobby lists, or opens one and starts it
                      once others have come
  --seed S            seed of the game's random source, 0 to 2^64-1; the same seed makes
                      the same choices (give each client on one server its own)
  --speed X           with --server: run the game's clock X times as fast as the real one,
                      1 to 100 (default 1); every client of a match must use the same X.
                      With no server the headless game runs as fast as it can
  --log               echo the game's debug log to standard error
  --help              show this text
  --version           show the version

Exit status: 0 when the games were played; 1 when the services could not start or a game
could not be played; 2 when the command line is wrong.
)";

namespace {

using flag_values::parseInRange;
using flag_values::parseNumber;
using flag_values::quoted;

std::optional<autoplay::TableKind> parseTable(std::string_view text) {
    if (text == "two")
        return autoplay::TableKind::TwoPlayers;
    if (text == "four")
        return autoplay::TableKind::FourPlayers;
    if (text == "private")
        return autoplay::TableKind::Private;
    return std::nullopt;
}

} // namespace

ParsedFlags parseClientFlags(int argc, const char* const* argv) {
    std::optional<std::string_view> server, data, games, type, seed, speed;
    bool headless = false, autoplay = false, log = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h")
            return ShowHelp{};
        if (option == "--version")
            return ShowVersion{};
        if (option == "--headless" || option == "--autoplay" || option == "--log") {
            bool& given = option == "--headless"   ? headless
                          : option == "--autoplay" ? autoplay
                                                   : log;
            if (given)
                return std::string(option) + " is given twice";
            given = true;
            continue;
        }
        std::optional<std::string_view>* target = option == "--server"  ? &server
                                                  : option == "--data"  ? &data
                                                  : option == "--games" ? &games
                                                  : option == "--type"  ? &type
                                                  : option == "--seed"  ? &seed
                                                  : option == "--speed" ? &speed
                                                                        : nullptr;
        if (target == nullptr)
            return "unknown argument " + quoted(option) + "; see ludo-zorvi --help";
        if (target->has_value())
            return std::string(option) + " is given twice";
        if (i + 1 == argc)
            return std::string(option) + " needs a value";
        *target = argv[++i];
    }
    ClientFlags flags;
    flags.headless = headless;
    flags.autoplay = autoplay;
    flags.log = log;
    if (headless && !autoplay)
        return std::string("--headless needs --autoplay: with no window nobody could press the "
                           "game's buttons");
    if (!autoplay && (games || type || speed))
        return std::string("--games, --type and --speed tell --autoplay how to play; add "
                           "--headless --autoplay");
    if (server) {
        auto address = client::parseServerAddress(*server);
        if (auto* problem = std::get_if<std::string>(&address))
            return "--server " + quoted(*server) + ": " + *problem;
        flags.server = std::get<client::ServerAddress>(address);
    }
    if (data) {
        if (data->empty())
            return std::string("--data needs a folder");
        flags.data = std::filesystem::path(*data);
    }
    if (games) {
        const auto value = parseInRange(*games, 1, 10000);
        if (!value)
            return "--games wants a number from 1 to 10000, not " + quoted(*games);
        flags.games = *value;
    }
    if (type) {
        const auto value = parseTable(*type);
        if (!value)
            return "--type wants two, four or private, not " + quoted(*type);
        flags.table = *value;
    }
    if (seed) {
        const auto value = parseNumber<std::uint64_t>(*seed);
        if (!value)
            return "--seed wants a whole number from 0 to 18446744073709551615, not " +
                   quoted(*seed);
        flags.seed = *value;
    }
    if (speed) {
        const auto value = parseNumber<double>(*speed);
        if (!value || !(*value >= 1.0 && *value <= 100.0))
            return "--speed wants a number from 1 to 100, not " + quoted(*speed);
        if (!flags.server)
            return std::string("--speed paces the game to a server's clock; with no --server "
                               "the headless game already runs as fast as it can");
        flags.speed = *value;
    }
    return flags;
}
