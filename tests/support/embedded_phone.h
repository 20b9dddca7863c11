#pragma once

// A phone with the game on the game's real services run in-process: the long-lived controllers
// and the menu and match scenes, signed in as a new guest by what the guest sign-in does.
// Header only: the tests that use it link the scenes and the embedded services.

#include "account/facebook_manager.h"
#include "account/play_fab_manager.h"
#include "core/game_manager.h"
#include "core/player_data.h"
#include "embedded/embedded_services.h"
#include "scenes/game_scene.h"
#include "scenes/menu_scene.h"
#include "tests/support/signed_in_client.h"

#include "engine/app.h"
#include "engine/widgets.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace testing_support {

struct EmbeddedPhone {
    EmbeddedPhone(engine::World& world, EmbeddedServices& services, const std::string& name,
                  std::uint64_t seed)
        : app(world.addApp({.name = name, .seed = seed})), clients(services.provideTo(app)) {
        app.registerScene("LoginSplash", [](engine::Element&) {});
        app.registerScene("MenuScene", buildMenuScene);
        app.registerScene("GameScene", buildGameScene);
        engine::App::Scope scope(app);
        engine::Element& keeper = app.sceneRoot().createChild("PlayFabManager");
        manager = &keeper.add<PlayFabManager>();
        keeper.createChild(std::string(AvatarTable::ContainerName)).add<TestAvatars>();
        app.sceneRoot().createChild("FacebookManager").add<FacebookManager>();
    }

    // What the guest sign-in does for a new device: the account, its seed record, then the room
    // service and the own record.
    void signInAsNewGuest(const std::string& device, const std::string& name) {
        engine::App::Scope scope(app);
        clients.backend.LoginWithCustomID(
            device, true,
            [this, name](const LoginResult& login) {
                manager->PlayFabId = login.PlayFabId;
                manager->setInitNewAccountData(false);
                clients.backend.UpdateUserData(
                    {{"LoggedType", "Guest"}, {"PlayerName", name}}, DataPermission::Public, [] {},
                    [](const BackendError&) {});
                manager->GetPhotonToken();
            },
            [](const BackendError& error) { ADD_FAILURE() << error.message; });
    }

    bool click(const std::string& path) {
        engine::App::Scope scope(app);
        engine::Element* element = app.find(path);
        EXPECT_NE(element, nullptr) << path;
        return element && element->get<engine::Button>()->Click();
    }
    bool shown(const std::string& path) const {
        const engine::Element* element = app.find(path);
        return element && element->activeInHierarchy();
    }
    GameManager& game() {
        engine::App::Scope scope(app);
        return GameManager::Instance();
    }
    const std::string& id() const { return manager->PlayFabId; }

    engine::App& app;
    EmbeddedClients clients;
    PlayFabManager* manager = nullptr;
};

} // namespace testing_support
