/*
 * Builds signed-in game clients that share one simulated world and one room hub, and lets tests
 * drive their real menu through scene paths. A test calls addClients, which creates the clients,
 * fills their backends, signs them in and runs the world until the new ones have loaded the menu.
 * Chat is optional and has to be switched on with withChat before that. From then on the path
 * helpers of MenuClient press, type and read, and the test advances the shared world to let the
 * results arrive.
 */
#pragma once

#include "account/facebook_manager.h"
#include "core/game_manager.h"
#include "platform/realtime/in_process_chat_client.h"
#include "scenes/menu_scene.h"
#include "server/realtime/chat_hub.h"
#include "tests/support/signed_in_client.h"

#include "engine/app.h"
#include "engine/element.h"
#include "engine/widgets.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace menu_testing {

// A signed-in client whose "MenuScene" is the real menu, with the long-lived controllers the
// login scene leaves behind. "GameScene" builds `match` (only counted when not given).
struct MenuClient : testing_support::SignedInClient {
    MenuClient(engine::World& world, realtime::RoomHub& hub, const std::string& playerId,
               std::uint64_t seed, engine::SceneBuilder match)
        : SignedInClient(world, hub, playerId, seed, buildMenuScene, std::move(match)) {
        engine::App::Scope scope(app);
        app.registerScene("LoginSplash", [](engine::Element&) {});
        app.sceneRoot().createChild("FacebookManager").add<FacebookManager>();
    }

    engine::Element* find(const std::string& path) const { return app.find(path); }
    // A wrong path is recorded as a test failure, but the test goes on: the scene root is returned
    // so that callers still get a valid reference.
    engine::Element& element(const std::string& path) const {
        engine::Element* found = find(path);
        EXPECT_NE(found, nullptr) << path << " is not in the scene of " << id;
        return found ? *found : app.sceneRoot();
    }
    // False both for an element that is missing and for one that is inactive, with no failure
    // recorded. A test that has to prove absence compares find with nullptr instead.
    bool shown(const std::string& path) const {
        const engine::Element* found = find(path);
        return found && found->activeInHierarchy();
    }
    // Returns a reference to the element's text, so copy it to compare the text before and after
    // an action.
    const std::string& text(const std::string& path) const { return element(path).text(); }
    std::string fieldText(const std::string& path) const {
        return element(path).get<engine::InputField>()->text();
    }
    // A tap on the button at `path`; false when it could not be pressed.
    bool click(const std::string& path) {
        engine::App::Scope scope(app);
        auto* button = element(path).get<engine::Button>();
        EXPECT_NE(button, nullptr) << path << " is no button";
        return button && button->Click();
    }
    // Unlike click, this does not check for the component, so the path must name an element that
    // has a Toggle.
    bool toggle(const std::string& path) {
        engine::App::Scope scope(app);
        return element(path).get<engine::Toggle>()->Click();
    }
    bool isOn(const std::string& path) const { return element(path).get<engine::Toggle>()->isOn(); }
    // Being visible is not enough: the element must also accept input. The path has to exist, or
    // the test fails in element.
    bool usable(const std::string& path) const {
        const engine::Element& found = element(path);
        return found.activeInHierarchy() && found.interactable();
    }
    // The player types `typed` into the field at `path`.
    void type(const std::string& path, const std::string& typed) {
        engine::App::Scope scope(app);
        auto* field = element(path).get<engine::InputField>();
        field->Focus();
        field->TypeText(typed);
    }
    template <typename T> T& behaviour(const std::string& path) const {
        return *element(path).get<T>();
    }
    template <typename F> void inScope(F action) {
        engine::App::Scope scope(app);
        action();
    }
    bool inGame() const { return app.activeScene() == "GameScene"; }
};

class MenuTest : public ::testing::Test {
  protected:
    static constexpr int kCoins = 10000;

    MenuTest() : hub(testing_support::acceptingRoomHubConfig()) {}

    // Clients added from now on have the chat service too, on a hub that takes any token.
    void withChat() {
        // The chat client is handed out inside addClients, so clients already added stay without
        // one. The callback ignores the token and accepts the username itself as the identity.
        chatHub.emplace(realtime::ChatHubConfig{
            {std::string(StaticStrings::PhotonChatID), std::string(StaticStrings::GameVersion),
             testing_support::trimmed(StaticStrings::PhotonAppID)},
            [](const std::string&, const std::string& username,
               const std::string&) -> std::optional<std::string> { return username; },
            {}});
    }

    // Clients signed in with `coins` each and in the menu; each backend knows every player's
    // record. The match scene is a stub unless `match` is given.
    void addClients(std::initializer_list<std::string> ids, int coins = kCoins,
                    engine::SceneBuilder match = {}) {
        // Marks where the new clients begin, so that a second call sets up and waits for its own
        // clients alone. The seeds follow from it: two clients get 100 and 101, and one added
        // later gets 102.
        const std::size_t first = clients.size();
        std::uint64_t seed = 100 + first;
        for (const std::string& id : ids)
            clients.push_back(std::make_unique<MenuClient>(world, hub, id, seed++, match));
        for (std::size_t i = first; i < clients.size(); ++i) {
            MenuClient& c = *clients[i];
            if (chatHub)
                c.app.provide<ChatClient>(std::make_shared<InProcessChatClient>(c.app, *chatHub));
            // Records are written for the ids of this call, the client's own included. Backends
            // from an earlier call do not learn about players added later.
            for (const std::string& other : ids)
                c.backend->setUserData(other, record(other, coins));
            // The sign-in and the token have to be in place before GetPhotonToken asks the backend
            // for them.
            c.backend->signIn(c.id);
            c.backend->setPhotonToken("token of " + c.id);
            c.run([](PlayFabManager& m) { m.GetPhotonToken(); });
        }
        // A fatal assertion leaves just this helper, which is why it returns void; the calling
        // test still continues.
        ASSERT_TRUE(world.runUntil(
            [&] {
                return std::all_of(clients.begin() + static_cast<std::ptrdiff_t>(first),
                                   clients.end(), [](const auto& c) { return c->menuLoads > 0; });
            },
            5.0));
        world.advance(0.5);
    }

    static UserData record(const std::string& id, int coins) {
        return testing_support::userData({{"LoggedType", "Guest"},
                                          {"PlayerName", "Name " + id},
                                          {"AvatarIndex", "1"},
                                          {"Coins", std::to_string(coins)},
                                          {"GamesPlayed", "0"}});
    }

    MenuClient& client(std::size_t index) { return *clients[index]; }

    bool runUntil(const std::function<bool()>& condition, double limit = 30.0) {
        return world.runUntil(condition, limit);
    }

    // The hubs outlive the Apps, whose clients close their sessions when they go.
    realtime::RoomHub hub;
    std::optional<realtime::ChatHub> chatHub;
    // Members are destroyed in reverse order, so the clients go first, while the world and the
    // hubs they were built on still exist.
    engine::World world;
    std::vector<std::unique_ptr<MenuClient>> clients;
};

} // namespace menu_testing
