#pragma once

#include "account/play_fab_manager.h"
#include "core/game_manager.h"
#include "core/player_data.h"
#include "core/static_strings.h"
#include "online/room_event_stream.h"
#include "platform/realtime/in_process_room_client.h"
#include "server/realtime/room_hub.h"
#include "tests/support/fake_backend.h"
#include "tests/support/fake_image_loader.h"

#include "engine/app.h"
#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/world.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Game clients on one in-process room hub, each with a scripted backend and the long-lived
// PlayFabManager: what a test of the room side or of the screens above it starts from. Header
// only: the test programs that use it link the account and realtime libraries.
namespace testing_support {

inline const std::vector<Picture> kTestAvatars = {"avatar0", "avatar1", "avatar2", "avatar3"};

class TestAvatars : public engine::Behaviour, public AvatarTable {
  public:
    const std::vector<Picture>& avatarPictures() const override { return kTestAvatars; }
};

inline std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos
               ? std::string()
               : std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// A room hub serving this build's identities that takes any token.
inline realtime::RoomHubConfig acceptingRoomHubConfig() {
    return realtime::RoomHubConfig{
        {trimmed(StaticStrings::PhotonAppID), std::string(StaticStrings::GameVersion),
         trimmed(StaticStrings::PhotonAppID)},
        [](const std::string&, const std::string& username,
           const std::string&) -> std::optional<std::string> { return username; },
        {}};
}

// One game client: an App with its backend, its room client on the shared hub and the
// long-lived manager signed in as `playerId`. "MenuScene" and "GameScene" count their loads
// and build what `menu` and `match` build (nothing when not given).
struct SignedInClient {
    SignedInClient(engine::World& world, realtime::RoomHub& hub, const std::string& playerId,
                   std::uint64_t seed, engine::SceneBuilder menu = {},
                   engine::SceneBuilder match = {})
        : app(world.addApp({.name = playerId, .seed = seed})),
          backend(std::make_shared<FakeBackend>(app)),
          room(std::make_shared<InProcessRoomClient>(app, hub)),
          pictures(std::make_shared<FakeImageLoader>(app)), id(playerId) {
        app.provide<BackendClient>(backend);
        app.provide<ImageLoader>(pictures);
        app.provide<RoomClient>(room);
        app.single<RoomEventStream>().attach(*room);
        app.registerScene("MenuScene", [this, menu = std::move(menu)](engine::Element& root) {
            ++menuLoads;
            if (menu)
                menu(root);
        });
        app.registerScene("GameScene", [this, match = std::move(match)](engine::Element& root) {
            ++gameSceneLoads;
            if (match)
                match(root);
        });
        engine::App::Scope scope(app);
        engine::Element& holder = app.sceneRoot().createChild("PlayFabManager");
        manager = &holder.add<PlayFabManager>();
        manager->PlayFabId = id;
        holder.createChild(std::string(AvatarTable::ContainerName)).add<TestAvatars>();
    }
    SignedInClient(const SignedInClient&) = delete;
    SignedInClient& operator=(const SignedInClient&) = delete;
    virtual ~SignedInClient() = default;

    GameManager& game() {
        engine::App::Scope scope(app);
        return GameManager::Instance();
    }
    template <typename F> void run(F action) {
        engine::App::Scope scope(app);
        action(*manager);
    }

    engine::App& app;
    std::shared_ptr<FakeBackend> backend;
    std::shared_ptr<InProcessRoomClient> room;
    std::shared_ptr<FakeImageLoader> pictures;
    std::string id;
    PlayFabManager* manager = nullptr;
    int menuLoads = 0;
    int gameSceneLoads = 0;
};

} // namespace testing_support
