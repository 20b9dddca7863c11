// The game's way to a ludo-server: which addresses it accepts (TLS anywhere, plain only to this
// computer), the checks that stop it at start with the reason a player reads, and the picture
// loader it gives the game.

#include "client/client_services.h"

#include "platform/image/downloaded_pictures.h"
#include "platform/image_loader.h"
#include "tests/platform/client_requests.h"
#include "tests/platform/picture_server.h"
#include "tests/platform/scripted_server.h"
#include "tests/platform/tls_setup.h"
#include "tests/support/picture_bytes.h"
#include "tests/support/test_certificates.h"

#include "engine/app.h"
#include "engine/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

namespace {

using ::testing::HasSubstr;
using testing_support::TestCertificates;

// The cases pin down how the text is taken apart: the scheme is matched in either letter case, the
// host keeps its spelling, the brackets around an IPv6 host are dropped, and an address without a
// scheme is read as plain.
TEST(ServerAddress, TlsAddressesAnywhereAndPlainOnesToThisComputerAreRead) {
    struct Case {
        std::string text;
        std::string host;
        std::uint16_t port;
        bool secure;
    };
    const Case cases[] = {
        {"https://example.com:7350", "example.com", 7350, true},
        {"HTTPS://Example.com:443", "Example.com", 443, true},
        {"https://203.0.113.5:7350", "203.0.113.5", 7350, true},
        {"https://[2001:db8::1]:7350", "2001:db8::1", 7350, true},
        {"https://127.0.0.1:7350", "127.0.0.1", 7350, true},
        {"http://127.0.0.1:7350", "127.0.0.1", 7350, false},
        {"127.0.0.1:7350", "127.0.0.1", 7350, false},
        {"127.45.6.7:1", "127.45.6.7", 1, false},
        {"localhost:65535", "localhost", 65535, false},
        {"http://LocalHost:7350", "LocalHost", 7350, false},
        {"[::1]:7350", "::1", 7350, false},
        {"http://[::1]:7350", "::1", 7350, false},
        {"[::ffff:127.0.0.1]:7350", "::ffff:127.0.0.1", 7350, false},
    };
    // The text under test is added to every check, because a bare failure inside the loop would
    // not show which case broke.
    for (const Case& given : cases) {
        const auto read = client::parseServerAddress(given.text);
        // The message is built only when the assertion fails, so the std::get of the reason is not
        // reached for an address that was read.
        ASSERT_TRUE(std::holds_alternative<client::ServerAddress>(read))
            << given.text << ": " << std::get<std::string>(read);
        const auto& address = std::get<client::ServerAddress>(read);
        EXPECT_EQ(address.host, given.host) << given.text;
        EXPECT_EQ(address.port, given.port) << given.text;
        EXPECT_EQ(address.secure, given.secure) << given.text;
    }
}

TEST(ServerAddress, PlainAddressesOfOtherComputersAndMalformedOnesAreRefused) {
    struct Case {
        std::string text;
        std::string reason;
    };
    // Cases that append an address also require the reason to repeat it in a form the player can
    // paste, with IPv6 brackets kept.
    const std::string overTls = "reached over TLS only: give https://";
    const Case cases[] = {
        {"http://example.com:7350", overTls + "example.com:7350"},
        {"example.com:7350", overTls + "example.com:7350"},
        {"localhost.example.com:7350", overTls},
        {"192.0.2.7:7350", overTls + "192.0.2.7:7350"},
        {"128.0.0.1:7350", overTls},
        {"http://[2001:db8::1]:7350", overTls + "[2001:db8::1]:7350"},
        {"[::2]:7350", overTls},
        {"[::ffff:192.0.2.7]:7350", overTls},
        {"ftp://example.com:21", "starts with https://"},
        {"https://example.com", "https://HOST:PORT"},
        {"https://:7350", "https://HOST:PORT"},
        {"https://example.com:0", "port must be a number from 1 to 65535"},
        {"https://example.com:7350/", "port must be a number from 1 to 65535"},
        {"https://exa mple.com:7350", "a character a host name cannot have"},
        {"https://user@example.com:7350", "a character a host name cannot have"},
        {"https://" + std::string(254, 'a') + ":7350", "longer than 253 characters"},
        {"https://" + std::string(300, 'a') + ":7350", "at most 300 characters"},
    };
    for (const Case& given : cases) {
        const auto read = client::parseServerAddress(given.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << given.text;
        EXPECT_THAT(std::get<std::string>(read), HasSubstr(given.reason)) << given.text;
    }
}

// Each test gets one App in its own World and opens the remote services on it through start().
class RemoteServicesTest : public ::testing::Test {
  protected:
    // What stopped the game at the start on `address`, or nothing when it started.
    std::optional<std::string> start(const std::string& address,
                                     const std::optional<std::filesystem::path>& ca) {
        // The address must be one that parseServerAddress accepts, since the std::get below throws
        // on a refusal.
        const auto read = client::parseServerAddress(address);
        auto opened =
            client::ClientServices::remote(app, std::get<client::ServerAddress>(read), ca);
        if (const auto* problem = std::get_if<std::string>(&opened))
            return *problem;
        // The opened result ends with this call, yet the picture test goes on to use the app's
        // ImageLoader, so that service has to outlive it.
        return std::nullopt;
    }

    // Makes the TLS context that both ScriptedServer and PictureServer take, so each test chooses
    // the certificate a server presents.
    static std::shared_ptr<transport::TlsContext> serving(const TestCertificates::Pair& pair) {
        return platform_tests::serverTls(pair)->current();
    }

    // Declared before app, whose initialiser adds the App to this World.
    engine::World world;
    engine::App& app = world.addApp({.name = "player", .seed = 1});
};

// Every refusal must name the server as host and port and give the cause in words.
TEST_F(RemoteServicesTest, AServerWhoseCertificateFailsStopsTheGameWithTheReason) {
    TestCertificates& made = platform_tests::testCertificates();
    struct Case {
        const char* what;
        TestCertificates::Pair served;
        // When false, start() gets no authority at all, which leaves the test authority unknown to
        // the game.
        bool trustTestAuthority;
        const char* reason;
    };
    // Each case is meant to fail for one cause only: the expired certificate and the one for
    // another host are tried with the test authority trusted, so a missing authority cannot be
    // what stops them.
    const Case cases[] = {
        {"private authority not given", made.good(), false,
         "is signed by an authority this game does not trust"},
        {"expired", made.expired(), true, "has expired"},
        {"for another host", made.forHost("elsewhere.example"), true,
         "is made out to another server"},
    };
    for (const Case& refused : cases) {
        platform_tests::ScriptedServer server("", serving(refused.served));
        // Kept without the scheme because the message is expected to name the server this way.
        const std::string address = "127.0.0.1:" + std::to_string(server.port());
        const auto stopped =
            start("https://" + address,
                  refused.trustTestAuthority ? std::optional(made.authority()) : std::nullopt);
        // Stops the test before the dereferences below if the game started after all.
        ASSERT_TRUE(stopped.has_value()) << refused.what;
        EXPECT_THAT(*stopped, HasSubstr("The certificate of the server at " + address))
            << refused.what;
        EXPECT_THAT(*stopped, HasSubstr(refused.reason)) << refused.what;
    }
}

TEST_F(RemoteServicesTest, AServerWithAVerifiedCertificateStartsTheGame) {
    TestCertificates& made = platform_tests::testCertificates();
    platform_tests::ScriptedServer server("", serving(made.good()));
    const std::string port = std::to_string(server.port());
    EXPECT_EQ(start("https://localhost:" + port, made.authority()), std::nullopt);
}

// Two servers take part: the game starts against the first, and the picture comes from the second,
// whose certificate is from the same test authority. The authority is handed over only in start(),
// so the fetch works only if the picture loader trusts it too.
TEST_F(RemoteServicesTest, PicturesAreFetchedTrustingTheAuthoritiesGivenForTheServer) {
    TestCertificates& made = platform_tests::testCertificates();
    platform_tests::ScriptedServer server("", serving(made.good()));
    ASSERT_EQ(start("https://localhost:" + std::to_string(server.port()), made.authority()),
              std::nullopt);
    const std::string png = testing_support::pngHeader(20, 20);
    platform_tests::PictureServer pictures({{"/me.png", {200, "image/png", png, "", {}}}},
                                           serving(made.good()));
    // Written by the callback while the world runs, so it must live until runUntil has returned.
    std::optional<std::string> shown;
    {
        engine::App::Scope scope(app);
        app.service<ImageLoader>().LoadImage(
            pictures.url("/me.png"), [&shown](const std::string& picture) { shown = picture; },
            [](const std::string& reason) { ADD_FAILURE() << reason; });
    }
    // The picture arrives only as the world runs. After a failed load shown stays empty, so this
    // assertion also guards the dereference below.
    ASSERT_TRUE(platform_tests::runUntil(world, [&] { return shown.has_value(); }));
    // The callback receives a text that stands for the picture; the bytes are looked up with it
    // and must equal what was served.
    const auto* kept = app.single<images::DownloadedPictures>().find(*shown);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->bytes, png);
}

TEST_F(RemoteServicesTest, APlainServerGivenAsHttpsIsNamedAsNotServingTls) {
    // Without a TLS context the server answers in plain, so no certificate is ever presented and
    // no authority needs to be given.
    platform_tests::ScriptedServer plain("");
    const auto stopped = start("https://127.0.0.1:" + std::to_string(plain.port()), std::nullopt);
    ASSERT_TRUE(stopped.has_value());
    EXPECT_THAT(*stopped, HasSubstr("Check that the server serves TLS (https://)"));
}

} // namespace
