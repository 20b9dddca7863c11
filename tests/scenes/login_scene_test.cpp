// The login scene on the game's real services in this process: from the first screen to the
// menu, the next run on the same phone, and switching user.
#include "account/play_fab_manager.h"
#include "account/switch_user.h"

#include "core/game_manager.h"
#include "core/static_strings.h"
#include "embedded/embedded_services.h"
#include "platform/chat_client.h"
#include "server/backend/backend_service.h"

#include "tests/scenes/embedded_login_test.h"
#include "tests/scenes/login_device.h"
#include "tests/scenes/recovery_steps.h"
#include "tests/support/memory_credential_store.h"
#include "tests/support/temp_dir.h"

#include "engine/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <variant>

namespace {

using testing_support::LoginDevice;
using testing_support::MemoryCredentialStore;

// One phone on the in-process backend, rooms and chat.
class LoginSceneTest : public testing_support::EmbeddedLoginTest {
  protected:
    // Hides the base overload and keeps the default phone name, so each start in these tests
    // reuses settings.json, the file settingsFileText() reads.
    LoginDevice& run(std::uint64_t seed = 1) { return EmbeddedLoginTest::run(seed); }
    std::string settingsFileText() const {
        std::ifstream file(data.path() / "settings.json");
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // Only taps and types, without waiting for an answer: the caller has to run the world
    // afterwards, as reachesMenu() does. A failed ASSERT in click() or type() leaves only that
    // helper, so the later steps still run.
    void registerAccount(const std::string& email, const std::string& password,
                         const std::string& nickname) {
        phone->click("LoginCanvas/EmailLoginButton");
        phone->click("LoginDialog/RegisterButton");
        phone->type("RegisterDialog/EmailInput", email);
        phone->type("RegisterDialog/PasswordInput", password);
        phone->type("RegisterDialog/NicknameInput", nickname);
        phone->click("RegisterDialog/RegisterButton");
    }
    void switchUser() {
        {
            engine::App::Scope scope(phone->app);
            forgetSignedInUser();
        }
        // The scene name is tested first because shown() throws when the active scene has no
        // LoginCanvas.
        ASSERT_TRUE(world.runUntil(
            [this] {
                return phone->app.activeScene() == "LoginSplash" && phone->shown("LoginCanvas");
            },
            2.0));
        world.advance(0.5);
    }
};

TEST_F(LoginSceneTest, AGuestReachesTheMenuAndTheNextRunReturnsToTheSameAccount) {
    run(1);
    phone->click("LoginCanvas/GuestLoginButton");
    ASSERT_TRUE(reachesMenu());
    // Copied now, since run(2) removes this phone and its App before it starts the next one.
    const std::string id = manager().PlayFabId;
    const std::string name = phone->game().nameMy;
    const std::string device = setting("unique_identifier");
    // regex_match needs the whole name to fit: Guest012345 passes, while a digit 9 or a seventh
    // digit fails.
    EXPECT_TRUE(std::regex_match(name, std::regex("Guest[0-8]{6}"))) << name;
    EXPECT_EQ(phone->game().myPlayerData->GetCoins(), 5000);
    EXPECT_EQ(phone->game().avatarMy, "avatar_0") << "the new account's picture of the table";
    EXPECT_EQ(phone->menuLoads, 1);
    ASSERT_NE(phone->game().chatClient, nullptr);
    EXPECT_TRUE(phone->game().chatClient->IsConnected());

    // A different seed, so an equal identifier below points to the stored setting rather than to a
    // repeated random sequence.
    run(2);
    // run() has advanced the world by just 0.02 seconds here, and no button is tapped in this run:
    // the menu has to be reached from what the phone stored.
    EXPECT_TRUE(phone->shown("SplashCanvas"));
    EXPECT_FALSE(phone->shown("LoginCanvas"));
    ASSERT_TRUE(reachesMenu());
    EXPECT_EQ(setting("unique_identifier"), device);
    EXPECT_EQ(manager().PlayFabId, id);
    EXPECT_EQ(phone->game().nameMy, name);
    EXPECT_EQ(phone->game().myPlayerData->GetCoins(), 5000);
}

TEST_F(LoginSceneTest, ARegisteredAccountSignsInByItselfOnTheNextRunWithoutThePasswordInTheOpen) {
    const std::string password = "correct-horse-7";
    run(1);
    registerAccount("ann@example.com", password, "Ann");
    ASSERT_TRUE(reachesMenu());
    const std::string id = manager().PlayFabId;
    EXPECT_EQ(phone->game().nameMy, "Ann");
    EXPECT_EQ(phone->game().myPlayerData->GetCoins(), 5000);
    // Checked before run(2), because the log belongs to the App that run() removes.
    EXPECT_FALSE(phone->app.log().contains(password));

    run(2);
    ASSERT_TRUE(reachesMenu());
    EXPECT_EQ(manager().PlayFabId, id);
    EXPECT_EQ(phone->game().nameMy, "Ann");
    EXPECT_FALSE(phone->app.log().contains(password));
    // The password may not appear anywhere in the settings text. It is expected in the credential
    // store under the email address, where at() throws and fails the test if the entry is missing.
    EXPECT_EQ(settingsFileText().find(password), std::string::npos);
    EXPECT_EQ(passwords->kept().at("ann@example.com"), password);
}

TEST_F(LoginSceneTest, SwitchingUserForgetsThePlayerAndTheNextGuestIsANewOne) {
    run(1);
    registerAccount("ann@example.com", "correct-horse-7", "Ann");
    ASSERT_TRUE(reachesMenu());

    switchUser();
    EXPECT_FALSE(phone->shown("SplashCanvas"));
    // "(absent)" is the default that setting() hands to GetString, so these checks expect the keys
    // to be gone rather than empty.
    EXPECT_EQ(setting("LoggedType"), "(absent)");
    EXPECT_EQ(setting("email_account"), "(absent)");
    EXPECT_TRUE(passwords->kept().empty());
    // Nobody stays online to friends under the previous player's id.
    EXPECT_EQ(phone->game().chatClient, nullptr);
    EXPECT_FALSE(phone->app.service<ChatClient>().IsConnected());

    phone->click("LoginCanvas/GuestLoginButton");
    ASSERT_TRUE(reachesMenu());
    const std::string firstGuest = manager().PlayFabId;
    const std::string firstDevice = setting("unique_identifier");

    switchUser();
    EXPECT_EQ(setting("unique_identifier"), "(absent)");
    phone->click("LoginCanvas/GuestLoginButton");
    ASSERT_TRUE(reachesMenu());
    EXPECT_NE(setting("unique_identifier"), firstDevice);
    EXPECT_NE(manager().PlayFabId, firstGuest);
    EXPECT_TRUE(phone->game().chatClient->IsConnected());

    // The run keeps one of each long-lived object.
    std::map<std::string, int> kept;
    // Counts the persistent root's direct children by name after two switches. A second
    // PlayFabManager would give a count of 2 and an unexpected object a new key, so either breaks
    // the comparison.
    const engine::Element& persistent = phone->app.persistentRoot();
    for (std::size_t i = 0; i < persistent.childCount(); ++i)
        ++kept[persistent.child(i).name()];
    EXPECT_EQ(kept, (std::map<std::string, int>{{"ConnectionLostWindow", 1},
                                                {"FacebookManager", 1},
                                                {"PlayFabManager", 1},
                                                {"StaticGameVariablesContainer", 1}}));
}

// The answer is the same for an address without an account, which tells nothing of who plays.
TEST_F(LoginSceneTest, PasswordRecoveryAnswersAlikeButMailsOnlyAnAddressWithAnAccount) {
    // Registered on the backend directly, so the phone starts without a stored sign-in.
    ASSERT_TRUE(std::holds_alternative<backend::Login>(
        players->backend().registerUser(kTitle, "ann@example.com", "correct-horse-7")));
    struct Case {
        const char* address;
        const char* told;
        std::size_t mails;
    };
    // The order matters: the test counts all mails in the outbox, not those of one case. It finds
    // 0 after bob and 1 after ann; with the rows swapped, bob's row would already find ann's mail.
    const Case cases[] = {
        {"bob@example.com", "Email sent to your address. Check your inbox", 0},
        {"ann@example.com", "Email sent to your address. Check your inbox", 1},
    };
    run(1);
    phone->click("LoginCanvas/EmailLoginButton");
    phone->click("LoginDialog/ForgotPasswordButton");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        phone->type("ForgetPasswordDialog/EmailInput", c.address);
        phone->click("ForgetPasswordDialog/SendButton");
        world.advance(0.5);
        EXPECT_EQ(phone->text("ForgetPasswordDialog/InformationText"), c.told);
        const auto outbox = data.path() / "backend" / "outbox";
        // directory_iterator throws on a missing directory, so an outbox that does not exist yet
        // counts as 0.
        const std::size_t mails = std::filesystem::exists(outbox)
                                      ? static_cast<std::size_t>(std::distance(
                                            std::filesystem::directory_iterator(outbox), {}))
                                      : 0;
        EXPECT_EQ(mails, c.mails);
    }
}

// The mailed code sets a new password once; the old one then no longer signs in.
TEST_F(LoginSceneTest, AForgottenPasswordIsReplacedWithTheMailedCode) {
    const std::string email = "ann@example.com";
    ASSERT_TRUE(std::holds_alternative<backend::Login>(
        players->backend().registerUser(kTitle, email, "correct-horse-7")));
    run(1);
    // The steps receive the wait as a function, so they can run this world for up to 10 seconds
    // per condition without knowing the fixture.
    testing_support::recoverPasswordAndSignIn(
        *phone, email, "battery-staple-9", data.path() / "backend" / "outbox",
        [this](const std::function<bool()>& done) { return world.runUntil(done, 10.0); });
    // Asks the backend itself rather than the phone: the variant holds a Login only when the
    // sign-in succeeded, so the new password must yield one and the old one must not.
    EXPECT_TRUE(std::holds_alternative<backend::Login>(
        players->backend().loginWithEmail(kTitle, email, "battery-staple-9")));
    EXPECT_FALSE(std::holds_alternative<backend::Login>(
        players->backend().loginWithEmail(kTitle, email, "correct-horse-7")));
    EXPECT_FALSE(phone->app.log().contains("battery-staple-9"));
}

} // namespace
