/*
 * Signs in as a guest against a fake backend. Login() only starts a request; its answer arrives
 * when the test advances the world, so what is checked before world.advance() shows the waiting
 * state and what follows shows the outcome. A successful answer fills playFabId and calls the
 * hand-over, while a failed one does neither.
 */
#include "account/play_fab_player_data.h"
#include "account/play_fab_sign_in.h"

#include "core/player_data.h"

#include "tests/support/fake_backend.h"

#include "engine/app.h"
#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using testing_support::BackendOperation;
using testing_support::FakeBackend;

// The sign-in part alone, on a plain behaviour, with a backend and a wall clock pinned at the
// Unix epoch; `handedOn` counts the hand-overs to what follows a sign-in.
class PlayFabSignInTest : public ::testing::Test {
  protected:
    PlayFabSignInTest() {
        app.provide<BackendClient>(backend);
        app.provide(std::make_shared<WallClock>(
            WallClock{[] { return std::chrono::system_clock::time_point{}; }}));
        LoginResult known;
        known.PlayFabId = "5D20C81E9F3A7B64";
        backend->setCustomIdLogin(known);
    }

    // Keep this order: members are built from the ones above them and destroyed in reverse, so
    // signIn goes before the playFabId it writes to. The constructor body, which registers the
    // services, runs after signIn is built.
    engine::World world;
    engine::App& app = world.addApp({.name = "player", .seed = 3});
    engine::App::Scope scope{app};
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>(app);
    engine::Behaviour& owner = app.sceneRoot().createChild("Owner").add<engine::Behaviour>();
    std::string playFabId;
    int handedOn = 0;
    PlayFabPlayerData data{owner};
    PlayFabSignIn signIn{owner, playFabId, data, [this] { ++handedOn; }};
};

TEST_F(PlayFabSignInTest, ATapBeforeTheAnswerDoesNotSignInTwice) {
    signIn.Login();
    signIn.Login();
    EXPECT_TRUE(app.log().contains("A sign-in is already under way."));
    world.advance(1.0);
    EXPECT_EQ(backend->customIdLogins().size(), 1u);
    EXPECT_EQ(playFabId, "5D20C81E9F3A7B64");
    EXPECT_EQ(handedOn, 1);

    // The backend's list keeps growing over the test, so one login from the first round plus this
    // one gives 2.
    signIn.Login();
    world.advance(1.0);
    EXPECT_EQ(backend->customIdLogins().size(), 2u) << "the answer ends the wait";
    EXPECT_EQ(handedOn, 2);
}

TEST_F(PlayFabSignInTest, AFailedSignInHandsNothingOnAndMayBeTriedAgain) {
    backend->failWith(BackendOperation::LoginWithCustomID, {1001, "Service unavailable"});
    signIn.Login();
    world.advance(1.0);
    EXPECT_TRUE(app.log().contains("Guest sign-in failed: Service unavailable"));
    EXPECT_EQ(handedOn, 0);
    EXPECT_TRUE(playFabId.empty());

    backend->stopFailing();
    signIn.Login();
    world.advance(1.0);
    // The refused attempt is recorded too: one failed and one successful login make 2, but only
    // one hand-over.
    EXPECT_EQ(backend->customIdLogins().size(), 2u);
    EXPECT_EQ(handedOn, 1);
}

} // namespace
