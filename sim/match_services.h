#pragma once

#include "embedded/embedded_services.h"
#include "server/backend/backend_service.h"

#include "engine/app.h"
#include "engine/types.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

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

// The services one machine runs for a table: the run's player backend, and the embedded
// realtime services of the table's own over it, driven on the table's virtual clock. The game
// reaches them through the in-process connectors. It must outlive the Apps it connects.
class MatchServices {
  public:
    // `delay`: how late each client receives the others' events and departures.
    MatchServices(PlayerBackend& players, const realtime_clients::DelayProfile& delay)
        : players_(players), services_(players.backend()) {
        services_.setDeliveryDelay(delay);
    }

    PlayerBackend& players() { return players_; }

    // Ends the sessions that went silent, at the table's time.
    void tick(engine::Micros now) { services_.tick(now); }

    // Gives `app` its service connectors and routes the room's events and departures to the
    // App's event stream. The room client is returned unconnected.
    InProcessRoomClient& connect(engine::App& app) { return services_.provideTo(app).room; }

  private:
    PlayerBackend& players_;
    EmbeddedServices services_;
};

} // namespace sim
