/*
 * Runs the player backend, the room hub and the chat hub inside the process and hands Apps the
 * connectors to them. Opening goes in order: the social network, then the backend, which may take
 * a token check built on it, then the object whose constructor sets both hubs over that backend.
 * Both hubs verify tokens through the one backend. An App's clock can then drive the hubs'
 * timeouts.
 */
#include "embedded/embedded_services.h"

#include "embedded/embedded_social.h"

#include "core/build_settings.h"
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

// The returned function keeps a reference, so `players` must outlive the hub that holds it.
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
    std::unique_ptr<social_network::ProviderService> social;
    std::string socialProblem;
    auto started = embedded_social::start(dataDir, std::string(build_settings::socialClientId));
    // A failure here is kept as text and opening goes on; only a missing data folder or a failed
    // backend ends it.
    if (auto* problem = std::get_if<std::string>(&started))
        socialProblem = "Signing in with the social network is not available: its service in "
                        "the game did not start (" +
                        *problem +
                        "). The other ways to sign in "
                        "work.";
    else
        social = std::move(std::get<std::unique_ptr<social_network::ProviderService>>(started));
    backend::ServiceOptions options;
    // Without the social network `socialTokenCheck` keeps its default. With it, the check is built
    // on the service's site, which is why the service starts before the backend.
    if (social)
        options.backend.socialTokenCheck = std::make_shared<embedded_social::ProviderTokenCheck>(
            social->site(), std::string(build_settings::socialClientId));
    auto opened = backend::BackendService::open(dataDir, kTitleId, std::move(options));
    if (auto* problem = std::get_if<std::string>(&opened))
        return "The game's services did not start: " + *problem +
               ". Check that the game may write to " + dataDir.string() +
               "; a damaged file there can be moved aside to start afresh.";
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<EmbeddedServices> services(new EmbeddedServices(
        std::move(social), std::move(std::get<std::unique_ptr<backend::BackendService>>(opened))));
    services->socialProblem_ = std::move(socialProblem);
    return services;
}

// Initialisation follows the declaration order in the class: `backend_` refers into the object
// `owned_` already holds, and the hubs are then built on `backend_`. Moving `backend_` above
// `owned_` would dereference a pointer not yet set.
EmbeddedServices::EmbeddedServices(std::unique_ptr<social_network::ProviderService> social,
                                   std::unique_ptr<backend::BackendService> owned)
    : social_(std::move(social)), owned_(std::move(owned)), backend_(owned_->backend()),
      rooms_(roomServiceOf(backend_)), chat_(chatServiceOf(backend_)) {}

EmbeddedServices::EmbeddedServices(backend::Backend& players)
    : backend_(players), rooms_(roomServiceOf(players)), chat_(chatServiceOf(players)) {}

EmbeddedClients EmbeddedServices::provideTo(engine::App& app) {
    auto backendClient = std::make_shared<InProcessBackendClient>(app, backend_, kTitleId);
    auto room = std::make_shared<InProcessRoomClient>(app, rooms_);
    realtime_clients::DelayProfile delay = delay_;
    // The running count gives each client its own seed: with a profile seed of 7 the first client
    // draws from Random(7), the second from Random(8). Only the local copy changes, so `delay_`
    // keeps the profile's seed, and the count is not reset when a new profile is set.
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

// The first tick comes one interval after the call, then they repeat. `lifetime_` ties the
// repetition to this object, since the callback uses `this`.
void EmbeddedServices::tickOn(engine::App& app) {
    app.scheduler().Invoke(
        lifetime_, "TickEmbeddedServices", kTickSeconds, [this, &app] { tick(app.now()); },
        kTickSeconds);
}
