#pragma once

#include "account/play_fab_manager.h"
#include "core/game_manager.h"
#include "embedded/embedded_services.h"
#include "server/backend/backend_service.h"

#include "tests/scenes/login_device.h"
#include "tests/support/memory_credential_store.h"
#include "tests/support/temp_dir.h"

#include "engine/world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>

namespace testing_support {

// Phones on the backend, rooms and chat run in this process. Each run() is a start of the game
// on a phone: its settings file and the credential storage kept from the last start, a new App.
class EmbeddedLoginTest : public ::testing::Test {
  protected:
    static inline const std::string kTitle{StaticStrings::PlayFabTitleID};

    // `options` with fast password hashing.
    explicit EmbeddedLoginTest(backend::ServiceOptions options = {}) {
        options.backend.fastPasswordHashing = true;
        auto opened = backend::BackendService::open(data.path() / "backend", kTitle, options);
        if (auto* problem = std::get_if<std::string>(&opened))
            throw std::runtime_error(*problem);
        players = std::move(std::get<std::unique_ptr<backend::BackendService>>(opened));
        services = std::make_unique<EmbeddedServices>(players->backend());
    }
    ~EmbeddedLoginTest() override { stop(); }

    // Starts the game on the phone `phoneName` with the menu `menu` builds (a stub when not
    // given); `prepare` gives the App what else the test needs before the login scene loads.
    LoginDevice& run(std::uint64_t seed, const std::string& phoneName = "settings",
                     engine::SceneBuilder menu = {},
                     const std::function<void(engine::App&)>& prepare = {}) {
        stop();
        phone = std::make_unique<LoginDevice>(world, data.path() / (phoneName + ".json"), passwords,
                                              seed, std::move(menu));
        services->provideTo(phone->app);
        services->tickOn(phone->app);
        if (prepare)
            prepare(phone->app);
        phone->start(0.02);
        return *phone;
    }
    void stop() {
        if (!phone)
            return;
        engine::App& app = phone->app;
        phone.reset();
        world.removeApp(app);
    }
    bool reachesMenu(double limit = 10.0) {
        return world.runUntil([this] { return phone->inMenu(); }, limit);
    }
    PlayFabManager& manager() { return *phone->game().playfabManager.get(); }
    std::string setting(const std::string& key) {
        return phone->app.settings().GetString(key, "(absent)");
    }

    TempDir data;
    std::unique_ptr<backend::BackendService> players;
    std::unique_ptr<EmbeddedServices> services;
    std::shared_ptr<MemoryCredentialStore> passwords = std::make_shared<MemoryCredentialStore>();
    engine::World world;
    std::unique_ptr<LoginDevice> phone;
};

} // namespace testing_support
