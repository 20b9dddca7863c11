// The picture loader over loopback HTTP and HTTPS: what it shows, and every limit on what the
// other end sends refused with a reason and no picture kept.
#include "platform/image/downloaded_pictures.h"
#include "platform/image/http_image_loader.h"
#include "tests/platform/client_requests.h"
#include "tests/platform/picture_server.h"
#include "tests/platform/tls_setup.h"
#include "tests/support/picture_bytes.h"

#include "engine/world.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <optional>
#include <string>

namespace {

using platform_tests::PictureServer;
using Route = PictureServer::Route;
using testing_support::jpegHeader;
using testing_support::pngHeader;

struct Loaded {
    std::optional<std::string> picture;
    std::optional<std::string> reason;
    int answers = 0;
};

Route served(std::string body, std::string type = "image/png",
             std::chrono::milliseconds delay = {}) {
    return {200, std::move(type), std::move(body), "", delay};
}

Route redirect(std::string location, unsigned status = 302) {
    return {status, "text/plain", "", std::move(location), {}};
}

// A port nothing listens on: taken from the system, then given back.
std::uint16_t closedPort() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address_v4("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

class ImageLoaderTest : public ::testing::Test {
  protected:
    Loaded load(const std::string& url) {
        Loaded loaded;
        {
            engine::App::Scope scope(app);
            loader->LoadImage(
                url,
                [&loaded](const std::string& picture) {
                    loaded.picture = picture;
                    ++loaded.answers;
                },
                [&loaded](const std::string& reason) {
                    loaded.reason = reason;
                    ++loaded.answers;
                });
        }
        EXPECT_EQ(loaded.answers, 0) << "answered inside the call";
        EXPECT_TRUE(platform_tests::runUntil(world, [&] { return loaded.answers > 0; }));
        for (int i = 0; i < 3; ++i)
            world.step();
        EXPECT_EQ(loaded.answers, 1);
        return loaded;
    }

    const images::DownloadedPictures::Entry* kept(const std::string& picture) {
        return app.single<images::DownloadedPictures>().find(picture);
    }

    engine::World world;
    engine::App& app = world.addApp({});
    HttpImageLoader::Limits limits = [] {
        HttpImageLoader::Limits shortened;
        shortened.total = std::chrono::milliseconds(400);
        return shortened;
    }();
    std::unique_ptr<HttpImageLoader> loader =
        std::make_unique<HttpImageLoader>(app, platform_tests::trustingTestAuthority(), limits);
};

TEST_F(ImageLoaderTest, APngAndAJpegAreKeptWithTheirSizes) {
    const std::string png = pngHeader(200, 100, 3000);
    const std::string jpeg = jpegHeader(64, 48);
    PictureServer server(
        {{"/me.png", served(png)}, {"/me.jpg", served(jpeg, "image/jpeg; charset=binary")}});
    const Loaded first = load(server.url("/me.png"));
    ASSERT_TRUE(first.picture) << first.reason.value_or("");
    const auto* entry = kept(*first.picture);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->bytes, png);
    EXPECT_EQ(entry->header.width, 200);
    EXPECT_EQ(entry->header.height, 100);
    const Loaded second = load(server.url("/me.jpg"));
    ASSERT_TRUE(second.picture) << second.reason.value_or("");
    EXPECT_NE(*second.picture, *first.picture) << "each address is a picture of its own";
    EXPECT_EQ(kept(*second.picture)->header.kind, images::ImageKind::Jpeg);
    EXPECT_EQ(load(server.url("/me.png")).picture, first.picture)
        << "an address already downloaded is not fetched again";
}

TEST_F(ImageLoaderTest, RedirectsAreFollowedUpToTheLimit) {
    const std::string png = pngHeader(10, 10);
    PictureServer server({{"/a", redirect("/pictures/b")},
                          {"/pictures/b", redirect("c.png", 301)},
                          {"/pictures/c.png", served(png)},
                          {"/loop", redirect("/loop", 307)}});
    const Loaded followed = load(server.url("/a"));
    ASSERT_TRUE(followed.picture) << followed.reason.value_or("");
    EXPECT_EQ(kept(*followed.picture)->bytes, png);
    const Loaded looped = load(server.url("/loop"));
    EXPECT_FALSE(looped.picture);
    EXPECT_NE(looped.reason.value_or("").find("more than 3 redirects"), std::string::npos)
        << looped.reason.value_or("");
}

TEST_F(ImageLoaderTest, WhatCannotBeShownIsRefusedWithAReason) {
    const std::string png = pngHeader(10, 10);
    PictureServer server({
        {"/large", served(pngHeader(10, 10, (1u << 20) + 1))},
        {"/page", served("<html></html>", "text/html")},
        {"/text-as-png", served("not a picture at all")},
        {"/huge-pixels", served(pngHeader(100000, 10))},
        {"/slow", served(png, "image/png", std::chrono::milliseconds(3000))},
        {"/to-ftp", redirect("ftp://127.0.0.1/me.png")},
    });
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(closedPort()) + "/me.png";
    const struct {
        std::string url;
        std::string reason;
    } cases[] = {
        {server.url("/large"), "larger than 1024 KiB"},
        {server.url("/page"), "not a PNG or JPEG picture (content type \"text/html\")"},
        {server.url("/text-as-png"), "neither a PNG nor a JPEG"},
        {server.url("/huge-pixels"), "more than the 4096 a side"},
        {server.url("/slow"), "no picture within 400 ms"},
        {server.url("/missing"), "the server answered 404"},
        {server.url("/to-ftp"), "http and https only, not ftp"},
        {unreachable, "cannot connect to 127.0.0.1:"},
        {"ftp://127.0.0.1/me.png", "http and https only, not ftp"},
        {"http://user:secret@127.0.0.1/me.png", "user credentials"},
        {"http://127.0.0.1:99999/me.png", "port"},
        {"me.png", "not absolute"},
    };
    for (const auto& row : cases) {
        const Loaded loaded = load(row.url);
        EXPECT_FALSE(loaded.picture) << row.url;
        EXPECT_NE(loaded.reason.value_or("").find(row.reason), std::string::npos)
            << row.url << ": " << loaded.reason.value_or("(none)");
    }
}

TEST_F(ImageLoaderTest, HttpsIsCheckedWithTheGamesAuthorities) {
    const std::string png = pngHeader(10, 10);
    auto& certificates = platform_tests::testCertificates();
    PictureServer trusted({{"/me.png", served(png)}, {"/other.png", served(png)}},
                          platform_tests::serverTls(certificates.good())->current());
    const Loaded shown = load(trusted.url("/me.png"));
    ASSERT_TRUE(shown.picture) << shown.reason.value_or("");
    EXPECT_EQ(kept(*shown.picture)->bytes, png);

    PictureServer stranger(
        {{"/me.png", served(png)}},
        platform_tests::serverTls(certificates.fromUnknownAuthority())->current());
    const Loaded refused = load(stranger.url("/me.png"));
    EXPECT_FALSE(refused.picture);
    EXPECT_NE(refused.reason.value_or("").find("127.0.0.1"), std::string::npos)
        << refused.reason.value_or("");

    loader = std::make_unique<HttpImageLoader>(app, nullptr, limits);
    const Loaded untrusted = load(trusted.url("/other.png"));
    EXPECT_NE(untrusted.reason.value_or("").find("https is not available"), std::string::npos)
        << untrusted.reason.value_or("");
}

TEST_F(ImageLoaderTest, ManyAtOnceAreAllAnsweredInTheirOwnFrames) {
    PictureServer server(
        {{"/me.png", served(pngHeader(10, 10), "image/png", std::chrono::milliseconds(20))}});
    int shown = 0;
    {
        engine::App::Scope scope(app);
        for (int i = 0; i < 3 * static_cast<int>(HttpImageLoader::kAtOnce); ++i)
            loader->LoadImage(
                server.url("/me.png"), [&shown](const std::string&) { ++shown; },
                [](const std::string& reason) { ADD_FAILURE() << reason; });
    }
    EXPECT_TRUE(platform_tests::runUntil(
        world, [&] { return shown == 3 * static_cast<int>(HttpImageLoader::kAtOnce); }));
}

TEST_F(ImageLoaderTest, NothingArrivesAfterTheLoaderIsGone) {
    PictureServer server(
        {{"/me.png", served(pngHeader(10, 10), "image/png", std::chrono::milliseconds(50))}});
    bool answered = false;
    {
        engine::App::Scope scope(app);
        loader->LoadImage(
            server.url("/me.png"), [&answered](const std::string&) { answered = true; },
            [&answered](const std::string&) { answered = true; });
    }
    loader.reset();
    platform_tests::runUntil(
        world, [] { return false; }, 0.3);
    EXPECT_FALSE(answered);
}

} // namespace
