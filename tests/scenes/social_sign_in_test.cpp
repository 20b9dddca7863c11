// Signing in with the social network and linking a guest to it, from the login screen and the
// menu to the backend run in this process, whose word on tokens comes from a scripted provider:
// the first sign-in, the next start, the link and its reward, and the failures on the way.
#include "account/play_fab_manager.h"

#include "core/game_manager.h"
#include "core/static_strings.h"
#include "platform/image/downloaded_pictures.h"
#include "scenes/menu_scene.h"

#include "tests/scenes/embedded_login_test.h"
#include "tests/scenes/login_device.h"
#include "tests/support/fake_image_loader.h"
#include "tests/support/fake_social_network.h"
#include "tests/support/fake_social_token_check.h"
#include "tests/support/picture_bytes.h"

#include "engine/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

namespace {

using testing_support::FakeSocialNetwork;
using testing_support::LoginDevice;

// The token, the id "1001" and the picture address belong together: they are what the fake SDK
// hands out for its user. Changing one here without the fake breaks the sign-ins.
const std::string kToken = "fake-access-token-1001";
const std::string kPicture = "https://social.test/picture/1001.png";

backend::ServiceOptions vouchedBy(std::shared_ptr<backend::SocialTokenCheck> provider) {
    backend::ServiceOptions options;
    // The options share the provider with the fixture, so a test can still change its answers
    // while the backend is running.
    options.backend.socialTokenCheck = std::move(provider);
    return options;
}

// The provider's word on tokens, made before the backend that asks it.
struct ScriptedProvider {
    std::shared_ptr<testing_support::FakeSocialTokenCheck> provider =
        std::make_shared<testing_support::FakeSocialTokenCheck>();
};

// Phones with the real menu and the social network's SDK, which keeps its login from one start
// to the next unless told otherwise.
class SocialSignInTest : protected ScriptedProvider, public testing_support::EmbeddedLoginTest {
  protected:
    // Bases are built in the order they are listed, so `provider` exists by the time it is passed
    // to EmbeddedLoginTest. As a member of this class it would be built only after both bases.
    SocialSignInTest() : EmbeddedLoginTest(vouchedBy(provider)) { provider->grant(kToken, "1001"); }

    LoginDevice& run(std::uint64_t seed, bool keptLogin, const std::string& phoneName = "a") {
        // The old fake was made for the previous start's app, so it is let go before that start is
        // replaced.
        social.reset();
        return EmbeddedLoginTest::run(seed, phoneName, buildMenuScene, [&](engine::App& app) {
            social = std::make_shared<FakeSocialNetwork>(app);
            // Each start makes a new fake with no login of its own. `keptLogin` therefore plays
            // the part of the SDK's storage, which outlives the app.
            if (keptLogin)
                social->keepLogin();
            app.provide<SocialNetwork>(social);
            auto pictures = std::make_shared<testing_support::FakeImageLoader>(app);
            // Only this address is served, so a picture that arrives proves the game asked for the
            // address the social network gave.
            pictures->serve(kPicture, testing_support::pngHeader(200, 200));
            app.provide<ImageLoader>(pictures);
        });
    }
    // What the backend holds for the player `id`.
    std::string stored(const std::string& id, const std::string& key) {
        // The record is read through a separate account, "reader", so the check does not depend on
        // the phone's own session. `std::get` throws if the backend answered with an error, which
        // fails the test instead of comparing nonsense.
        const auto login = players->backend().loginWithCustomId(kTitle, "reader", true);
        const auto& ticket = std::get<backend::Login>(login).sessionTicket;
        const auto record = players->backend().getUserData(ticket, id);
        const auto& entries = std::get<backend::PlayerData>(record);
        const auto found = entries.find(key);
        return found == entries.end() ? "(absent)" : found->second.value;
    }
    // A guest's first start up to the menu.
    std::string guestInMenu(std::uint64_t seed, const std::string& phoneName = "a") {
        run(seed, false, phoneName);
        phone->click("LoginCanvas/GuestLoginButton");
        // EXPECT is needed here, since gtest's ASSERT macros return without a value and cannot be
        // used in a function that returns a string.
        EXPECT_TRUE(reachesMenu());
        return manager().PlayFabId;
    }

    std::shared_ptr<FakeSocialNetwork> social;
};

TEST_F(SocialSignInTest, ANewPlayerSignsInWithTheSocialNetworkAndTheNextStartReturnsToHim) {
    run(1, false);
    phone->click("LoginCanvas/FacebookLoginButton");
    ASSERT_TRUE(world.runUntil([this] { return phone->shown("SplashCanvas"); }, 2.0));
    EXPECT_FALSE(phone->shown("LoginCanvas"));
    ASSERT_TRUE(reachesMenu());
    const std::string id = manager().PlayFabId;
    GameManager& game = phone->game();
    EXPECT_EQ(game.myPlayerData->GetCoins(), 20000);
    EXPECT_EQ(game.myPlayerData->GetAvatarIndex(), "fb");
    EXPECT_EQ(game.nameMy, "Ann Example");
    EXPECT_EQ(phone->text("MenuCanvas/PlayerName"), "Ann Example");
    EXPECT_TRUE(images::DownloadedPictures::isDownloaded(game.avatarMy)) << game.avatarMy;
    EXPECT_EQ(setting("LoggedType"), "Facebook");
    EXPECT_FALSE(phone->shown("MenuCanvas/FacebookLinkButton"));
    // Gives the writes of the sign-in time to reach the backend before its record is read.
    world.advance(1.0);
    EXPECT_EQ(stored(id, "LoggedType"), "Facebook");
    EXPECT_EQ(stored(id, "FacebookID"), "1001");
    EXPECT_EQ(stored(id, "PlayerName"), "Ann Example");
    EXPECT_EQ(stored(id, "PlayerAvatarUrl"), kPicture);
    EXPECT_FALSE(phone->app.log().contains(kToken)) << "a token is never logged";

    // The same phone name, so the settings of the first run are found again. No button is clicked:
    // the stored kind and the kept login must be enough.
    run(2, true);
    EXPECT_TRUE(phone->shown("SplashCanvas"));
    ASSERT_TRUE(reachesMenu());
    EXPECT_TRUE(social->logIns.empty()) << "the kept login serves";
    EXPECT_EQ(manager().PlayFabId, id);
    EXPECT_EQ(phone->game().nameMy, "Ann Example");
    EXPECT_EQ(phone->game().myPlayerData->GetCoins(), 20000) << "not seeded again";
}

TEST_F(SocialSignInTest, AGuestLinksHisAccountForTheRewardAndSignsInThroughTheSocialNetworkNext) {
    const std::string guest = guestInMenu(1);
    // Kept to show at the end that "Ann Example" replaced the guest's name and was not his name
    // from the start.
    const std::string guestName = phone->game().nameMy;
    ASSERT_TRUE(phone->shown("MenuCanvas/FacebookLinkButton"));
    phone->click("MenuCanvas/FacebookLinkButton");
    world.advance(2.0);
    EXPECT_TRUE(phone->inMenu()) << "no loading screen on the link path";
    GameManager& game = phone->game();
    EXPECT_EQ(manager().PlayFabId, guest);
    // The guest's 5000 and the reward of 15000 happen to equal the 20000 a new social account
    // starts with. The coins alone would not show that the account was kept, which is why the id
    // is compared too, here and after the next start.
    EXPECT_EQ(game.myPlayerData->GetCoins(), 5000 + 15000);
    EXPECT_EQ(phone->text("MenuCanvas/CoinsText"), "20000");
    EXPECT_EQ(game.myPlayerData->GetAvatarIndex(), "fb");
    EXPECT_FALSE(phone->shown("MenuCanvas/FacebookLinkButton"));
    EXPECT_EQ(phone->text("MenuCanvas/PlayerName"), "Ann Example");
    EXPECT_EQ(phone->at("MenuCanvas/PlayerAvatar").picture(), game.facebookAvatar);
    EXPECT_TRUE(images::DownloadedPictures::isDownloaded(game.facebookAvatar));
    EXPECT_EQ(phone->text("Notice/Text"),
              "Your account is linked to the social network: + 15000 coins.");
    EXPECT_EQ(setting("LoggedType"), "Facebook");
    EXPECT_EQ(stored(guest, "Coins"), "20000");
    EXPECT_EQ(stored(guest, "LoggedType"), "Facebook");
    EXPECT_NE(guestName, "Ann Example");

    run(2, true);
    ASSERT_TRUE(reachesMenu());
    EXPECT_EQ(manager().PlayFabId, guest) << "the same backend account";
    EXPECT_EQ(phone->game().myPlayerData->GetCoins(), 20000);
}

// Linking with forcing moves a social login from the account it belonged to.
TEST_F(SocialSignInTest, ALinkTakesTheSocialLoginFromTheAccountItBelongedTo) {
    run(1, false, "first");
    phone->click("LoginCanvas/FacebookLoginButton");
    ASSERT_TRUE(reachesMenu());
    const std::string earlier = manager().PlayFabId;

    // Another phone name gives a guest with his own account, while the SDK there hands out the
    // same social login that the first phone used.
    const std::string guest = guestInMenu(2, "second");
    phone->click("MenuCanvas/FacebookLinkButton");
    world.advance(2.0);
    EXPECT_EQ(phone->game().myPlayerData->GetCoins(), 20000);
    run(3, true, "second");
    ASSERT_TRUE(reachesMenu());
    // Had the link not moved the login, this start would have returned to `earlier`.
    EXPECT_EQ(manager().PlayFabId, guest);
    EXPECT_NE(guest, earlier);
}

// The stored kind changes with the social log-in, before the backend answers the link: the
// next start signs in with the social network, to the account that login belongs to.
TEST_F(SocialSignInTest, ALinkThatFailsLeavesTheSocialSignInForTheNextStart) {
    const std::string guest = guestInMenu(1);
    // Set only once the guest is in the menu. The SDK's own log-in still succeeds, and what fails
    // is the backend's check of the token, after the phone has stored the new kind.
    provider->setUnreachable(true);
    phone->click("MenuCanvas/FacebookLinkButton");
    world.advance(2.0);
    EXPECT_EQ(setting("LoggedType"), "Facebook");
    EXPECT_EQ(phone->game().myPlayerData->GetCoins(), 5000) << "no reward";
    EXPECT_TRUE(phone->shown("MenuCanvas/FacebookLinkButton")) << "it may be tried again";
    EXPECT_NE(phone->text("Notice/Text").find("Your account was not linked to the social network"),
              std::string::npos)
        << phone->text("Notice/Text");

    provider->setUnreachable(false);
    run(2, true);
    ASSERT_TRUE(reachesMenu());
    // The 20000 coins confirm the new account, since the guest had 5000.
    EXPECT_NE(manager().PlayFabId, guest) << "the login belonged to no account: a new one";
    EXPECT_EQ(phone->game().myPlayerData->GetCoins(), 20000);
    // Phone and backend disagree after a failed link: the phone remembers "Facebook", while the
    // guest's record keeps its old kind.
    EXPECT_EQ(stored(guest, "LoggedType"), "Guest");
}

TEST_F(SocialSignInTest, ATokenTheProviderDoesNotVouchForIsAFailedSignIn) {
    // Takes back the grant made by the fixture. The SDK still hands out the token, so the sign-in
    // gets as far as the backend and is refused there.
    provider->revoke(kToken);
    run(1, false);
    phone->click("LoginCanvas/FacebookLoginButton");
    world.advance(2.0);
    EXPECT_FALSE(phone->inMenu());
    EXPECT_TRUE(phone->shown("LoginCanvas"));
    EXPECT_FALSE(phone->shown("SplashCanvas"));
    ASSERT_TRUE(phone->shown("LoginCanvas/SignInProblem"));
    EXPECT_NE(
        phone->text("LoginCanvas/SignInProblem").find("Could not sign in with the social network."),
        std::string::npos);
    EXPECT_TRUE(phone->at("LoginCanvas/FacebookLoginButton").interactable());
    EXPECT_TRUE(phone->at("LoginCanvas/GuestLoginButton").interactable());

    // Once the provider vouches for it, the button signs in.
    provider->grant(kToken, "1001");
    phone->click("LoginCanvas/FacebookLoginButton");
    ASSERT_TRUE(reachesMenu());
    EXPECT_EQ(phone->game().myPlayerData->GetCoins(), 20000);
}

} // namespace
