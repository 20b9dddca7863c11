// The login scene's social-network button and the remembered social sign-in against a scripted
// SDK and backend: the SDK's start, the log-in and its answer, the profile queries, and what the
// player is told when one of them fails.
#include "account/switch_user.h"

#include "tests/scenes/login_device.h"
#include "tests/support/fake_backend.h"
#include "tests/support/fake_social_network.h"
#include "tests/support/memory_credential_store.h"
#include "tests/support/temp_dir.h"

#include "engine/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::BackendOperation;
using testing_support::FakeBackend;
using testing_support::FakeSocialNetwork;
using testing_support::LoginDevice;

const std::string kSocialButton = "LoginCanvas/FacebookLoginButton";
const std::string kGuestButton = "LoginCanvas/GuestLoginButton";
const std::string kProblem = "LoginCanvas/SignInProblem";
// Compared as a whole vector with what the SDK was asked for, so an extra permission, a missing
// one or another order fails the test.
const std::vector<std::string> kPermissions = {"public_profile", "email"};

// A phone with the social network's SDK (unless told otherwise) whose realtime token is
// refused, so that a sign-in ends on the loading screen.
struct SocialPhone {
    // The backend and the SDK must be provided before a test calls `device.start()`. Start-up
    // already looks for them, and the test without an SDK finds its log line before any click.
    explicit SocialPhone(bool withSdk = true)
        : device(world, dir.path() / "settings.json",
                 std::make_shared<testing_support::MemoryCredentialStore>()) {
        device.app.provide<BackendClient>(backend);
        // With `withSdk` false the fake still exists but the app is never given it, so a test can
        // read its counters on such a phone and expect them to be 0.
        if (withSdk)
            device.app.provide<SocialNetwork>(social);
        backend->setCustomIdLogin({"5D1E27A4C3B09F86", true, "ticket"});
        backend->failWith(BackendOperation::GetPhotonAuthenticationToken,
                          {1500, "The player service failed. Try again in a moment."});
    }

    // The default marks a key that was never written, which keeps it apart from a key stored with
    // an empty string.
    std::string setting(const std::string& key) {
        return device.app.settings().GetString(key, "(absent)");
    }
    // A button counts as usable only if it is both on screen and enabled. EXPECT_FALSE on this
    // therefore holds for a hidden button as well as for a disabled one.
    bool usable(const std::string& path) const {
        return device.shown(path) && device.at(path).interactable();
    }
    bool problemSays(const std::string& part) const {
        return device.shown(kProblem) && device.text(kProblem).find(part) != std::string::npos;
    }

    // The order of these members matters, because C++ initialises them as declared. `device` is
    // built from `world` and `dir`, and both fakes are built from `device.app`, so moving one
    // above what it uses would hand it an object that does not exist yet.
    testing_support::TempDir dir;
    engine::World world;
    LoginDevice device;
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>(device.app);
    std::shared_ptr<FakeSocialNetwork> social = std::make_shared<FakeSocialNetwork>(device.app);
};

// Each row sets up one kind of start and lets it run for a second without a click, so whatever is
// counted afterwards came from the start itself.
TEST(SocialLogin, TheSdkStartsOnceAndARememberedSocialSignInNeedsIt) {
    struct Case {
        const char* why;
        bool withSdk;
        bool initFails;
        bool keptLogin;
        const char* remembered;
        // What happened: the log-in asked, the profile queries sent, a guest sign-in, the
        // login screen with the note that the social network is not available.
        std::size_t logIns;
        int profileQueries;
        std::size_t guestSignIns;
        bool notAvailable;
    };
    // The second row, traced: the SDK starts, "Facebook" is remembered but no login was kept, so
    // one log-in is asked (1). It succeeds, and the name and picture queries follow (2). In the
    // third row the SDK fails to start, so neither happens and the player gets the note.
    const Case cases[] = {
        {"a login kept from the last run", true, false, true, "Facebook", 0, 2, 0, false},
        {"a login expired since: asked again", true, false, false, "Facebook", 1, 2, 0, false},
        {"the SDK did not start", true, true, true, "Facebook", 0, 0, 0, true},
        {"no SDK on this phone", false, false, false, "Facebook", 0, 0, 0, true},
        {"a guest does not wait for the SDK's success", true, true, false, "Guest", 0, 0, 1, false},
        {"a first start waits for a button", true, false, false, nullptr, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SocialPhone phone(c.withSdk);
        // The SDK's behaviour and the remembered kind have to be in place before `start()`, since
        // the start is what reads them.
        phone.social->initFails = c.initFails;
        if (c.keptLogin)
            phone.social->keepLogin();
        // A null `remembered` leaves the key absent, which is how a first start looks to the login
        // scene.
        if (c.remembered)
            phone.device.app.settings().SetString("LoggedType", c.remembered);
        phone.device.start(1.0);
        // The start of the SDK does not depend on the remembered kind: the guest row and the first
        // start expect one as well. Activation follows only a start that succeeded, so the third
        // row expects 1 start and 0 activations.
        EXPECT_EQ(phone.social->inits, c.withSdk ? 1 : 0);
        EXPECT_EQ(phone.social->activations, c.withSdk && !c.initFails ? 1 : 0);
        EXPECT_EQ(phone.social->logIns.size(), c.logIns);
        EXPECT_EQ(phone.social->queriesWith("/me?fields=picture") +
                      phone.social->queriesWith("me?fields=name,email"),
                  c.profileQueries);
        EXPECT_EQ(phone.backend->customIdLogins().size(), c.guestSignIns);
        // Comparing with the flag, and not only checking for the note where it is due, also proves
        // that the other rows do not show it.
        EXPECT_EQ(phone.problemSays("Signing in with the social network is not available now"),
                  c.notAvailable);
        if (c.notAvailable) {
            EXPECT_TRUE(phone.usable(kGuestButton)) << "the other ways stay open";
        }
    }
}

// Nothing is remembered here, so the missing SDK is only logged at the start. The player is told
// once the button is clicked, and the click neither disables a button nor stores a kind.
TEST(SocialLogin, WithoutAnSdkTheButtonSaysWhatToDoInstead) {
    SocialPhone phone(false);
    phone.device.start();
    EXPECT_TRUE(phone.device.app.log().contains("no social network to sign in with"));
    phone.device.click(kSocialButton);
    phone.world.advance(0.5);
    EXPECT_TRUE(phone.problemSays("Play as a guest or sign in with e-mail instead"));
    EXPECT_TRUE(phone.usable(kSocialButton));
    EXPECT_TRUE(phone.usable(kGuestButton));
    EXPECT_EQ(phone.setting("LoggedType"), "(absent)");
}

TEST(SocialLogin, ALogInThatDoesNotEndInALoginLeavesTheButtonsUsableAndStoresNothing) {
    struct Case {
        FakeSocialNetwork::LogIn outcome;
        const char* told; // none: nothing to tell
    };
    const Case cases[] = {
        {FakeSocialNetwork::LogIn::Cancelled, nullptr},
        {FakeSocialNetwork::LogIn::Fails,
         "Could not sign in with the social network: the provider could not be reached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told ? c.told : "cancelled");
        SocialPhone phone;
        // The outcome is scripted before the click, because the click is what sends the log-in to
        // the SDK.
        phone.social->logIn = c.outcome;
        phone.device.start();
        phone.device.click(kSocialButton);
        // Checked with no time advanced since the click, so the click itself must disable both
        // buttons. Otherwise a second tap could start another sign-in while the first is out.
        EXPECT_FALSE(phone.usable(kSocialButton)) << "while the log-in is out";
        EXPECT_FALSE(phone.usable(kGuestButton));
        phone.world.advance(0.1);
        EXPECT_TRUE(phone.device.app.isPaused()) << "the browser stands in front of the game";
        // The pause has to end with the log-in: the game is paused 0.1 s after the click and must
        // run again by 0.6 s.
        phone.world.advance(0.5);
        EXPECT_FALSE(phone.device.app.isPaused());

        // ASSERT and not EXPECT, because the next line reads element 0.
        ASSERT_EQ(phone.social->logIns.size(), 1u);
        EXPECT_EQ(phone.social->logIns[0], kPermissions);
        // Both outcomes leave this same line in the log. What tells a failure from a cancelled
        // log-in is the problem text, which is shown only for the failure.
        EXPECT_TRUE(phone.device.app.log().contains("User cancelled login"));
        EXPECT_TRUE(phone.usable(kSocialButton));
        EXPECT_TRUE(phone.usable(kGuestButton));
        EXPECT_TRUE(phone.device.shown("LoginCanvas"));
        EXPECT_EQ(phone.device.shown(kProblem), c.told != nullptr);
        if (c.told) {
            EXPECT_TRUE(phone.problemSays(c.told)) << phone.device.text(kProblem);
        }
        // The kind is stored only after a log-in that succeeds. Stored earlier, it would make the
        // next start try the social network for a player who never got in.
        EXPECT_EQ(phone.setting("LoggedType"), "(absent)");
        EXPECT_TRUE(phone.social->graphQueries.empty());
        EXPECT_TRUE(phone.backend->dataUpdates().empty());

        // The guest button works again.
        phone.device.click(kGuestButton);
        // A real sign-in proves more than `interactable()`: the abandoned log-in must not leave a
        // state behind that swallows the next click.
        phone.world.advance(0.5);
        EXPECT_EQ(phone.backend->customIdLogins().size(), 1u);
    }
}

TEST(SocialLogin, AnExpiredLoginOnTheLoadingScreenThatIsCancelledOffersTheChoiceAgain) {
    SocialPhone phone;
    // A remembered kind without `keepLogin()` is what makes the login an expired one. The scene
    // then asks again by itself, and the cancelled answer must bring back the login screen instead
    // of leaving the player on the loading screen.
    phone.social->logIn = FakeSocialNetwork::LogIn::Cancelled;
    phone.device.app.settings().SetString("LoggedType", "Facebook");
    phone.device.start(1.0);
    ASSERT_EQ(phone.social->logIns.size(), 1u) << "asked again 0.1 s after the start";
    EXPECT_TRUE(phone.device.shown("LoginCanvas"));
    EXPECT_FALSE(phone.device.shown("SplashCanvas"));
    EXPECT_TRUE(phone.usable(kSocialButton));
}

TEST(SocialLogin, ALogInStoresTheKindAndShowsTheLoadingScreenThenAsksForTheProfile) {
    SocialPhone phone;
    phone.device.start();
    phone.device.click(kSocialButton);
    phone.world.advance(0.25);
    EXPECT_EQ(phone.setting("LoggedType"), "Facebook");
    // The kind must already be saved, not just set in memory, or an app closed during the loading
    // screen would forget it.
    EXPECT_FALSE(phone.device.app.settings().unsaved());
    EXPECT_TRUE(phone.device.shown("SplashCanvas"));
    EXPECT_FALSE(phone.device.shown("LoginCanvas"));
    EXPECT_EQ(phone.device.game().facebookIDMy, "1001");
    // The whole list is compared, so both the order (name first, then picture) and the absence of
    // a repeated query are checked.
    EXPECT_EQ(phone.social->graphQueries,
              (std::vector<std::string>{"me?fields=name,email",
                                        "/me?fields=picture.width(200).height(200)"}));
}

// Without the picture's address there is no sign-in: the player is told and may try again.
TEST(SocialLogin, APictureQueryThatFailsGoesNoFurther) {
    struct Case {
        const char* why;
        bool failing; // the query fails; otherwise its answer holds no address
    };
    for (const Case& c : {Case{"the query fails", true}, Case{"no address in it", false}}) {
        SCOPED_TRACE(c.why);
        SocialPhone phone;
        // The second script is a well-formed answer whose `data` object is empty. A query that
        // succeeds without an address must end the same way as one that fails.
        if (c.failing)
            phone.social->failGraph("picture", "(#200) The picture is not available");
        else
            phone.social->answerGraph("picture", R"({"picture":{"data":{}}})");
        phone.device.start();
        phone.device.click(kSocialButton);
        phone.world.advance(1.0);
        EXPECT_TRUE(phone.device.app.log().contains("Error retreiving image: "));
        EXPECT_TRUE(phone.problemSays("Could not read your profile from the social network"))
            << phone.device.text(kProblem);
        EXPECT_TRUE(phone.usable(kSocialButton));
        EXPECT_TRUE(phone.usable(kGuestButton));
        // The failure comes before anything is written, so neither the player's record nor the
        // game's avatar address may have changed.
        EXPECT_TRUE(phone.backend->dataUpdates().empty());
        EXPECT_TRUE(phone.device.game().avatarMyUrl.empty());
    }
}

// What the sign-in writes to the record: a new account gets the social seed and the name from
// the graph; an existing one keeps its name, and one without a name takes the graph's.
TEST(SocialLogin, TheSignInWritesTheSocialIdentityAndANameOnlyWhereNoneIs) {
    struct Case {
        const char* why;
        bool newAccount;
        const char* storedName; // none: the record has no name
        // The name the social network gives (none: its query fails).
        const char* socialName;
        // The name the sign-in writes ("": none), and the name the player then has.
        std::string written;
        std::string nameMy;
    };
    // `written` and `nameMy` differ where the record already has a name: nothing is written, yet
    // the player is "Old Name". The last row cuts "Maximilian Rexford", 18 characters, to its
    // first 14, "Maximilian Rex".
    const Case cases[] = {
        {"a new account", true, nullptr, "Ann Example", "Ann Example", "Ann Example"},
        {"a new account while the name is not to be had", true, nullptr, nullptr, "", ""},
        {"an account with a name", false, "Old Name", "Ann Example", "", "Old Name"},
        {"an account without one", false, nullptr, "Ann Example", "Ann Example", "Ann Example"},
        {"a long name is kept to a player name's length", true, nullptr, "Maximilian Rexford",
         "Maximilian Rex", "Maximilian Rex"},
    };
    constexpr const char* kPlayer = "5D1E27A4C3B09F86";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SocialPhone phone;
        phone.backend->setSocialLogin({kPlayer, c.newAccount, "ticket"});
        UserData record = testing_support::userData({{"TitleFirstLogin", "1"}});
        // Indexing creates the entry, so this runs only for rows with a stored name. The others
        // keep a record with no such key at all, not one with an empty name.
        if (c.storedName)
            record["PlayerName"].value = c.storedName;
        phone.backend->setUserData(kPlayer, record);
        if (c.socialName)
            phone.social->name = c.socialName;
        else
            phone.social->failGraph("name,email", "(#190) The session has expired");
        phone.device.start();
        phone.device.click(kSocialButton);
        phone.world.advance(1.0);

        ASSERT_EQ(phone.backend->socialLogins().size(), 1u);
        EXPECT_EQ(phone.backend->socialLogins()[0].accessToken, "fake-access-token-1001");
        EXPECT_TRUE(phone.backend->socialLogins()[0].createAccount);
        // The one display name sent is the account's id, in every row, and not the name from the
        // social network.
        EXPECT_EQ(phone.backend->displayNameUpdates(), std::vector<std::string>{kPlayer});
        const UserData stored = phone.backend->userDataOf(kPlayer);
        const auto value = [&stored](const std::string& key) {
            const auto found = stored.find(key);
            return found == stored.end() ? std::string("(absent)") : found->second.value;
        };
        EXPECT_EQ(value("LoggedType"), "Facebook");
        EXPECT_EQ(value("FacebookID"), "1001");
        EXPECT_EQ(value("PlayerAvatarUrl"), "https://social.test/picture/1001.png");
        // A stored name wins. Without one, an empty `written` means the key must stay absent, so
        // no empty name is put into the record; otherwise the record holds what was written.
        EXPECT_EQ(value("PlayerName"), c.storedName        ? c.storedName
                                       : c.written.empty() ? "(absent)"
                                                           : c.written);
        // A new account gets the coins and the social picture even when its name could not be
        // read. An existing account takes the picture only along with the name.
        if (c.newAccount) {
            EXPECT_EQ(value("Coins"), "20000");
            EXPECT_EQ(value("AvatarIndex"), "fb");
        } else if (!c.storedName) {
            EXPECT_EQ(value("AvatarIndex"), "fb") << "with the name, the social picture";
        }
        EXPECT_EQ(phone.device.game().nameMy, c.nameMy);
        EXPECT_EQ(phone.backend->photonTokenRequests().size(), 1u);
        EXPECT_TRUE(phone.device.shown("SplashCanvas"));
    }
}

// The id is written into the record and shown to nobody: one of no use goes no further.
TEST(SocialLogin, ALoginWhoseIdCannotBeKeptSignsInToNothing) {
    // An empty id, one with a space and one of 200 digits are each refused.
    for (const std::string& id : {std::string(), std::string("10 01"), std::string(200, '7')}) {
        SCOPED_TRACE("\"" + id + "\"");
        SocialPhone phone;
        phone.social->token.UserId = id;
        phone.device.start();
        phone.device.click(kSocialButton);
        phone.world.advance(1.0);
        EXPECT_TRUE(phone.problemSays("names you by an id this game cannot keep"));
        // The id is checked before the kind is stored and before the backend is asked, so a
        // refused login leaves no trace on either side.
        EXPECT_EQ(phone.setting("LoggedType"), "(absent)");
        EXPECT_TRUE(phone.backend->socialLogins().empty());
        EXPECT_TRUE(phone.usable(kSocialButton));
    }
}

TEST(SocialLogin, SwitchingUserLogsTheSocialNetworkOut) {
    SocialPhone phone;
    phone.social->keepLogin();
    phone.device.start();
    {
        // `forgetSignedInUser()` takes no app, so the scope names the one it acts on. The inner
        // block ends the scope before the world moves on.
        engine::App::Scope scope(phone.device.app);
        forgetSignedInUser();
    }
    phone.world.advance(0.5);
    EXPECT_EQ(phone.social->logOuts, 1);
    EXPECT_FALSE(phone.social->IsLoggedIn());
}

} // namespace
