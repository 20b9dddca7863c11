/*
 * Runs a player backend on a fresh temporary folder for as long as the object lives. open makes
 * the folder, starts the service on it and signs in an auditor account, whose ticket coinsOf later
 * uses to read the players' balances.
 */
#include "sim/match_services.h"

#include "core/parse_int.h"
#include "core/player_data.h"
#include "core/static_strings.h"

#include <cstdlib>
#include <system_error>

namespace sim {

namespace {

const std::string kTitleId(StaticStrings::PlayFabTitleID);
const std::string kAuditorDevice = "ludo-sim-auditor";

// The store writes with synchronous=FULL: on a memory-backed folder each fsync costs almost
// nothing, which matters for a run of thousands of matches.
std::filesystem::path dataParent() {
    // The overload with an error code answers false for a folder that cannot be examined, where
    // the other would throw.
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error))
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

} // namespace

PlayerBackend::Opened PlayerBackend::open() {
    // mkdtemp writes the chosen name over the X's, so this string must be writable and afterwards
    // holds the real path.
    std::string pattern = (dataParent() / "ludo-sim-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return "cannot make a data folder under " + dataParent().string() +
               ": make room there, or point TMPDIR at a writable folder";
    // The constructor is private, out of reach of make_unique. From here on an early return
    // destroys the object, which also removes the folder.
    std::unique_ptr<PlayerBackend> players(new PlayerBackend());
    players->dataDir_ = pattern;
    auto opened = backend::BackendService::open(players->dataDir_, kTitleId);
    if (auto* problem = std::get_if<std::string>(&opened))
        return "the player backend did not start: " + *problem;
    players->service_ = std::move(std::get<std::unique_ptr<backend::BackendService>>(opened));
    auto auditor = players->backend().loginWithCustomId(kTitleId, kAuditorDevice, true);
    if (auto* error = std::get_if<backend::Error>(&auditor))
        return "the player backend refused the auditor's sign-in: " + error->message;
    players->auditorTicket_ = std::get<backend::Login>(auditor).sessionTicket;
    return players;
}

PlayerBackend::~PlayerBackend() {
    // The service goes first, while its folder still exists; as a member it would otherwise
    // outlive the removal below.
    service_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
}

// A refused read and a record without coins both give nothing, which checkPayout reports as a
// fault rather than as a balance of zero.
std::optional<int> PlayerBackend::coinsOf(const std::string& playerId) {
    auto read = backend().getUserData(auditorTicket_, playerId);
    const auto* data = std::get_if<backend::PlayerData>(&read);
    if (!data)
        return std::nullopt;
    const auto coins = data->find(std::string(MyPlayerData::CoinsKey));
    if (coins == data->end())
        return std::nullopt;
    return parseInt32(coins->second.value);
}

} // namespace sim
