#pragma once

#include "platform/backend/in_process_backend_client.h"
#include "platform/realtime/in_process_chat_client.h"
#include "platform/realtime/in_process_room_client.h"
#include "server/backend/backend_service.h"
#include "server/realtime/chat_hub.h"
#include "server/realtime/room_hub.h"
#include "social_network/provider_service.h"

#include "engine/app.h"
#include "engine/lifetime.h"
#include "engine/types.h"

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

// The connectors one App was given, for callers that drive them directly.
struct EmbeddedClients {
    InProcessBackendClient& backend;
    InProcessRoomClient& room;
    InProcessChatClient& chat;
};

// The game's services inside the game's own process, so that the game plays with no server:
// the player backend on a data folder, the room service and the chat service, each serving
// this build's identities and taking the backend's realtime tokens. Apps reach them through
// the in-process connectors. Main thread only (the backend itself may be shared across
// threads); it must outlive every App it was given to.
class EmbeddedServices {
  public:
    // How often tickOn ends silent sessions: well inside the hubs' heartbeat timeout.
    static constexpr double kTickSeconds = 0.25;

    // The services, or a text saying what kept them from starting and what to do.
    using Opened = std::variant<std::unique_ptr<EmbeddedServices>, std::string>;
    // The backend on `dataDir` (made when missing), the room and chat hubs beside it, and the
    // social network on this computer's loopback. A social network that cannot start leaves
    // the rest working: socialNetworkProblem() says why.
    static Opened open(const std::filesystem::path& dataDir);

    // Room and chat hubs over a backend that someone else owns and that outlives them (the
    // simulator shares one backend among tables on several threads).
    explicit EmbeddedServices(backend::Backend& players);

    EmbeddedServices(const EmbeddedServices&) = delete;
    EmbeddedServices& operator=(const EmbeddedServices&) = delete;

    backend::Backend& backend() { return backend_; }
    realtime::RoomHub& roomHub() { return rooms_; }
    realtime::ChatHub& chatHub() { return chat_; }
    // The social network opened with the backend; null when it could not start or the backend
    // is someone else's.
    social_network::ProviderService* socialNetwork() { return social_.get(); }
    // Why the social network did not start, for the player's log; empty when it did.
    const std::string& socialNetworkProblem() const { return socialProblem_; }

    // Gives `app` its BackendClient, RoomClient and ChatClient (unconnected) and routes the
    // room's events and departures to the App's RoomEventStream.
    EmbeddedClients provideTo(engine::App& app);
    // The room clients given from now on receive other clients' events and departures after
    // these delays, each client with a random stream of its own drawn from the profile's seed.
    void setDeliveryDelay(const realtime_clients::DelayProfile& profile) { delay_ = profile; }

    // Ends the room and chat sessions not heard from within the heartbeat timeout.
    void tick(engine::Micros now);
    // Ticks every kTickSeconds of `app`'s clock, for as long as both live. One App is enough:
    // the hubs only need a clock that moves.
    void tickOn(engine::App& app);

  private:
    EmbeddedServices(std::unique_ptr<social_network::ProviderService> social,
                     std::unique_ptr<backend::BackendService> owned);

    // Before the backend, so that the backend, which may ask it, goes first.
    std::unique_ptr<social_network::ProviderService> social_;
    std::string socialProblem_;
    std::unique_ptr<backend::BackendService> owned_; // empty when the backend is someone else's
    backend::Backend& backend_;
    realtime::RoomHub rooms_;
    realtime::ChatHub chat_;
    realtime_clients::DelayProfile delay_;
    std::uint64_t roomClientsGiven_ = 0;
    engine::Lifetime lifetime_;
};
