/*
 * Adds one App to a World and drives its screens as a player would. The constructor registers the
 * login and menu scenes but loads neither, which leaves room to provide further services before
 * start() loads the login scene and advances the world. Taps, typing and text reads look their
 * element up through at() on every call, so none keeps a pointer across a scene change.
 */
#include "tests/scenes/login_device.h"

#include "scenes/login_scene.h"

#include "engine/widgets.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace testing_support {

LoginDevice::LoginDevice(engine::World& world, const std::filesystem::path& settingsFile,
                         std::shared_ptr<CredentialStore> passwords, std::uint64_t seed,
                         engine::SceneBuilder menu)
    : world(world),
      app(world.addApp({.name = "phone", .seed = seed, .settingsFile = settingsFile})) {
    if (passwords)
        app.provide<CredentialStore>(std::move(passwords));
    app.registerScene("LoginSplash", buildLoginScene);
    // The builder counts through this device, so the device must still exist whenever the menu
    // loads.
    app.registerScene("MenuScene", [this, menu = std::move(menu)](engine::Element& root) {
        ++menuLoads;
        if (menu)
            menu(root);
    });
}

void LoginDevice::start(double seconds) {
    app.LoadScene("LoginSplash");
    world.advance(seconds);
}

engine::Element& LoginDevice::at(const std::string& path) const {
    engine::Element* found = app.find(path);
    if (!found)
        throw std::runtime_error("no element \"" + path + "\" in " + app.activeScene());
    return *found;
}

std::string LoginDevice::fieldText(const std::string& path) const {
    const auto* field = at(path).get<engine::InputField>();
    if (!field)
        throw std::runtime_error("\"" + path + "\" is no input field");
    return field->text();
}

void LoginDevice::click(const std::string& path) {
    auto* button = at(path).get<engine::Button>();
    ASSERT_NE(button, nullptr) << path << " is no button";
    // The scope makes this app the current one while Click() runs, as game() does for
    // GameManager::Instance().
    engine::App::Scope scope(app);
    EXPECT_TRUE(button->Click()) << path << " cannot be tapped";
}

void LoginDevice::type(const std::string& path, const std::string& text) {
    auto* field = at(path).get<engine::InputField>();
    ASSERT_NE(field, nullptr) << path << " is no input field";
    field->setText(text);
}

GameManager& LoginDevice::game() {
    engine::App::Scope scope(app);
    return GameManager::Instance();
}

} // namespace testing_support
