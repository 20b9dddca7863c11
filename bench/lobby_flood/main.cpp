// Attacks a ludo-server of this build the way that once exhausted its memory: lobby clients
// that never read (only ping, so that they stay connected), rooms with the longest names and
// lobby properties allowed, and one room member changing its room's visibility as fast as the
// server answers. Prints the server's resident memory each second, and its peak.
//   bench_lobby_flood [SECONDS] [LOBBY CLIENTS] [ROOMS]

#include "bench/relay_load/guest_pool.h"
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

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace beast = boost::beast;
namespace net = boost::asio;
using nlohmann::json;
using Socket = beast::websocket::stream<beast::tcp_stream>;

// The server's resident set in MiB, from /proc.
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

std::unique_ptr<Socket> connect(net::io_context& io, const net::ip::tcp::endpoint& server,
                                const Guest& guest) {
    auto ws = std::make_unique<Socket>(io);
    beast::get_lowest_layer(*ws).connect(server);
    ws->handshake("127.0.0.1", "/v1/rooms");
    send(*ws, {{"type", "Connect"},
               {"username", guest.playerId},
               {"token", guest.token},
               {"appId", build_settings::photonAppId},
               {"version", build_settings::appVersion}});
    awaitType(*ws, "ConnectedToMaster");
    return ws;
}

json createRoom(const std::string& name, bool listed) {
    json properties = json::object();
    json keys = json::array();
    if (listed) {
        properties["k"] = std::string(255, 'v'); // with its key, the most a room may list
        keys.push_back("k");
    }
    return {{"type", "CreateRoom"},   {"name", name},   {"maxPlayers", 16},
            {"isVisible", true},      {"isOpen", true}, {"customProperties", properties},
            {"lobbyProperties", keys}};
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    const std::size_t lobbyClients = argc > 2 ? std::size_t(std::atoi(argv[2])) : 8;
    const std::size_t rooms = argc > 3 ? std::size_t(std::atoi(argv[3])) : 100;

    std::string pattern = (std::filesystem::temp_directory_path() / "ludo-flood-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "bench_lobby_flood: cannot make a temporary folder\n";
        return 1;
    }
    const std::filesystem::path folder = pattern;
    try {
        ServerProcess server(LUDO_SERVER_BINARY,
                             {"--data", (folder / "data").string(), "--listen", "127.0.0.1:0",
                              "--max-connections-per-address", "65535"},
                             folder / "server.log");
        const net::ip::tcp::endpoint endpoint{net::ip::make_address_v4("127.0.0.1"), server.port()};
        GuestPool pool(GuestPool::Settings{endpoint, std::string(build_settings::playFabTitleId),
                                           std::string(build_settings::photonAppId), 8});
        pool.reserve(lobbyClients + rooms + 1);
        const std::vector<Guest>& guests = pool.guests();

        net::io_context io;
        std::vector<std::unique_ptr<Socket>> idle; // they never read again
        for (std::size_t i = 0; i < rooms; ++i) {
            auto ws = connect(io, endpoint, guests[lobbyClients + i]);
            const std::string index = std::to_string(i);
            send(*ws, createRoom(std::string(64 - index.size(), 'r') + index, true));
            awaitType(*ws, "JoinedRoom");
            idle.push_back(std::move(ws));
        }
        for (std::size_t i = 0; i < lobbyClients; ++i) {
            auto ws = connect(io, endpoint, guests[i]);
            send(*ws, {{"type", "JoinLobby"}});
            idle.push_back(std::move(ws));
        }
        auto toggler = connect(io, endpoint, guests.back());
        send(*toggler, createRoom("toggle", false));
        awaitType(*toggler, "JoinedRoom");

        const double before = residentMiB(server.pid());
        std::cout << "server RSS before the flood: " << before << " MiB\n";
        double peak = before;
        long changed = 0, refused = 0;
        bool visible = true;
        const auto start = std::chrono::steady_clock::now();
        auto nextSample = start + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds)) {
            visible = !visible;
            send(*toggler, {{"type", "SetRoomFlags"}, {"isOpen", nullptr}, {"isVisible", visible}});
            const std::string answer = readType(*toggler);
            (answer == "RoomFlagsChanged" ? changed : refused) += 1;
            if (std::chrono::steady_clock::now() >= nextSample) {
                nextSample += std::chrono::seconds(1);
                // Heard from, so that the hub keeps them; they still read nothing.
                for (const auto& ws : idle)
                    ws->ping({});
                const double now = residentMiB(server.pid());
                peak = std::max(peak, now);
                std::cout << "  " << (nextSample - start) / std::chrono::seconds(1) - 1
                          << " s: RSS " << now << " MiB, flag changes " << changed << ", refused "
                          << refused << std::endl;
            }
        }
        std::cout << "server RSS peak: " << peak << " MiB (before: " << before << " MiB), "
                  << changed << " flag changes, " << refused << " refused\n";
    } catch (const std::exception& error) {
        std::cerr << "bench_lobby_flood: " << error.what() << '\n';
        std::filesystem::remove_all(folder);
        return 1;
    }
    std::filesystem::remove_all(folder);
    return 0;
}
