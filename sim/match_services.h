#pragma once

#include "server/backend/backend_service.h"
#include "server/realtime/room_hub.h"

#include "engine/app.h"
#include "engine/types.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class InProcessRoomClient;

namespace sim {

// The real player backend of a simulator run, on a data folder of its own that goes with it.
// Tables on several threads may share it.
class PlayerBackend {
  public:
    // The backend, or what kept it from starting.
    using Opened = std::variant<std::unique_ptr<PlayerBackend>, std::string>;
    static Opened open();

    PlayerBackend(const PlayerBackend&) = delete;
    PlayerBackend& operator=(const PlayerBackend&) = delete;
    ~PlayerBackend();

    const std::filesystem::path& dataDir() const { return dataDir_; }
    backend::Backend& backend() { return service_->backend(); }

    // The balance the backend holds for `playerId`, read as any signed-in player may read it.
    std::optional<int> coinsOf(const std::string& playerId);

  private:
    PlayerBackend() = default;

    std::filesystem::path dataDir_;
    std::unique_ptr<backend::BackendService> service_;
    std::string auditorTicket_;
};

// The services one machine runs for a table: the run's player backend, and a realtime room
// service of the table's own, driven on the table's virtual clock. The game reaches both
// through the in-process connectors, as the embedded default does. It must outlive the Apps
// it connects.
class MatchServices {
  public:
    explicit MatchServices(PlayerBackend& players);

    PlayerBackend& players() { return players_; }
    realtime::RoomHub& roomHub() { return hub_; }

    // Ends the room sessions that went silent, at the table's time.
    void tick(engine::Micros now);

    // Gives `app` its backend and room connectors and routes the room's events and departures
    // to the App's event stream. The room client is returned unconnected.
    InProcessRoomClient& connect(engine::App& app);

  private:
    PlayerBackend& players_;
    realtime::RoomHub hub_;
};

} // namespace sim
