// Pictures by address as the game asks for them: the own social-network picture, a failure
// that keeps what showed before, and an owner gone before the answer.
#include "account/picture_download.h"

#include "core/game_manager.h"

#include "tests/support/fake_image_loader.h"
#include "tests/support/picture_bytes.h"

#include "engine/app.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

// One app whose image loader is a fake, with answers arriving only as the world advances. The
// order of the members matters: the app comes from the world and the loader from the app. The
// constructor body runs after all of them, so it provides a finished loader.
class PictureDownloadTest : public ::testing::Test {
  protected:
    PictureDownloadTest() { app.provide<ImageLoader>(loader); }

    engine::World world;
    engine::App& app = world.addApp({.name = "pictures", .seed = 1});
    std::shared_ptr<testing_support::FakeImageLoader> loader =
        std::make_shared<testing_support::FakeImageLoader>(app);
    engine::Lifetime owner;

    // The instance is looked up within the app's scope, but the reference returned is used after
    // that scope has ended.
    GameManager& game() {
        engine::App::Scope scope(app);
        return GameManager::Instance();
    }
};

TEST_F(PictureDownloadTest, TheOwnPictureBecomesTheAvatarAndTheSocialPicture) {
    loader->serve("https://pictures.test/me.png", testing_support::pngHeader(200, 200));
    {
        engine::App::Scope scope(app);
        GameManager::Instance().avatarMy = "avatar_3";
        loadImageMy("https://pictures.test/me.png", owner);
    }
    // Asking alone changes nothing; the old avatar holds until the advance below delivers the
    // answer.
    EXPECT_EQ(game().avatarMy, "avatar_3") << "until the picture is in";
    world.advance(1.0);
    EXPECT_TRUE(images::DownloadedPictures::isDownloaded(game().avatarMy)) << game().avatarMy;
    EXPECT_EQ(game().facebookAvatar, game().avatarMy);

    // One that cannot be had changes neither.
    const Picture shown = game().avatarMy;
    {
        // Nothing was served at this address, so the download fails.
        engine::App::Scope scope(app);
        loadImageMy("https://pictures.test/other.png", owner);
    }
    world.advance(1.0);
    EXPECT_EQ(game().avatarMy, shown);
    EXPECT_EQ(game().facebookAvatar, shown);
}

TEST_F(PictureDownloadTest, AFailureKeepsWhatShowedAndSaysSoOnOneLine) {
    loader->serve("https://pictures.test/page.png", "<html>not a picture</html>");
    // The cases are bytes that are no picture, an address never served, whose line break must
    // vanish from the log, and one too long to print whole. The last has 22 characters before its
    // 300 letters; the log keeps 178 of these, 200 characters in all, then an ellipsis.
    const struct {
        std::string url;
        std::string logged;
    } cases[] = {
        {"https://pictures.test/page.png",
         "The picture at https://pictures.test/page.png is not shown (the file is neither a PNG "
         "nor a JPEG picture); the usual picture stays in its place."},
        {"https://pictures.test/gone\n.png", "The picture at https://pictures.test/gone.png is not "
                                             "shown (the server answered 404)"},
        {"https://pictures.test/" + std::string(300, 'a'),
         "/" + std::string(178, 'a') + "… is not shown"},
    };
    for (const auto& row : cases) {
        int instead = 0;
        {
            engine::App::Scope scope(app);
            downloadPicture(
                row.url, owner, [](const Picture& picture) { ADD_FAILURE() << picture; },
                [&instead] { ++instead; });
        }
        world.advance(1.0);
        // Exactly one call: the fallback must run, and must not run twice.
        EXPECT_EQ(instead, 1) << row.url;
        EXPECT_TRUE(app.log().contains(row.logged)) << row.url;
        // Cleared so that the next row cannot pass on a line logged by this one.
        app.log().clear();
    }
}

TEST_F(PictureDownloadTest, NothingRunsOnceItsOwnerIsGoneOrWithoutALoader) {
    loader->serve("https://pictures.test/me.png", testing_support::pngHeader(10, 10));
    bool ran = false;
    {
        // Destroyed at the end of this block, before the world advances, so both requests lose
        // their owner while still waiting. Neither the success nor the failure callback may run
        // then.
        auto shortLived = std::make_unique<engine::Lifetime>();
        engine::App::Scope scope(app);
        downloadPicture("https://pictures.test/me.png", *shortLived,
                        [&ran](const Picture&) { ran = true; });
        downloadPicture(
            "https://pictures.test/none.png", *shortLived, [&ran](const Picture&) { ran = true; },
            [&ran] { ran = true; });
    }
    world.advance(1.0);
    EXPECT_FALSE(ran);

    // This app is given no loader. The owner is still alive here, so the fallback has to run, and
    // the log has to give the reason.
    engine::App& bare = world.addApp({.name = "no loader", .seed = 2});
    int instead = 0;
    {
        engine::App::Scope scope(bare);
        downloadPicture(
            "https://pictures.test/me.png", owner, [](const Picture&) {},
            [&instead] { ++instead; });
    }
    EXPECT_EQ(instead, 1);
    EXPECT_TRUE(bare.log().contains("(this game has no picture loader)"));
}

} // namespace
