// The login scene's screens and windows against a scripted backend: which screen shows, what is
// sent, what is remembered, and what the player is told.
#include "account/play_fab_manager.h"

#include "core/game_manager.h"
#include "core/player_data.h"

#include "tests/scenes/login_device.h"
#include "tests/support/fake_backend.h"
#include "tests/support/memory_credential_store.h"
#include "tests/support/temp_dir.h"

#include "engine/widgets.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using testing_support::BackendOperation;
using testing_support::FakeBackend;
using testing_support::LoginDevice;
using testing_support::MemoryCredentialStore;
using testing_support::userData;

// The id in the scripted sign-in answers, and so the key under which tests plant user data and the
// value they expect in requests for it.
constexpr const char* kPlayer = "5D1E27A4C3B09F86";
const std::string kEmail = "ann@example.com";
const std::string kPassword = "s3cret-pass";

// A phone whose backend answers every sign-in with kPlayer. The realtime token is refused, so
// a sign-in ends on the loading screen: the rooms and the menu are not this file's subject.
struct Phone {
    // Scripts the backend before a test calls device.start(), because a remembered account signs
    // in during the start. Guest and registration answers carry true as their second value and the
    // e-mail answer false; the returning-guest test turns it off for the guest as well. Without a
    // password store the device gets a null pointer, while `passwords` still exists for the test
    // to look at.
    explicit Phone(std::uint64_t seed = 1, bool withPasswordStore = true)
        : device(world, dir.path() / "settings.json", withPasswordStore ? passwords : nullptr,
                 seed) {
        device.app.provide<BackendClient>(backend);
        backend->setCustomIdLogin({kPlayer, true, "ticket"});
        backend->setEmailLogin({kPlayer, false, "ticket"});
        backend->setRegistration({kPlayer, true, "ticket"});
        backend->failWith(BackendOperation::GetPhotonAuthenticationToken,
                          {1500, "The player service failed. Try again in a moment."});
    }

    // What an earlier run of the e-mail account left on the phone.
    void rememberEmailAccount(const std::string& password = kPassword) {
        // Call this before device.start(), which acts on LoggedType. An empty password leaves the
        // store untouched, which gives the state of a remembered address whose password is
        // missing.
        settings().SetString("LoggedType", "EmailAccount");
        settings().SetString("email_account", kEmail);
        if (!password.empty())
            passwords->remember(kEmail, password);
    }
    engine::Settings& settings() { return device.app.settings(); }
    // The fallback text tells a key that was not written from one that holds an empty string.
    std::string setting(const std::string& key) { return settings().GetString(key, "(absent)"); }
    // The e-mail sign-in window, opened from the login screen.
    void openLoginWindow() { device.click("LoginCanvas/EmailLoginButton"); }
    // The sign-in window must be open already. The advance gives the answer, and the steps that
    // follow from it, time to happen before the caller looks at the screen.
    void signInThroughWindow(const std::string& email, const std::string& password) {
        device.type("LoginDialog/EmailInput", email);
        device.type("LoginDialog/PasswordInput", password);
        device.click("LoginDialog/LoginButton");
        world.advance(0.5);
    }
    // Starts from the login screen and reaches the registration window by way of the sign-in
    // window, as a player does.
    void registerThroughWindows(const std::string& email, const std::string& password,
                                const std::string& nickname) {
        openLoginWindow();
        device.click("LoginDialog/RegisterButton");
        device.type("RegisterDialog/EmailInput", email);
        device.type("RegisterDialog/PasswordInput", password);
        device.type("RegisterDialog/NicknameInput", nickname);
        device.click("RegisterDialog/RegisterButton");
        world.advance(0.5);
    }
    // The user-data writes that carried `key`.
    std::vector<UserDataUpdate> updatesWith(const std::string& key) const {
        // Returns copies of whole updates in the order they were sent, so a test can also check
        // which other keys travelled in the same write.
        std::vector<UserDataUpdate> found;
        for (const auto& update : backend->dataUpdates())
            if (update.data.contains(key))
                found.push_back(update.data);
        return found;
    }
    // Matches a part of the log, so a password inside a longer line is found too.
    bool anyLogLineHas(const std::string& part) const { return device.app.log().contains(part); }
    // Saves first, so that the text read back includes settings that were so far only in memory.
    std::string settingsFileText() {
        settings().Save();
        std::ifstream file(dir.path() / "settings.json");
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // Members are built in the order they are declared here, whatever the constructor's list says.
    // The device takes the folder, the world and the password store, so these come before it; the
    // backend takes device.app, so it comes after. Destruction runs the other way, and the folder
    // goes last.
    testing_support::TempDir dir;
    engine::World world;
    std::shared_ptr<MemoryCredentialStore> passwords = std::make_shared<MemoryCredentialStore>();
    LoginDevice device;
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>(device.app);
};

TEST(LoginScreen, FirstStartShowsTheLoginScreenWithTheCoinsANewAccountStartsWith) {
    Phone phone;
    phone.device.start();
    const LoginDevice& device = phone.device;
    EXPECT_TRUE(device.shown("LoginCanvas"));
    EXPECT_FALSE(device.shown("SplashCanvas"));
    // The amounts are compared as the buttons show them. The guest's 5000 is also what the guest
    // sign-in test below finds written to a new account.
    EXPECT_EQ(device.text("LoginCanvas/FacebookLoginButton/FacebookCoins"), "20000");
    EXPECT_EQ(device.text("LoginCanvas/GuestLoginButton/GuestCoins"), "5000");
    EXPECT_TRUE(device.shown("LoginCanvas/FacebookLoginButton"));
    EXPECT_TRUE(device.at("LoginCanvas/FacebookLoginButton").interactable());
    for (const char* window : {"LoginDialog", "RegisterDialog", "ForgetPasswordDialog"})
        EXPECT_FALSE(device.shown(window)) << window;
    // With no LoggedType in the settings, the start must leave the choice to the player and send
    // no sign-in of either kind.
    EXPECT_TRUE(phone.backend->customIdLogins().empty());
    EXPECT_TRUE(phone.backend->emailLogins().empty());
}

// Runs the start once for each remembered kind and checks three things together: the screen shown,
// the number of requests sent, and the note about the missing social network.
TEST(LoginScreen, TheRememberedKindChoosesTheFirstScreenAndSignsInOncePerRun) {
    struct Case {
        const char* kind;
        bool signedInEarlierThisRun;
        bool loadingScreen;
        std::size_t guestSignIns;
        std::size_t emailSignIns;
    };
    const Case cases[] = {
        {"Guest", false, true, 1, 0},
        {"EmailAccount", false, true, 0, 1},
        // No social network on this phone: the player picks another way.
        {"Facebook", false, false, 0, 0},
        // The login scene again in the same run (not switching user): nothing runs by itself.
        {"Guest", true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.signedInEarlierThisRun ? " again" : ""));
        Phone phone;
        // The e-mail credentials are planted in every case and only then is the kind overwritten.
        // The guest and social cases so prove that LoggedType decides, not the mere presence of a
        // remembered address and password.
        phone.rememberEmailAccount();
        phone.settings().SetString("LoggedType", c.kind);
        // This flag stands for a sign-in made earlier in the run and has to be set before the
        // start reads it. With it set, the Guest row still expects the loading screen but no
        // request.
        phone.device.game().logged = c.signedInEarlierThisRun;
        phone.device.start();
        EXPECT_EQ(phone.device.shown("SplashCanvas"), c.loadingScreen);
        EXPECT_EQ(phone.device.shown("LoginCanvas"), !c.loadingScreen);
        // The counts are taken right after start(), with no further advance, so the automatic
        // sign-in has to be sent within the start itself.
        EXPECT_EQ(phone.backend->customIdLogins().size(), c.guestSignIns);
        EXPECT_EQ(phone.backend->emailLogins().size(), c.emailSignIns);
        const bool social = std::string(c.kind) == "Facebook" && !c.signedInEarlierThisRun;
        EXPECT_EQ(phone.device.shown("LoginCanvas/SignInProblem"), social);
        if (social) {
            EXPECT_NE(phone.device.text("LoginCanvas/SignInProblem")
                          .find("Signing in with the social network is not available now"),
                      std::string::npos);
        }
    }
}

// Repeats the first guest sign-in with 120 seeds, each on a new phone with its own folder and
// settings. That makes 120 names of six digits, 720 digits in all, enough for each of the nine
// allowed digits to turn up.
TEST(GuestSignIn, ANewGuestGetsADeviceGuidAndAGuestNameOfDigitsZeroToEight) {
    const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    const std::regex guestName("Guest[0-8]{6}");
    std::set<char> digitsSeen;
    std::string firstId;
    std::string firstName;
    for (std::uint64_t seed = 1; seed <= 120; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Phone phone(seed);
        phone.device.start();
        phone.device.click("LoginCanvas/GuestLoginButton");
        phone.world.advance(0.5);

        const std::string id = phone.setting("unique_identifier");
        EXPECT_TRUE(std::regex_match(id, guid)) << id;
        // ASSERT stops the test here when the list has another size, since the lines below index
        // its first element.
        ASSERT_EQ(phone.backend->customIdLogins().size(), 1u);
        EXPECT_EQ(phone.backend->customIdLogins()[0].customId, id);
        EXPECT_TRUE(phone.backend->customIdLogins()[0].createAccount);

        const auto named = phone.updatesWith("PlayerName");
        ASSERT_EQ(named.size(), 1u);
        const std::string name = named[0].at("PlayerName");
        EXPECT_TRUE(std::regex_match(name, guestName)) << name;
        // The kind of account has to travel in the same update as the name, not in one of its own.
        EXPECT_EQ(named[0].at("LoggedType"), "Guest");
        // Skips the five letters of \"Guest\" and collects the rest: a name like Guest482013 adds
        // 0, 1, 2, 3, 4 and 8.
        digitsSeen.insert(name.begin() + 5, name.end());
        ASSERT_EQ(phone.updatesWith("Coins").size(), 1u) << "seeded as a new account";
        EXPECT_EQ(phone.updatesWith("Coins")[0].at("Coins"), "5000");
        // The display name sent to the backend is the player's id, not the guest name that was
        // written to the user data.
        EXPECT_EQ(phone.backend->displayNameUpdates(), std::vector<std::string>{kPlayer});
        EXPECT_EQ(phone.setting("LoggedType"), "Guest");
        // The new identifier must be on disk by now. If it stayed in memory only, the next start
        // could not find it and the guest would come back as somebody else.
        EXPECT_FALSE(phone.settings().unsaved());
        EXPECT_TRUE(phone.device.shown("SplashCanvas"));
        // One token request shows that the sign-in went past the login answer. Phone has that
        // token refused, which is why the loading screen is still up.
        EXPECT_EQ(phone.backend->photonTokenRequests().size(), 1u);
        if (seed == 1) {
            firstId = id;
            firstName = name;
        }
    }
    // Comparing whole sets checks both directions: no digit outside 0 to 8 occurs, and none of the
    // nine is missing.
    EXPECT_EQ(digitsSeen, (std::set<char>{'0', '1', '2', '3', '4', '5', '6', '7', '8'}));

    // Seed 1 again, but on a new phone with an empty folder. The same identifier and name can
    // therefore come only from the seed, not from stored settings.
    Phone again(1);
    again.device.start();
    again.device.click("LoginCanvas/GuestLoginButton");
    again.world.advance(0.5);
    EXPECT_EQ(again.setting("unique_identifier"), firstId) << "a seeded run repeats";
    EXPECT_EQ(again.updatesWith("PlayerName").at(0).at("PlayerName"), firstName);
}

TEST(GuestSignIn, AReturningGuestSignsInWithTheStoredIdentifierAndKeepsItsName) {
    Phone phone;
    // The answer says that the account existed before, and the planted record already has
    // TitleFirstLogin and 700 coins. A second seeding would show up as a write of Coins.
    phone.backend->setCustomIdLogin({kPlayer, false, "ticket"});
    phone.backend->setUserData(kPlayer, userData({{"TitleFirstLogin", "1"}, {"Coins", "700"}}));
    phone.settings().SetString("unique_identifier", "0f6c7a52-3b1d-4e8f-9a20-5c4d3e2b1a09");
    phone.settings().SetString("LoggedType", "Guest");
    phone.device.start();

    ASSERT_EQ(phone.backend->customIdLogins().size(), 1u);
    EXPECT_EQ(phone.backend->customIdLogins()[0].customId, "0f6c7a52-3b1d-4e8f-9a20-5c4d3e2b1a09");
    EXPECT_TRUE(phone.updatesWith("PlayerName").empty());
    EXPECT_TRUE(phone.updatesWith("Coins").empty()) << "seeded before: not seeded again";
    // A returning guest still has its kind written once, though neither the name nor the coins
    // are.
    EXPECT_EQ(phone.updatesWith("LoggedType").size(), 1u);
    EXPECT_EQ(phone.backend->userDataRequests(), std::vector<std::string>{kPlayer});
}

// Takes the same failure by two routes, the automatic sign-in at start and the tap on the button.
// Both have to end on the login screen with the reason shown, and a retry from there has to work.
TEST(GuestSignIn, AFailedSignInReturnsToTheLoginScreenSayingWhyAndCanBeRetried) {
    for (const bool remembered : {true, false}) {
        SCOPED_TRACE(remembered ? "by itself" : "by the button");
        Phone phone;
        phone.backend->failWith(BackendOperation::LoginWithCustomID,
                                {1500, "The player service failed. Try again in a moment."});
        if (remembered)
            phone.settings().SetString("LoggedType", "Guest");
        phone.device.start();
        if (!remembered) {
            phone.device.click("LoginCanvas/GuestLoginButton");
            phone.world.advance(0.5);
        }
        EXPECT_TRUE(phone.device.shown("LoginCanvas"));
        EXPECT_FALSE(phone.device.shown("SplashCanvas"));
        ASSERT_TRUE(phone.device.shown("LoginCanvas/SignInProblem"));
        EXPECT_NE(phone.device.text("LoginCanvas/SignInProblem")
                      .find("The player service failed. Try again in a moment."),
                  std::string::npos);
        // The failed login must end the chain: no realtime token may be asked for without a
        // signed-in player.
        EXPECT_TRUE(phone.backend->photonTokenRequests().empty());

        // Clears the scripted failures, the token refusal set by Phone among them. The refusal is
        // put back at once, otherwise the retried sign-in would go on beyond the loading screen
        // that is checked below.
        phone.backend->stopFailing();
        phone.backend->failWith(BackendOperation::GetPhotonAuthenticationToken,
                                {1500, "The player service failed. Try again in a moment."});
        // The retry uses the button in both rounds, so an automatic sign-in that failed must also
        // leave the button usable.
        phone.device.click("LoginCanvas/GuestLoginButton");
        phone.world.advance(0.5);
        EXPECT_FALSE(phone.device.shown("LoginCanvas/SignInProblem"));
        EXPECT_TRUE(phone.device.shown("SplashCanvas"));
        EXPECT_EQ(phone.setting("LoggedType"), "Guest");
    }
}

// A second tap before the answer, or after it, must not sign in again: that would make two
// room connections and load the menu twice.
TEST(GuestSignIn, ADoubleTapSignsInOnce) {
    Phone phone;
    phone.device.start();
    phone.device.click("LoginCanvas/GuestLoginButton");
    phone.device.click("LoginCanvas/GuestLoginButton");
    phone.world.advance(0.5);
    EXPECT_EQ(phone.backend->customIdLogins().size(), 1u);
    // Counted apart from the login requests, because a doubled token request would lead to a
    // second room connection even if only one login had been sent.
    EXPECT_EQ(phone.backend->photonTokenRequests().size(), 1u);
}

// Under each wrong field its reason; the window's own note says "Invalid input specified".
TEST(Registration, TheInputIsCheckedBeforeAnythingIsSentAndEachWrongFieldIsMarked) {
    struct Case {
        const char* email;
        const char* password;
        const char* nickname;
        bool sent;
        // The marks shown: e-mail, password, nickname ("" for none).
        std::array<const char*, 3> marks;
    };
    const char* none = "";
    // The rows sit on the edges of the rules. An upper-case letter is enough to refuse an address;
    // five characters are too few for a password and six are enough; a nickname of spaces counts
    // as none. Five two-byte letters make 10 bytes, so a check that counted bytes would wrongly
    // let them pass. The row with three faults shows that checking does not stop at the first one.
    const Case cases[] = {
        {"Ann@example.com", "secret", "Ann", false, {"Not an e-mail address", none, none}},
        {"ann@example.com", "secre", "Ann", false, {none, "At least 6 characters", none}},
        {"ann@example.com",
         "\xc5\x9d\xc5\x9d\xc5\x9d\xc5\x9d\xc5\x9d",
         "Ann",
         false,
         {none, "At least 6 characters", none}}, // 5 in 10 bytes
        {"ann@example.com", "secret", "", false, {none, none, "Choose a nickname"}},
        {"ann@example.com", "secret", "   ", false, {none, none, "Choose a nickname"}},
        {"ann",
         "",
         "",
         false,
         {"Not an e-mail address", "At least 6 characters", "Choose a nickname"}},
        {"ann@example.com", "secret", "Ann", true, {none, none, none}},
    };
    // The order must be that of Case::marks, since the loop below pairs the two by index.
    const char* fields[] = {"EmailInput", "PasswordInput", "NicknameInput"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.email) + " / " + c.password + " / " + c.nickname);
        Phone phone;
        phone.device.start();
        phone.registerThroughWindows(c.email, c.password, c.nickname);
        if (c.sent) {
            ASSERT_EQ(phone.backend->registrations().size(), 1u);
            EXPECT_EQ(phone.backend->registrations()[0].email, c.email);
            EXPECT_EQ(phone.backend->registrations()[0].password, c.password);
            EXPECT_FALSE(phone.device.shown("RegisterDialog/InvalidInput"));
        } else {
            EXPECT_TRUE(phone.backend->registrations().empty());
            EXPECT_TRUE(phone.device.shown("RegisterDialog/InvalidInput"));
            EXPECT_EQ(phone.device.text("RegisterDialog/InvalidInput"), "Invalid input specified");
        }
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string mark = std::string("RegisterDialog/") + fields[i] + "/Mark";
            const std::string expected = c.marks[i];
            // Checks the hidden marks as well as the shown ones, so a fault in one field must not
            // mark its neighbours.
            EXPECT_EQ(phone.device.shown(mark), !expected.empty()) << fields[i];
            if (!expected.empty()) {
                EXPECT_EQ(phone.device.text(mark), expected) << fields[i];
            }
        }
    }
}

// No account has an address the rule refuses: the window says so and asks nothing of the
// server; a corrected address clears the mark and signs in.
TEST(EmailSignIn, AnAddressThatIsNoEmailAddressIsMarkedAndNotSent) {
    Phone phone;
    phone.device.start();
    phone.openLoginWindow();
    // The address lacks its @ sign, while the password is a good one, so only the address can be
    // what holds the request back.
    phone.signInThroughWindow("ann.example.com", kPassword);
    EXPECT_TRUE(phone.backend->emailLogins().empty());
    ASSERT_TRUE(phone.device.shown("LoginDialog/EmailInput/Mark"));
    EXPECT_EQ(phone.device.text("LoginDialog/EmailInput/Mark"), "This is not an e-mail address");
    // The window's general note belongs to sign-ins that the server answered. Here nothing was
    // sent, so only the mark under the field may show.
    EXPECT_FALSE(phone.device.shown("LoginDialog/InvalidEmailOrPassword"));

    phone.device.click("LoginDialog/CloseButton");
    phone.openLoginWindow();
    EXPECT_FALSE(phone.device.shown("LoginDialog/EmailInput/Mark")) << "closing clears it";
    phone.signInThroughWindow(kEmail, kPassword);
    // One request in total: the marked attempt before it added none.
    EXPECT_EQ(phone.backend->emailLogins().size(), 1u);
    EXPECT_FALSE(phone.device.shown("LoginDialog"));
}

// Follows a successful registration through every place it leaves a trace: the settings, the
// password store, the game's own player name, the account's user data and the screen.
TEST(Registration, TheNewAccountIsRememberedNamedSeededAndSignedIn) {
    Phone phone;
    phone.device.start();
    phone.registerThroughWindows(kEmail, kPassword, "Ann");

    EXPECT_EQ(phone.setting("email_account"), kEmail);
    EXPECT_EQ(phone.setting("LoggedType"), "EmailAccount");
    EXPECT_FALSE(phone.settings().unsaved());
    // Compares the whole store, so an entry under another address would fail the test as well.
    EXPECT_EQ(phone.passwords->kept(), (std::map<std::string, std::string>{{kEmail, kPassword}}));
    EXPECT_EQ(phone.device.game().nameMy, "Ann");
    const auto named = phone.updatesWith("PlayerName");
    ASSERT_EQ(named.size(), 1u);
    // Equality on the whole update proves that kind and name go out together and that nothing else
    // is mixed into that write.
    EXPECT_EQ(named[0], (UserDataUpdate{{"LoggedType", "EmailAccount"}, {"PlayerName", "Ann"}}));
    ASSERT_EQ(phone.updatesWith("Coins").size(), 1u);
    EXPECT_EQ(phone.updatesWith("Coins")[0].at("Coins"), "5000");
    // As with a guest, the display name is the player's id and not the chosen nickname.
    EXPECT_EQ(phone.backend->displayNameUpdates(), std::vector<std::string>{kPlayer});
    EXPECT_FALSE(phone.device.shown("RegisterDialog"));
    EXPECT_TRUE(phone.device.shown("SplashCanvas"));
    EXPECT_EQ(phone.backend->photonTokenRequests().size(), 1u);
}

TEST(Registration, ARefusalShowsTheBackendsMessageAndKeepsNothing) {
    Phone phone;
    const std::string message = "An account with this e-mail address exists already.";
    phone.backend->failWith(BackendOperation::RegisterPlayFabUser, {1005, message});
    phone.device.start();
    phone.registerThroughWindows(kEmail, kPassword, "Ann");

    EXPECT_TRUE(phone.device.shown("RegisterDialog"));
    EXPECT_TRUE(phone.device.shown("RegisterDialog/InvalidInput"));
    EXPECT_EQ(phone.device.text("RegisterDialog/InvalidInput"), message);
    // Had the refused address, password and kind been stored, the next start would try to sign in
    // by itself to an account that was not made.
    EXPECT_EQ(phone.setting("email_account"), "(absent)");
    EXPECT_EQ(phone.setting("LoggedType"), "(absent)");
    EXPECT_TRUE(phone.passwords->kept().empty());
}

TEST(EmailSignIn, RememberedCredentialsAreUsedInsteadOfTheWindowsFields) {
    Phone phone;
    phone.rememberEmailAccount();
    // Without this the start would sign in by itself and the window would not be needed. The
    // address and password stay remembered, which is the state under test.
    phone.settings().DeleteKey("LoggedType");
    phone.device.start();
    phone.openLoginWindow();
    phone.signInThroughWindow("bob@example.com", "typed-password");

    // The typed address and password are both ignored while remembered ones exist that no server
    // has refused. The next test covers what changes after a refusal.
    ASSERT_EQ(phone.backend->emailLogins().size(), 1u);
    EXPECT_EQ(phone.backend->emailLogins()[0].email, kEmail);
    EXPECT_EQ(phone.backend->emailLogins()[0].password, kPassword);
}

// A refusal must not erase what is remembered, but it does change whose input counts: the next
// attempt sends the typed password, and that one replaces the stored password once it is accepted.
TEST(EmailSignIn, RefusedRememberedCredentialsOpenTheWindowAndStayRememberedTillReplaced) {
    Phone phone;
    phone.rememberEmailAccount();
    const std::string refusal = "The e-mail address or the password is wrong.";
    // Set before the start, because the remembered account signs in during it.
    phone.backend->failWith(BackendOperation::LoginWithEmailAddress, {1004, refusal});
    phone.device.start();

    EXPECT_FALSE(phone.device.shown("SplashCanvas"));
    EXPECT_TRUE(phone.device.shown("LoginDialog"));
    EXPECT_TRUE(phone.device.shown("LoginDialog/InvalidEmailOrPassword"));
    EXPECT_EQ(phone.device.fieldText("LoginDialog/EmailInput"), kEmail);
    EXPECT_TRUE(phone.anyLogLineHas("Error logging in player with custom ID: " + refusal));
    EXPECT_EQ(phone.setting("email_account"), kEmail);
    EXPECT_EQ(phone.setting("LoggedType"), "EmailAccount");
    EXPECT_EQ(phone.passwords->kept().at(kEmail), kPassword);

    // The password was changed elsewhere: the player types the new one.
    phone.backend->stopFailing();
    // stopFailing() also lifted the token refusal set by Phone. It is needed again so that the
    // accepted sign-in stops on the loading screen.
    phone.backend->failWith(BackendOperation::GetPhotonAuthenticationToken, {1500, "down"});
    phone.signInThroughWindow(kEmail, "changed-password");
    // The first request is the automatic one made at start, the second the one from the window.
    // The old password is still in the store at that moment, so sending the typed one shows that
    // the refusal was noted.
    ASSERT_EQ(phone.backend->emailLogins().size(), 2u);
    EXPECT_EQ(phone.backend->emailLogins()[1].password, "changed-password");
    EXPECT_EQ(phone.passwords->kept().at(kEmail), "changed-password");
    EXPECT_FALSE(phone.device.shown("LoginDialog"));
    EXPECT_TRUE(phone.device.shown("SplashCanvas"));
}

// Busy, throttled or out of reach (its certificate refused, say), the server refused nothing:
// the window says what the game was told, and the remembered credentials are tried again on the
// next tap.
TEST(EmailSignIn, AServerThatRefusedNothingIsQuotedAndTheRememberedCredentialsKept) {
    Phone phone;
    phone.rememberEmailAccount();
    const std::string busy = "The server has too much to do just now. Try again in a few seconds.";
    phone.backend->failWith(BackendOperation::LoginWithEmailAddress, {1011, busy});
    phone.device.start();
    EXPECT_TRUE(phone.device.shown("LoginDialog/InvalidEmailOrPassword"));
    EXPECT_EQ(phone.device.text("LoginDialog/InvalidEmailOrPassword"), busy);

    const std::pair<int, std::string> unrefused[] = {
        {1012, "Too many wrong passwords for this account or from your network. Wait 15 "
               "minutes, then try again."},
        {1500, "The certificate of the game server at play.example.com:7350 has expired "
               "(certificate has expired). Its operator must renew it."},
    };
    for (const auto& [code, message] : unrefused) {
        // A new failure for the same operation takes the place of the earlier one, so each round
        // sees its own message.
        phone.backend->failWith(BackendOperation::LoginWithEmailAddress, {code, message});
        phone.signInThroughWindow("bob@example.com", "typed-password");
        // Another player's address and password are typed on purpose: if the remembered pair had
        // been given up after a failure that refused nothing, the typed password would appear
        // here.
        EXPECT_EQ(phone.backend->emailLogins().back().password, kPassword) << code;
        EXPECT_EQ(phone.device.text("LoginDialog/InvalidEmailOrPassword"), message);
    }

    // A real refusal is told in the window's own words again.
    phone.backend->failWith(BackendOperation::LoginWithEmailAddress,
                            {1004, "The e-mail address or the password is wrong."});
    phone.signInThroughWindow("bob@example.com", "typed-password");
    // One request at the start, two in the loop and this one make four.
    ASSERT_EQ(phone.backend->emailLogins().size(), 4u);
    // Even the attempt that is now refused went out with the remembered password, since none of
    // the three failures before it counted as a refusal.
    EXPECT_EQ(phone.backend->emailLogins().back().password, kPassword);
    EXPECT_EQ(phone.device.text("LoginDialog/InvalidEmailOrPassword"),
              "Wrong e-mail address or password. Check them and try again.");
}

TEST(EmailSignIn, ARememberedAddressWithoutItsPasswordOpensTheWindowFilledIn) {
    Phone phone;
    phone.rememberEmailAccount("");
    phone.device.start();

    // An address alone is not enough to sign in, so nothing is sent; the window opens to ask for
    // the missing password.
    EXPECT_TRUE(phone.backend->emailLogins().empty());
    EXPECT_FALSE(phone.device.shown("SplashCanvas"));
    EXPECT_TRUE(phone.device.shown("LoginDialog"));
    // No error note, because nothing has been refused yet.
    EXPECT_FALSE(phone.device.shown("LoginDialog/InvalidEmailOrPassword"));
    EXPECT_EQ(phone.device.fieldText("LoginDialog/EmailInput"), kEmail);

    // With no remembered password to prefer, the typed fields are what is sent.
    phone.signInThroughWindow(kEmail, kPassword);
    ASSERT_EQ(phone.backend->emailLogins().size(), 1u);
    EXPECT_EQ(phone.backend->emailLogins()[0].password, kPassword);
    EXPECT_TRUE(phone.device.shown("SplashCanvas"));
}

// The record's name wins over the one on the phone. Only when the record has none does the phone's
// current name get written to it.
TEST(EmailSignIn, TheNameComesFromTheAccountsRecordOrIsWrittenToIt) {
    for (const bool recordHasName : {true, false}) {
        SCOPED_TRACE(recordHasName ? "named record" : "record without a name");
        Phone phone;
        if (recordHasName)
            phone.backend->setUserData(kPlayer, userData({{"PlayerName", "Ann"}}));
        // Stands for the name left by an earlier guest session, and differs from the record's so
        // that the two outcomes can be told apart.
        phone.device.game().nameMy = "Guest123456";
        phone.device.start();
        phone.openLoginWindow();
        phone.signInThroughWindow(kEmail, kPassword);

        EXPECT_EQ(phone.device.game().nameMy, recordHasName ? "Ann" : "Guest123456");
        const auto named = phone.updatesWith("PlayerName");
        if (recordHasName) {
            EXPECT_TRUE(named.empty());
        } else {
            ASSERT_EQ(named.size(), 1u);
            // Only the name is in this update; unlike at registration, the account's kind does not
            // travel with it.
            EXPECT_EQ(named[0], (UserDataUpdate{{"PlayerName", "Guest123456"}}));
        }
        EXPECT_TRUE(phone.backend->displayNameUpdates().empty()) << "not at e-mail sign-in";
    }
}

// Covers a device without a password store and one whose store refuses to keep anything. In both,
// registering and signing in must work as usual, with a single line in the log to tell that the
// password is not kept.
TEST(EmailSignIn, WithoutAKeptPasswordTheSignInGoesOnAndSaysSoOnce) {
    struct Case {
        bool passwordStore;
        std::string refusal;
        std::string said;
    };
    const Case cases[] = {
        {false, "",
         "The password is not remembered: this device has no protected credential "
         "storage"},
        {true, "the keyring is locked", "The password is not remembered: the keyring is locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        Phone phone(1, c.passwordStore);
        phone.passwords->refuseWith(c.refusal);
        phone.device.start();
        phone.registerThroughWindows(kEmail, kPassword, "Ann");
        EXPECT_TRUE(phone.device.shown("SplashCanvas"));

        // A later sign-in on this run, as after a restart: the address is there, the password
        // is not, so the window asks for it.
        {
            // The test calls the game's code directly here instead of through a click, so it has
            // to enter the app's scope itself. The scope ends before the world advances.
            engine::App::Scope scope(phone.device.app);
            phone.device.game().playfabManager->LoginWithEmailAccount();
        }
        phone.world.advance(0.5);
        ASSERT_TRUE(phone.device.shown("LoginDialog"));
        phone.signInThroughWindow(kEmail, kPassword);

        // One token request follows the registration and one the later sign-in, so the missing
        // store held up neither.
        EXPECT_EQ(phone.backend->photonTokenRequests().size(), 2u);
        EXPECT_EQ(phone.setting("LoggedType"), "EmailAccount");
        EXPECT_EQ(phone.setting("email_account"), kEmail);
        EXPECT_TRUE(phone.passwords->kept().empty());
        // Two sign-ins failed to keep the password, but the line may be logged only once.
        EXPECT_EQ(phone.device.app.log().count("The password is not remembered: "), 1u);
        EXPECT_TRUE(phone.device.app.log().has(c.said));
        // A password that could not be stored must not end up in readable form elsewhere, neither
        // in the log nor in the settings file.
        EXPECT_FALSE(phone.anyLogLineHas(kPassword));
        EXPECT_EQ(phone.settingsFileText().find(kPassword), std::string::npos);
    }
}

TEST(PasswordRecovery, TheWindowTellsWhetherTheMailWasSent) {
    const std::string wait =
        "Too many recovery mails were asked for this address. Wait 60 minutes, then try again.";
    // A missing failure means that the mail goes out. For an unknown address the window has its
    // own sentence, while a request to wait is passed on word for word, because only the server
    // knows how long the wait is.
    const struct {
        std::optional<BackendError> failure;
        std::string told;
    } cases[] = {
        {std::nullopt, "Email sent to your address. Check your inbox"},
        {BackendError{1003, "No account has this e-mail address."},
         "Account with specified email doesn't exist"},
        // The server's words when it asks to wait: they say for how long.
        {BackendError{1012, wait}, wait},
    };
    for (const auto& c : cases) {
        Phone phone;
        if (c.failure)
            phone.backend->failWith(BackendOperation::SendAccountRecoveryEmail, *c.failure);
        phone.device.start();
        phone.openLoginWindow();
        phone.device.click("LoginDialog/ForgotPasswordButton");
        EXPECT_TRUE(phone.device.shown("ForgetPasswordDialog"));
        EXPECT_FALSE(phone.device.shown("LoginDialog"));
        phone.device.type("ForgetPasswordDialog/EmailInput", kEmail);
        phone.device.click("ForgetPasswordDialog/SendButton");
        phone.world.advance(0.5);

        // The typed address must have been sent exactly once whether the backend accepts it or
        // not, so a failure is not followed by a silent second try.
        EXPECT_EQ(phone.backend->recoveryEmails(), std::vector<std::string>{kEmail});
        ASSERT_TRUE(phone.device.shown("ForgetPasswordDialog/InformationText"));
        EXPECT_EQ(phone.device.text("ForgetPasswordDialog/InformationText"), c.told);
    }
}

// The recovery window's second step: the mailed code with a new password.
TEST(PasswordRecovery, TheMailedCodeSetsANewPasswordAndTheWindowSaysHowItWent) {
    const std::string code = "7KQ2-M9XD-4TRA";
    struct Case {
        const char* name;
        std::string password;
        std::optional<BackendError> refusal;
        bool sent;
        std::string told;
    };
    // `sent` says whether the request should leave the phone, apart from how it is answered.
    // \"five5\" has five characters, one short of the limit, and is stopped in the window. A wrong
    // code gets the window's own sentence, while another failure is quoted after a fixed
    // beginning.
    const Case cases[] = {
        {"too short", "five5", std::nullopt, false,
         "The new password is too short. Choose one of at least 6 characters."},
        {"wrong or used code", kPassword,
         BackendError{1009, "This recovery code is wrong, used or expired."}, true,
         "This code is wrong or was used already. Check the code in the mail, or send a new "
         "mail."},
        {"service failing", kPassword,
         BackendError{1500, "The player service failed. Try again in a moment."}, true,
         "The password was not changed: The player service failed. Try again in a moment."},
        {"accepted", kPassword, std::nullopt, true,
         "Your password is changed. Close this window and sign in with it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Phone phone;
        if (c.refusal)
            phone.backend->failWith(BackendOperation::ResetPassword, *c.refusal);
        phone.device.start();
        phone.openLoginWindow();
        phone.device.click("LoginDialog/ForgotPasswordButton");
        phone.device.type("ForgetPasswordDialog/CodeInput", code);
        phone.device.type("ForgetPasswordDialog/NewPasswordInput", c.password);
        phone.device.click("ForgetPasswordDialog/SetPasswordButton");
        // The second tap comes before the test advances the world, so it must not lead to a second
        // reset: the mailed code works once, and a repeat would be told that it was used already.
        phone.device.click("ForgetPasswordDialog/SetPasswordButton"); // a double tap
        phone.world.advance(0.5);

        ASSERT_EQ(phone.backend->passwordResets().size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(phone.backend->passwordResets()[0].code, code);
            EXPECT_EQ(phone.backend->passwordResets()[0].newPassword, c.password);
        }
        ASSERT_TRUE(phone.device.shown("ForgetPasswordDialog/InformationText"));
        EXPECT_EQ(phone.device.text("ForgetPasswordDialog/InformationText"), c.told);
        // Only a request that was sent and not refused empties the fields. After the other
        // outcomes the player can correct the input without typing it again.
        const bool accepted = c.sent && !c.refusal;
        EXPECT_EQ(phone.device.fieldText("ForgetPasswordDialog/CodeInput").empty(), accepted);
        EXPECT_EQ(phone.device.fieldText("ForgetPasswordDialog/NewPasswordInput").empty(), accepted)
            << "the new password stays on screen only to be corrected";
        // Holds for the password that was too short as well, which was not even sent.
        EXPECT_FALSE(phone.anyLogLineHas(c.password));
    }
}

// Brings each window into a used state, with text in its fields and its note showing, and then
// closes it. What is left must be the login screen and a window as empty as on the first visit.
TEST(LoginWindows, ClosingAWindowEmptiesItAndReturnsToTheLoginScreen) {
    struct Case {
        const char* window;
        std::vector<const char*> fields;
        const char* note;
        // Opens the window and makes its note show.
        std::function<void(Phone&)> fill;
    };
    const Case cases[] = {
        {"LoginDialog",
         {"EmailInput", "PasswordInput"},
         "InvalidEmailOrPassword",
         [](Phone& phone) {
             // The scripted refusal is what makes the note show; an accepted sign-in would close
             // the window by itself.
             phone.backend->failWith(BackendOperation::LoginWithEmailAddress, {1004, "wrong"});
             phone.openLoginWindow();
             phone.signInThroughWindow(kEmail, kPassword);
         }},
        {"RegisterDialog",
         {"EmailInput", "PasswordInput", "NicknameInput"},
         "InvalidInput",
         [](Phone& phone) { phone.registerThroughWindows(kEmail, "short", "Ann"); }},
        {"ForgetPasswordDialog",
         {"EmailInput", "CodeInput", "NewPasswordInput"},
         "InformationText",
         [](Phone& phone) {
             phone.openLoginWindow();
             phone.device.click("LoginDialog/ForgotPasswordButton");
             // The three fields are filled although the mail needs only the address, so that
             // closing has something to empty in every one of them.
             phone.device.type("ForgetPasswordDialog/EmailInput", kEmail);
             phone.device.type("ForgetPasswordDialog/CodeInput", "7KQ2-M9XD-4TRA");
             phone.device.type("ForgetPasswordDialog/NewPasswordInput", "new-pass");
             phone.device.click("ForgetPasswordDialog/SendButton");
             phone.world.advance(0.5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Phone phone;
        phone.device.start();
        c.fill(phone);
        const std::string window = c.window;
        // Makes sure that the note was on. Otherwise its absence after closing would prove
        // nothing.
        ASSERT_TRUE(phone.device.shown(window + "/" + c.note));

        phone.device.click(window + "/CloseButton");
        EXPECT_FALSE(phone.device.shown(window));
        EXPECT_TRUE(phone.device.shown("LoginCanvas"));
        // Inside a closed window the note is off the screen whatever its own flag says, so the
        // flag itself is read. Left on, it would bring the old note back at the next opening.
        EXPECT_FALSE(phone.device.at(window + "/" + c.note).activeSelf());
        for (const char* field : c.fields)
            EXPECT_EQ(phone.device.fieldText(window + "/" + field), "") << field;
    }
}

// Typing in the sign-in window and leaving it for another window left the text there: the next
// visit appended to it.
TEST(LoginWindows, LeavingTheSignInWindowForAnotherEmptiesIt) {
    for (const char* other : {"RegisterButton", "ForgotPasswordButton"}) {
        SCOPED_TRACE(other);
        Phone phone;
        phone.device.start();
        phone.openLoginWindow();
        phone.device.type("LoginDialog/EmailInput", "ann@exa");
        phone.device.type("LoginDialog/PasswordInput", "half");
        phone.device.click(std::string("LoginDialog/") + other);
        const std::string window =
            std::string(other) == "RegisterButton" ? "RegisterDialog" : "ForgetPasswordDialog";
        // Closing the second window leads back to the login screen, from where the sign-in window
        // is opened afresh to look at its fields.
        phone.device.click(window + "/CloseButton");
        phone.openLoginWindow();
        EXPECT_EQ(phone.device.fieldText("LoginDialog/EmailInput"), "");
        EXPECT_EQ(phone.device.fieldText("LoginDialog/PasswordInput"), "");
    }
}

// Tab goes through a window's fields in order, Return presses the window's submit button (in
// the recovery mail's address, the send button), Escape its close button.
TEST(LoginWindows, TheKeyboardGoesThroughEachWindowsFieldsInOrder) {
    // `submits` has one entry for each of `fields`, in the same order, since the loop below uses
    // one index for both.
    struct Case {
        const char* window;
        std::vector<const char*> fields;
        // Return's button, field by field.
        std::vector<const char*> submits;
    };
    const Case cases[] = {
        {"LoginDialog", {"EmailInput", "PasswordInput"}, {"LoginButton", "LoginButton"}},
        {"RegisterDialog",
         {"EmailInput", "PasswordInput", "NicknameInput"},
         {"RegisterButton", "RegisterButton", "RegisterButton"}},
        {"ForgetPasswordDialog",
         {"EmailInput", "CodeInput", "NewPasswordInput"},
         {"SendButton", "SetPasswordButton", "SetPasswordButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Phone phone;
        phone.device.start();
        const std::string window = c.window;
        auto* form = phone.device.at(window).get<engine::Form>();
        ASSERT_NE(form, nullptr);
        // The form is asked directly instead of through key presses, so the test enters the app's
        // scope itself, and it keeps it until the case ends.
        engine::App::Scope scope(phone.device.app);
        phone.device.at(window).SetActive(true);
        const auto field = [&](std::size_t i) {
            return phone.device.at(window + "/" + c.fields[i]).get<engine::InputField>();
        };
        // With no field focused, Tab has to start at the first one.
        EXPECT_EQ(form->fieldAfter(nullptr), field(0));
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            // The remainder makes the last field lead back to the first: with three fields, the
            // one after index 2 is (2 + 1) % 3 = 0.
            EXPECT_EQ(form->fieldAfter(field(i)), field((i + 1) % c.fields.size())) << i;
            const auto at =
                std::find_if(form->fields.begin(), form->fields.end(),
                             [&](const auto& entry) { return entry.field == field(i); });
            ASSERT_NE(at, form->fields.end());
            // A field's own submit button comes before the form's common one. That lets one window
            // send the mail from its address field and set the password from the other two.
            engine::Button* submit = at->submit ? at->submit.get() : form->submitButton.get();
            EXPECT_EQ(submit, phone.device.at(window + "/" + c.submits[i]).get<engine::Button>())
                << c.fields[i];
        }
        EXPECT_EQ(form->closeButton.get(),
                  phone.device.at(window + "/CloseButton").get<engine::Button>());
    }
}

} // namespace
