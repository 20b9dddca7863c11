#pragma once

#include "core/game_manager.h"
#include "platform/credential_store.h"

#include "engine/app.h"
#include "engine/element.h"
#include "engine/world.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace testing_support {

// One phone on a World: an App whose stored settings live in `settingsFile`, with the
// protected credential storage `passwords` (none when null), the login scene and the menu that
// `menu` builds (a stub when not given). The test gives it its backend (and room and chat
// services) before start().
class LoginDevice {
  public:
    LoginDevice(engine::World& world, const std::filesystem::path& settingsFile,
                std::shared_ptr<CredentialStore> passwords, std::uint64_t seed = 1,
                engine::SceneBuilder menu = {});

    // Switches the phone on: the login scene loads and runs for `seconds`.
    void start(double seconds = 0.5);

    // The element at `path` (a name or "a/b" from the roots); a missing one fails the test.
    engine::Element& at(const std::string& path) const;
    bool shown(const std::string& path) const { return at(path).activeInHierarchy(); }
    const std::string& text(const std::string& path) const { return at(path).text(); }
    std::string fieldText(const std::string& path) const;
    // What a player's tap and typing do; a button that cannot be tapped fails the test.
    void click(const std::string& path);
    void type(const std::string& path, const std::string& text);

    GameManager& game();
    bool inMenu() const { return app.activeScene() == "MenuScene"; }

    engine::World& world;
    engine::App& app;
    int menuLoads = 0;
};

} // namespace testing_support
