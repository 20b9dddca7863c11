// Attacks a ludo-server's memory the way that once exhausted it (see kUsage).

#include "apps/flag_table.h"
#include "apps/flag_values.h"
#include "bench/common/guest_pool.h"
#include "core/build_settings.h"
#include "server/process/server_process.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace beast = boost::beast;
namespace net = boost::asio;
using nlohmann::json;
using Socket = beast::websocket::stream<beast::tcp_stream>;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kUsage =
    R"(Usage: bench_lobby_flood [--seconds S] [--attack flags|churn] [--server PATH]

Attacks the memory of a ludo-server it starts on loopback: lobby clients that never read
(they only ping, so that they stay connected, and connect again whenever the server closes
them), a full list of rooms with the longest names and lobby properties allowed, and one
attacker changing the list as fast as the server lets it. Prints the server's resident memory
each second and its peak. The run ends early once that memory passes 3 GiB, to spare the
machine. Exit status: 0 after a run, 1 when the attack could not be set up, 2 for a bad
argument.

  --seconds S     how long the attack lasts, 1 to 600 (default 30)
  --attack KIND   flags: a room member toggles its room's visibility (the default); churn:
                  the attacker opens a listed room and leaves it, over and over
  --server PATH   the ludo-server binary to attack (default: this build's), so that another
                  build is measured the same way
  --help          shows this text
)";

constexpr flag_table::Flag kFlags[] = {{"--seconds"}, {"--attack"}, {"--server"}};

constexpr std::size_t kLobbyClients = 8;
// With the attacker's room, as many rooms as the lobby lists: every change shows in the list.
constexpr std::size_t kRooms = 99;
constexpr double kMemoryCeilingMiB = 3072; // as kUsage says
// The longest room name, and the lobby-listed property that with its one-letter key is the
// most a room may list.
constexpr std::size_t kNameLength = 64;
constexpr std::size_t kListedValueLength = 255;

// The resident set of process `pid` in MiB, from /proc; 0 once it is gone.
double residentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void send(Socket& ws, const json& frame) {
    ws.text(true);
    ws.write(net::buffer(frame.dump()));
}

std::string readType(Socket& ws) {
    beast::flat_buffer buffer;
    ws.read(buffer);
    return json::parse(beast::buffers_to_string(buffer.data())).value("type", "");
}

void awaitType(Socket& ws, const std::string& type) {
    while (readType(ws) != type) {
    }
}

// Each client from its own loopback address, so that no per-address cap stands in the way:
// the attack is on memory, not on the connection count.
std::unique_ptr<Socket> connect(net::io_context& io, const net::ip::tcp::endpoint& server,
                                const Guest& guest, std::size_t index) {
    auto ws = std::make_unique<Socket>(io);
    net::ip::tcp::socket& socket = beast::get_lowest_layer(*ws).socket();
    socket.open(net::ip::tcp::v4());
    socket.bind({net::ip::address_v4((127u << 24) | (1u << 16) | std::uint32_t(index + 1)), 0});
    socket.connect(server);
    ws->handshake("127.0.0.1", "/v1/rooms");
    ws->read_message_max(1024 * 1024);
    send(*ws, {{"type", "Connect"},
               {"username", guest.playerId},
               {"token", guest.token},
               {"appId", build_settings::photonAppId},
               {"version", build_settings::appVersion}});
    awaitType(*ws, "ConnectedToMaster");
    return ws;
}

json createRoom(std::string name) {
    name.resize(kNameLength, 'r');
    return {{"type", "CreateRoom"},
            {"name", name},
            {"maxPlayers", 16},
            {"isVisible", true},
            {"isOpen", true},
            {"customProperties", {{"k", std::string(kListedValueLength, 'v')}}},
            {"lobbyProperties", {"k"}}};
}

// One change of the lobby's list by the attacker; tells whether the server made it.
using Attack = bool (*)(Socket& attacker, bool& state);

bool toggleVisibility(Socket& attacker, bool& visible) {
    visible = !visible;
    send(attacker, {{"type", "SetRoomFlags"}, {"isOpen", nullptr}, {"isVisible", visible}});
    return readType(attacker) == "RoomFlagsChanged";
}

bool openOrLeave(Socket& attacker, bool& inRoom) {
    inRoom = !inRoom;
    send(attacker, inRoom ? createRoom("churn-") : json{{"type", "LeaveRoom"}});
    const std::string answer = readType(attacker);
    if (!inRoom)
        awaitType(attacker, "ConnectedToMaster");
    return answer == (inRoom ? "JoinedRoom" : "LeftRoom");
}

struct Outcome {
    double before = 0;
    double peak = 0;
    long changes = 0;
    long refused = 0;
    long rejoined = 0; // lobby clients the server closed, connected again
    bool ceilingReached = false;
};

// The lobby clients, which never read; as an attacker would, each one the server closes is
// connected again at once.
class Lobby {
  public:
    Lobby(net::io_context& io, const net::ip::tcp::endpoint& server,
          const std::vector<Guest>& guests, std::size_t first)
        : io_(io), server_(server), guests_(guests), first_(first) {
        for (std::size_t i = 0; i < kLobbyClients; ++i)
            clients_.push_back(join(i));
    }

    // Heard from, so that the server keeps them as long as it will; they still read nothing.
    void ping(Outcome& outcome) {
        for (std::size_t i = 0; i < clients_.size(); ++i) {
            try {
                clients_[i]->ping({});
            } catch (const std::exception&) {
                clients_[i] = join(i);
                ++outcome.rejoined;
            }
        }
    }

  private:
    std::unique_ptr<Socket> join(std::size_t i) {
        auto ws = connect(io_, server_, guests_[first_ + i], first_ + i);
        send(*ws, {{"type", "JoinLobby"}});
        return ws;
    }

    net::io_context& io_;
    net::ip::tcp::endpoint server_;
    const std::vector<Guest>& guests_;
    std::size_t first_;
    std::vector<std::unique_ptr<Socket>> clients_;
};

// Fills `outcome` as it goes, so that what was measured survives the server failing.
void flood(pid_t server, std::vector<std::unique_ptr<Socket>>& rooms, Lobby& lobby,
           Socket& attacker, Attack attack, int seconds, Outcome& outcome) {
    outcome.before = outcome.peak = residentMiB(server);
    std::cout << "server RSS before the flood: " << outcome.before << " MiB\n";
    bool state = attack == toggleVisibility; // the toggled room starts visible, outside churn
    const auto start = Clock::now();
    auto nextSample = start + std::chrono::seconds(1);
    for (int second = 1; second <= seconds;) {
        (attack(attacker, state) ? outcome.changes : outcome.refused) += 1;
        if (Clock::now() < nextSample)
            continue;
        nextSample += std::chrono::seconds(1);
        for (const auto& ws : rooms)
            ws->ping({});
        lobby.ping(outcome);
        const double now = residentMiB(server);
        outcome.peak = std::max(outcome.peak, now);
        std::cout << "  " << second++ << " s: RSS " << now << " MiB, list changes "
                  << outcome.changes << ", refused " << outcome.refused
                  << ", lobby clients connected again " << outcome.rejoined << std::endl;
        if (now > kMemoryCeilingMiB) {
            outcome.ceilingReached = true;
            return;
        }
    }
}

// The last lines of the server's log, to show why it stopped answering.
void printLogTail(const std::filesystem::path& log) {
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const std::size_t from = lines.size() > 10 ? lines.size() - 10 : 0;
    for (std::size_t i = from; i < lines.size(); ++i)
        std::cout << "  server log: " << lines[i] << '\n';
}

int run(int seconds, Attack attack, const std::string& binary,
        const std::filesystem::path& folder) {
    // Its guests all sign in from this machine's address.
    ServerProcess server(
        binary,
        {"--data", (folder / "data").string(), "--listen", "127.0.0.1:0", "--new-accounts", "0"},
        folder / "server.log");
    const net::ip::tcp::endpoint endpoint{net::ip::make_address_v4("127.0.0.1"), server.port()};
    GuestPool pool(GuestPool::Settings{BenchServer::plain(endpoint),
                                       std::string(build_settings::playFabTitleId),
                                       std::string(build_settings::photonAppId), 8});
    pool.reserve(kLobbyClients + kRooms + 1);
    const std::vector<Guest>& guests = pool.guests();

    net::io_context io;
    std::vector<std::unique_ptr<Socket>> rooms; // their creators, who never read again
    for (std::size_t i = 0; i < kRooms; ++i) {
        auto ws = connect(io, endpoint, guests[i], i);
        send(*ws, createRoom("room-" + std::to_string(i) + "-"));
        awaitType(*ws, "JoinedRoom");
        rooms.push_back(std::move(ws));
    }
    Lobby lobby(io, endpoint, guests, kRooms);
    auto attacker = connect(io, endpoint, guests.back(), guests.size());
    if (attack == toggleVisibility) {
        send(*attacker, createRoom("toggled-"));
        awaitType(*attacker, "JoinedRoom");
    }
    Outcome outcome;
    try {
        flood(server.pid(), rooms, lobby, *attacker, attack, seconds, outcome);
    } catch (const std::exception& error) {
        std::cout << "the server stopped answering: " << error.what()
                  << (residentMiB(server.pid()) > 0 ? " (it still runs)" : " (it is gone)") << '\n';
        printLogTail(folder / "server.log");
        outcome.peak = std::max(outcome.peak, residentMiB(server.pid()));
    }
    std::cout << "server RSS peak: " << outcome.peak << " MiB (before: " << outcome.before
              << " MiB), " << outcome.changes << " list changes, " << outcome.refused << " refused"
              << (outcome.ceilingReached ? "; stopped at the memory ceiling" : "") << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const flag_table::GivenFlags given =
        flag_table::readFlagsOrExit(argc, argv, kFlags, "bench_lobby_flood", kUsage);
    const std::string_view seconds = given.value("--seconds").value_or("30");
    const std::optional<int> duration = flag_values::parseInRange(seconds, 1, 600);
    if (!duration)
        flag_table::exitRefusing("bench_lobby_flood",
                                 "--seconds wants a number from 1 to 600, not " +
                                     flag_values::quoted(seconds));
    const std::string_view attack = given.value("--attack").value_or("flags");
    if (attack != "flags" && attack != "churn")
        flag_table::exitRefusing("bench_lobby_flood", "--attack wants flags or churn, not " +
                                                          flag_values::quoted(attack));
    const std::string binary(given.value("--server").value_or(LUDO_SERVER_BINARY));

    std::string pattern = (std::filesystem::temp_directory_path() / "ludo-flood-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "bench_lobby_flood: cannot make a temporary folder; check that "
                  << std::filesystem::temp_directory_path() << " is writable\n";
        return 1;
    }
    const std::filesystem::path folder = pattern;
    int status = 1;
    try {
        status = run(*duration, attack == "flags" ? toggleVisibility : openOrLeave, binary, folder);
    } catch (const std::exception& error) {
        std::cerr << "bench_lobby_flood: " << error.what() << '\n';
    }
    std::filesystem::remove_all(folder);
    return status;
}
