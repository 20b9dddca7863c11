// The social network in the menu, on a scripted SDK: the invitable friends after the backend
// friends, invitations and their reward, the link button, and the results window's shares.
#include "tests/ui/menu_fixture.h"

#include "core/player_data.h"
#include "core/static_strings.h"
#include "platform/clipboard.h"
#include "scenes/scene_parts.h"
#include "ui/result_share.h"

#include "tests/support/fake_social_network.h"
#include "tests/support/picture_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using menu_testing::MenuClient;
using menu_testing::MenuTest;
using testing_support::FakeSocialNetwork;

const std::string kA = "AAAA000000000001";
const std::string kB = "BBBB000000000002";
// Ends in a slash so that a row name can be appended directly, as in FriendsMenu/List/Friend0.
const std::string kList = "FriendsMenu/List/";

class SocialMenuTest : public MenuTest {
  protected:
    // `kA` in the menu with his social login, signed in as `kind`.
    MenuClient& signIn(const std::string& kind) {
        // Both players are added in one call so that kA's backend also holds the record of kB, who
        // becomes his friend below.
        addClients({kA, kB});
        MenuClient& a = client(0);
        // The test keeps a shared handle to the same fake that the app uses, to script its answers
        // and to read what was asked of it. By now addClients has already loaded the menu once
        // without this network, so the menu has to be entered again.
        a.app.provide<SocialNetwork>(social = std::make_shared<FakeSocialNetwork>(a.app));
        social->Init([] {}, [](bool) {});
        social->keepLogin();
        a.backend->setFriendsList({{kB, kB}});
        enterMenuAs(a, kind);
        return a;
    }
    // The menu entered again after a sign-in of `kind`.
    void enterMenuAs(MenuClient& a, const std::string& kind) {
        a.inScope([&] {
            // The kind is stored before the scene loads, because the menu built by that load is
            // the one that must see it.
            a.app.settings().SetString(StaticStrings::LoggedTypeKey, kind);
            a.app.LoadScene("MenuScene");
        });
        world.advance(0.2);
    }
    void openFriends(MenuClient& a) {
        ASSERT_TRUE(a.click("MenuCanvas/FriendsButton"));
        // Gives the friend queries and picture downloads time to be answered before the rows are
        // checked.
        world.advance(1.0);
    }
    // Invitable friends are numbered apart from backend friends: SocialFriend0 can stand in the
    // list beside Friend0.
    static std::string socialRow(int row) { return kList + "SocialFriend" + std::to_string(row); }
    // Reads the balance held by the running game. What reached the backend is checked separately,
    // through userDataOf.
    int coins(MenuClient& a) { return a.game().myPlayerData->GetCoins(); }

    std::shared_ptr<FakeSocialNetwork> social;
};

TEST_F(SocialMenuTest, ASocialPlayersListEndsWithHisInvitableFriendsAndTheirPictures) {
    MenuClient& a = signIn("Facebook");
    const std::string png = testing_support::pngHeader(100, 100);
    // Only the first friend's picture is served. The download for 2002 therefore fails, which is
    // the case checked with avatar_0 below.
    a.pictures->serve("https://social.test/p/2001.png", png);
    social->invitableFriends = {{"2001", "Bea", "https://social.test/p/2001.png"},
                                {"2002", "Maximilian Rexford", "https://social.test/p/2002.png"}};
    openFriends(a);

    EXPECT_EQ(social->queriesWith("/me/invitable_friends?limit=5000&fields=id,name,picture.width("
                                  "100).height(100)"),
              1);
    // Counts the two invitable friends; the backend friend is not part of this number.
    EXPECT_TRUE(a.app.log().contains("Friends Count: 2"));
    EXPECT_TRUE(a.shown(kList + "Friend0")) << "the backend friend first";
    ASSERT_TRUE(a.shown(socialRow(0)));
    ASSERT_TRUE(a.shown(socialRow(1)));
    EXPECT_EQ(a.text(socialRow(0) + "/FriendName"), "Bea");
    // The 18 characters of the full name are cut to the first 12, "Maximilian R", and three dots
    // are added. "Bea" is short enough to stay whole.
    EXPECT_EQ(a.text(socialRow(1) + "/FriendName"), "Maximilian R...");
    EXPECT_TRUE(images::DownloadedPictures::isDownloaded(
        a.element(socialRow(0) + "/Avatar/FriendAvatar").picture()));
    EXPECT_EQ(a.element(socialRow(1) + "/Avatar/FriendAvatar").picture(), "avatar_0")
        << "a failed download keeps the template";
    // Without a private room a challenge cannot be made; an invitation can.
    EXPECT_FALSE(a.usable(kList + "Friend0/InviteFriendButton"));
    EXPECT_TRUE(a.usable(socialRow(0) + "/InviteFriendButton"));
    // Typed in lower case, the filter still matches "Maximilian", so case is ignored. The row of
    // Bea is hidden, as her name does not contain the text.
    a.type("FriendsMenu/FilterInput", "max");
    EXPECT_FALSE(a.shown(socialRow(0)));
    EXPECT_TRUE(a.shown(socialRow(1)));
}

TEST_F(SocialMenuTest, OnlyASocialPlayerIsShownInvitableFriendsAndAFailedQueryListsNone) {
    struct Case {
        const char* kind;
        bool failing;
        // The number of queries since the test began, not per case, because one fake serves all
        // cases. Guest and EmailAccount leave it at 0 and Facebook raises it to 1.
        int queries;
        const char* logged;
    };
    const Case cases[] = {
        {"Guest", false, 0, nullptr},
        {"EmailAccount", false, 0, nullptr},
        {"Facebook", true, 1, "Something went wrong. (#100) Unknown path  "},
    };
    MenuClient& a = signIn("Guest");
    social->invitableFriends = {{"2001", "Bea", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        enterMenuAs(a, c.kind);
        if (c.failing)
            social->failGraph("invitable_friends", "(#100) Unknown path");
        openFriends(a);
        EXPECT_EQ(social->queriesWith("invitable_friends"), c.queries);
        EXPECT_TRUE(a.shown(kList + "Friend0"));
        // Looks for the row itself rather than asking whether it is shown: the row must not have
        // been created, not merely be hidden.
        EXPECT_EQ(a.find(socialRow(0)), nullptr);
        if (c.logged) {
            EXPECT_TRUE(a.app.log().contains(c.logged));
        }
    }
}

// The same friend is invited four times in one open list, so the balance runs 10000, 10250, 10500,
// 10500, 10500. Paying again for the same friend is expected, and so is a button that still works
// after a cancelled or failed try.
TEST_F(SocialMenuTest, EveryInvitationSentPaysAndACancelledOrFailedOnePaysNothing) {
    MenuClient& a = signIn("Facebook");
    social->invitableFriends = {{"2001", "Bea", ""}};
    openFriends(a);
    struct Case {
        AppRequestResult answer;
        int paid;
        const char* told; // none: nothing shown
    };
    const Case cases[] = {
        {{false, "", R"({"request":"1","to":["2001"]})"}, 250, "Invitation sent: + 250 coins."},
        {{false, "", R"({"request":"2","to":["2001"]})"}, 250, "Invitation sent: + 250 coins."},
        {{true, "", ""}, 0, nullptr},
        {{false, "The friend is not yours", ""},
         0,
         "The invitation was not sent: The friend is not yours. Try again in a moment."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told ? c.told : "cancelled");
        social->appRequestAnswer = c.answer;
        const int before = coins(a);
        // Must be a copy, as the notice may change under a reference. For the cancelled case it
        // holds the previous "Invitation sent" text, which has to stay as it was.
        const std::string shownBefore = a.text("Notice/Text");
        ASSERT_TRUE(a.click(socialRow(0) + "/InviteFriendButton"));
        world.advance(0.5);
        EXPECT_EQ(coins(a), before + c.paid);
        // The label in the menu has to follow the balance at once, without the scene being loaded
        // again.
        EXPECT_EQ(a.text("MenuCanvas/CoinsText"), std::to_string(before + c.paid));
        EXPECT_EQ(a.text("Notice/Text"), c.told ? std::string(c.told) : shownBefore);
        EXPECT_TRUE(a.app.log().contains(std::string("RESULT: Cancelled - ") +
                                         (c.answer.cancelled ? "true" : "false")));
        EXPECT_TRUE(a.app.log().contains("REQUEST RESULT: " + c.answer.RawResult));
    }
    // Cancelled and failed invitations count here too, because the request went out before its
    // answer was known.
    ASSERT_EQ(social->appRequests.size(), 4u);
    EXPECT_EQ(social->appRequests[0].message, "Come play this great game!");
    EXPECT_EQ(social->appRequests[0].to, std::vector<std::string>{"2001"});
    const auto written = a.backend->userDataOf(kA).at("Coins").value;
    // The value is stored as text: 10000 plus two rewards of 250 gives "10500".
    EXPECT_EQ(written, std::to_string(kCoins + 500)) << "both rewards reached the backend";
}

TEST_F(SocialMenuTest, TheLinkButtonOffersItsRewardToAnyoneNotSignedInWithTheSocialNetwork) {
    MenuClient& a = signIn("Guest");
    for (const char* kind : {"Guest", "EmailAccount", "Facebook"}) {
        SCOPED_TRACE(kind);
        enterMenuAs(a, kind);
        const bool offered = std::string(kind) != "Facebook";
        // A social player's button may be hidden or merely disabled, as usable is false for both.
        // Its reward text is expected in either case.
        EXPECT_EQ(a.usable("MenuCanvas/FacebookLinkButton"), offered);
        EXPECT_EQ(a.text("MenuCanvas/FacebookLinkButton/FacebookLinkReward"), "+ 15000");
        // Each pass loads the menu anew, so the game must point to the button of the current scene
        // and not to one from an earlier load.
        EXPECT_EQ(a.game().FacebookLinkButton.get(), a.find("MenuCanvas/FacebookLinkButton"));
    }
}

// On the link path the menu stays, and what it says comes in its notice.
TEST_F(SocialMenuTest, TheLinkButtonLinksWithForcingAndNothingWhenThePictureCannotBeHad) {
    MenuClient& a = signIn("Guest");
    // Undoes the login that signIn kept, so pressing the button has to go through a log-in first.
    social->dropLogin();
    social->failGraph("picture", "(#200) The picture is not available");
    ASSERT_TRUE(a.click("MenuCanvas/FacebookLinkButton"));
    world.advance(1.0);
    EXPECT_TRUE(a.backend->socialLinks().empty());
    EXPECT_EQ(coins(a), kCoins);
    // The button stays usable although the stored kind is now Facebook, so the player can try
    // again. Entering the menu afresh with that kind would make it unusable, as the test above
    // shows.
    EXPECT_TRUE(a.usable("MenuCanvas/FacebookLinkButton"));
    EXPECT_NE(a.text("Notice/Text").find("Could not read your profile from the social network"),
              std::string::npos)
        << a.text("Notice/Text");
    EXPECT_EQ(a.app.settings().GetString(StaticStrings::LoggedTypeKey), "Facebook")
        << "stored with the social log-in";
    EXPECT_EQ(a.app.activeScene(), "MenuScene");

    // Lifts the scripted picture failure, so the second press can run through to the link.
    social->answerGraphAsUsual();
    ASSERT_TRUE(a.click("MenuCanvas/FacebookLinkButton"));
    // A short step, to look at the button soon after the press; the longer one below lets the link
    // and its reward finish.
    world.advance(0.25);
    EXPECT_FALSE(a.usable("MenuCanvas/FacebookLinkButton"))
        << "a second press would start a quick match";
    world.advance(1.0);
    ASSERT_EQ(a.backend->socialLinks().size(), 1u);
    EXPECT_EQ(a.backend->socialLinks()[0].accessToken, "fake-access-token-1001");
    EXPECT_TRUE(a.backend->socialLinks()[0].forceLink);
    EXPECT_EQ(coins(a), kCoins + 15000);
    EXPECT_FALSE(a.shown("MenuCanvas/FacebookLinkButton"));
    // One log-in per press: the second press logs in again even though the first log-in had
    // succeeded.
    EXPECT_EQ(social->logIns.size(), 2u);
}

// The results window's buttons on a window of their own: what they share, pay and say.
class ResultShareTest : public SocialMenuTest {
  protected:
    ResultShare& window(MenuClient& a) {
        ResultShare* made = nullptr;
        a.inScope([&] {
            engine::Element& holder = a.app.sceneRoot().createChild("Results");
            // The holder stays inactive until the button and the notice are set, so ResultShare
            // does not become active with those fields still empty.
            holder.SetActive(false);
            made = &holder.add<ResultShare>();
            // The lambdas copy the pointer, so it has to be assigned before they are created.
            // Button and component sit under the same holder.
            made->facebookShareButton = scene_parts::button(
                holder, "FacebookShareButton", {}, "SHARE", [made] { made->FacebookShare(); });
            scene_parts::button(holder, "ShareScreenShotButton", {}, "SCREENSHOT",
                                [made] { made->ShareScreenShot(); });
            made->notice = scene_parts::notice(holder, {});
            holder.SetActive(true);
        });
        return *made;
    }
};

// The balance runs 10000, 10050, 10100, 10100, 10100. A missing post id changes just the log line,
// not the payment; a cancelled or failed share pays nothing.
TEST_F(ResultShareTest, ASharePaysFiftyWhenItIsMadeWithOrWithoutAPostId) {
    MenuClient& a = signIn("Facebook");
    window(a);
    struct Case {
        ShareResult answer;
        int paid;
        const char* logged;
    };
    const Case cases[] = {
        {{false, "", "1001_7"}, 50, "ShareLink post: 1001_7"},
        {{false, "", ""}, 50, "ShareLink success!"},
        {{true, "", ""}, 0, "ShareLink Error: cancelled"},
        {{false, "(#506) Duplicate status message", ""},
         0,
         "ShareLink Error: (#506) Duplicate status message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        social->shareAnswer = c.answer;
        const int before = coins(a);
        ASSERT_TRUE(a.click("Results/FacebookShareButton"));
        // The press itself is accepted, but no second share is sent while the first one waits for
        // its answer. Eight presses therefore make four shares, and a successful pair pays 50
        // once.
        ASSERT_TRUE(a.click("Results/FacebookShareButton")) << "a second press while out";
        world.advance(0.5);
        EXPECT_EQ(coins(a), before + c.paid);
        EXPECT_TRUE(a.app.log().contains(c.logged));
    }
    ASSERT_EQ(social->shares.size(), 4u) << "one share per press answered";
    EXPECT_EQ(social->shares[0].link, "https://play.google.com/store/apps/details?id=" +
                                          std::string(StaticStrings::AndroidPackageName));
    EXPECT_EQ(social->shares[0].title, "I'm playing Ludo Zorvi!. Available on Android and iOS.");
    EXPECT_EQ(social->shares[0].description, "");
    // The notice is read after the loop, so it shows the outcome of the last case, with the
    // network's error placed inside the sentence.
    EXPECT_EQ(a.text("Results/Notice/Text"),
              "The result was not shared: (#506) Duplicate status message. Try again in a "
              "moment.");
}

TEST_F(ResultShareTest, OnlyASocialPlayerSharesOnTheSocialNetwork) {
    MenuClient& a = signIn("Guest");
    ResultShare& share = window(a);
    EXPECT_FALSE(a.shown("Results/FacebookShareButton"));
    // Calls the method directly, since the hidden button cannot be used. This shows that
    // FacebookShare checks the kind of player itself and does not rely on the button being hidden.
    a.inScope([&] { share.FacebookShare(); });
    world.advance(0.5);
    EXPECT_TRUE(social->shares.empty());
    EXPECT_EQ(coins(a), kCoins);
}

TEST_F(ResultShareTest, AScreenshotIsSavedAndItsTextWithTheLinkPutOnTheClipboard) {
    MenuClient& a = signIn("Guest");
    testing_support::TempDir data;
    const char* before = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv. The optional keeps an
    // unset variable apart from an empty one, so the end of the test can restore either.
    const std::optional<std::string> kept =
        before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    engine::Device::Handlers handlers;
    handlers.captureScreen = [](const std::string& file) -> std::optional<std::string> {
        // The temporary stream closes at the end of this statement, so the file is complete when
        // the handler returns.
        std::ofstream(file) << "picture";
        return std::nullopt;
    };
    a.app.device().setHandlers(handlers);
    window(a);

    // Without a clipboard the picture is saved and the player told the text was not copied.
    ASSERT_TRUE(a.click("Results/ShareScreenShotButton"));
    // The failed copy does not undo the picture: the count of two screenshots below includes this
    // first press.
    EXPECT_NE(a.text("Results/Notice/Text")
                  .find("The share text was not copied: this device has "
                        "no clipboard the game can use."),
              std::string::npos)
        << a.text("Results/Notice/Text");

    auto clipboard = std::make_shared<MemoryClipboard>();
    // Provided after the window was built, so the second press works only because ResultShare
    // looks for the clipboard when it is pressed. Nothing advances the world here; the whole
    // action finishes within the click.
    a.app.provide<Clipboard>(clipboard);
    ASSERT_TRUE(a.click("Results/ShareScreenShotButton"));
    ASSERT_EQ(a.app.device().screenshots().size(), 2u);
    const std::string folder = (data.path() / "ludo-zorvi" / "screenshots").string();
    // A search from position 0 that returns 0 means the path starts with the folder. Index 1 is
    // the picture from the second press.
    EXPECT_EQ(a.app.device().screenshots()[1].rfind(folder, 0), 0u);
    EXPECT_EQ(clipboard->text(), "I finished game in Ludo Zorvi. It's my score :-) Join me and "
                                 "download Ludo Zorvi: https://play.google.com/store/apps/"
                                 "details?id=" +
                                     std::string(StaticStrings::AndroidPackageName));
    EXPECT_NE(a.text("Results/Notice/Text").find("in " + folder + ". The share text"),
              std::string::npos)
        << a.text("Results/Notice/Text");
    // The environment belongs to the whole process, so the variable is put back as it was for
    // tests that run afterwards.
    a.app.device().setHandlers({});
    if (kept)
        ::setenv("XDG_DATA_HOME", kept->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

} // namespace
