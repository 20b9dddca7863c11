#include "embedded/embedded_services.h"

#include "core/static_strings.h"
#include "online/room_event_stream.h"

#include "engine/random.h"

#include <chrono>
#include <utility>

namespace {

const std::string kTitleId(StaticStrings::PlayFabTitleID);
const std::string kRoomAppId(StaticStrings::PhotonAppID);
const std::string kChatAppId(StaticStrings::PhotonChatID);
const std::string kVersion(StaticStrings::GameVersion);

realtime::TokenVerifier verifierOf(backend::Backend& players) {
    return [&players](const std::string& token, const std::string& username,
                      const std::string& appId) {
        return players.verifyRealtimeToken(token, username, appId);
    };
}

// Chat takes the tokens issued for the room service, as the networked services do.
realtime::RoomHubConfig roomServiceOf(backend::Backend& players) {
    realtime::RoomHubConfig config;
    config.identity = {kRoomAppId, kVersion, kRoomAppId};
    config.verifyToken = verifierOf(players);
    return config;
}

realtime::ChatHubConfig chatServiceOf(backend::Backend& players) {
    realtime::ChatHubConfig config;
    config.identity = {kChatAppId, kVersion, kRoomAppId};
    config.verifyToken = verifierOf(players);
    return config;
}

realtime::Time hubTime(engine::Micros now) {
    return std::chrono::duration_cast<realtime::Time>(std::chrono::microseconds(now));
}

} // namespace

EmbeddedServices::Opened EmbeddedServices::open(const std::filesystem::path& dataDir) {
    if (dataDir.empty())
        return std::string("The game's services have no data folder: set HOME or XDG_DATA_HOME "
                           "to where the game may keep its data.");
    auto opened = backend::BackendService::open(dataDir, kTitleId);
    if (auto* problem = std::get_if<std::string>(&opened))
        return "The game's services did not start: " + *problem +
               ". Check that the game may write to " + dataDir.string() +
               "; a damaged file there can be moved aside to start afresh.";
    return std::unique_ptr<EmbeddedServices>(new EmbeddedServices(
        std::move(std::get<std::unique_ptr<backend::BackendService>>(opened))));
}

EmbeddedServices::EmbeddedServices(std::unique_ptr<backend::BackendService> owned)
    : owned_(std::move(owned)), backend_(owned_->backend()), rooms_(roomServiceOf(backend_)),
      chat_(chatServiceOf(backend_)) {}

EmbeddedServices::EmbeddedServices(backend::Backend& players)
    : backend_(players), rooms_(roomServiceOf(players)), chat_(chatServiceOf(players)) {}

EmbeddedClients EmbeddedServices::provideTo(engine::App& app) {
    auto backendClient = std::make_shared<InProcessBackendClient>(app, backend_, kTitleId);
    auto room = std::make_shared<InProcessRoomClient>(app, rooms_);
    realtime_clients::DelayProfile delay = delay_;
    delay.seed = engine::Random(delay_.seed + roomClientsGiven_++).nextU64();
    room->setDeliveryDelay(delay);
    auto chat = std::make_shared<InProcessChatClient>(app, chat_);
    app.provide<BackendClient>(backendClient);
    app.provide<RoomClient>(room);
    app.provide<ChatClient>(chat);
    app.single<RoomEventStream>().attach(*room);
    return {*backendClient, *room, *chat};
}

void EmbeddedServices::tick(engine::Micros now) {
    rooms_.tick(hubTime(now));
    chat_.tick(hubTime(now));
}

void EmbeddedServices::tickOn(engine::App& app) {
    app.scheduler().Invoke(
        lifetime_, "TickEmbeddedServices", kTickSeconds, [this, &app] { tick(app.now()); },
        kTickSeconds);
}
