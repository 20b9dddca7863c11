/*
 * Tests the social network provider that runs inside the game, first alone and then through the
 * game's backend. The first tests start it on a temporary folder and compare its address with the
 * port file kept under "social", including when the port is taken or the folder cannot be made.
 * The last opens the full services, writes tokens into the provider's store through a second
 * handle on the same folder, and signs in with them, so the backend's answer depends on what the
 * provider reads from that store.
 */
#include "embedded/embedded_services.h"
#include "embedded/embedded_social.h"

#include "core/build_settings.h"
#include "core/static_strings.h"
#include "social_network/oauth_checks.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <variant>

namespace {

using Service = std::unique_ptr<social_network::ProviderService>;

// A start that fails is recorded as a test failure and returns null, so callers assert before
// using the service.
Service startOn(const std::filesystem::path& dir) {
    auto started = embedded_social::start(dir, "ludo-zorvi");
    if (const auto* problem = std::get_if<std::string>(&started)) {
        ADD_FAILURE() << *problem;
        return nullptr;
    }
    return std::move(std::get<Service>(started));
}

// Gives an empty string when the file is missing or unreadable, which then fails the comparison
// with a real port number.
std::string rememberedPort(const std::filesystem::path& dir) {
    std::string text;
    std::ifstream(dir / "social" / "port") >> text;
    return text;
}

// Players' records keep picture addresses that name the port, so a restart must serve the
// same one; only a port that another program holds moves it.
TEST(EmbeddedSocialNetwork, ServesOnLoopbackAtTheRememberedPortUnlessItIsTaken) {
    testing_support::TempDir dir;
    Service first = startOn(dir.path());
    ASSERT_TRUE(first);
    const std::uint16_t port = first->endpoint().port();
    EXPECT_TRUE(first->endpoint().address().is_loopback());
    EXPECT_EQ(first->publicUrl(), "http://127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(rememberedPort(dir.path()), std::to_string(port));

    // Same folder, port still held: the second provider has to pick another port and overwrite the
    // remembered one.
    Service second = startOn(dir.path()); // the first still holds the port
    ASSERT_TRUE(second);
    EXPECT_NE(second->endpoint().port(), port);
    EXPECT_EQ(rememberedPort(dir.path()), std::to_string(second->endpoint().port()));
    // Copied now because the provider is gone after the reset.
    const std::uint16_t moved = second->endpoint().port();

    // Both ports are released before the third start. The first one is free again too, so landing
    // on the moved port shows that the file decides, not chance or the original choice.
    second.reset();
    first.reset();
    Service again = startOn(dir.path());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->endpoint().port(), moved);
}

TEST(EmbeddedSocialNetwork, AFolderThatCannotBeMadeIsReported) {
    testing_support::TempDir dir;
    // The path passed as the folder is a regular file, so "social" cannot be created inside it,
    // and the message has to name it.
    std::ofstream(dir.path() / "file") << "x";
    auto started = embedded_social::start(dir.path() / "file", "ludo-zorvi");
    const auto* problem = std::get_if<std::string>(&started);
    ASSERT_NE(problem, nullptr);
    EXPECT_NE(problem->find("social"), std::string::npos) << *problem;
}

// The backend inside the game takes the provider's word on a token, as over introspection: live,
// issued to this game, granting public_profile.
TEST(EmbeddedSocialNetwork, TheBackendSignsInWithTokensTheProviderInTheGameIssued) {
    testing_support::TempDir dir;
    auto opened = EmbeddedServices::open(dir.path());
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<EmbeddedServices>>(opened));
    // Only a reference; the variant above keeps ownership and must stay alive for the whole test.
    EmbeddedServices& services = *std::get<std::unique_ptr<EmbeddedServices>>(opened);
    ASSERT_NE(services.socialNetwork(), nullptr) << services.socialNetworkProblem();

    // The provider's own store, opened beside it, stands in for a person's consent.
    auto store = std::get<std::unique_ptr<social_network::ProviderStore>>(
        social_network::ProviderStore::open(dir.path() / "social"));
    const std::int64_t ada = *store->addPerson("Ada", "ada@example.org", "hash", "png", 0);
    // 2^50 milliseconds is roughly 35,700 years, so these tokens do not expire during the test.
    const std::int64_t far = std::int64_t{1} << 50;
    // The store receives only the digest, while the plain value goes back to the caller to be
    // presented at sign-in, as a client would do.
    const auto token = [&](const std::string& client, const std::string& scopes,
                           std::int64_t expiresMs) {
        const std::string value = social_network::oauth::newSecretValue();
        store->addToken(social_network::oauth::secretDigest(value),
                        {ada, client, scopes, expiresMs, {}, {}});
        return value;
    };
    const std::string clientId(build_settings::socialClientId);
    const std::string titleId(StaticStrings::PlayFabTitleID);
    backend::Backend& players = services.backend();

    const auto first =
        players.loginWithSocialToken(titleId, token(clientId, "public_profile email", far), true);
    ASSERT_TRUE(std::holds_alternative<backend::Login>(first));
    EXPECT_TRUE(std::get<backend::Login>(first).newlyCreated);
    // A different token for the same person must lead to the same player: the account belongs to
    // the person, not to the token. Creation is allowed here too, so newlyCreated being false
    // shows the account was found.
    const auto again =
        players.loginWithSocialToken(titleId, token(clientId, "public_profile", far), true);
    ASSERT_TRUE(std::holds_alternative<backend::Login>(again));
    EXPECT_EQ(std::get<backend::Login>(again).playerId, std::get<backend::Login>(first).playerId);
    EXPECT_FALSE(std::get<backend::Login>(again).newlyCreated);

    struct Refused {
        const char* why;
        std::string token;
    };
    // The first three rows each spoil one property of a working token: the client, the scope, or
    // the expiry, set to 1000 ms and so long past. The last value was never added to the store.
    const Refused refused[] = {
        {"another client's", token("another-game", "public_profile", far)},
        {"without public_profile", token(clientId, "email", far)},
        {"expired", token(clientId, "public_profile", 1000)},
        {"never issued", social_network::oauth::newSecretValue()},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.why);
        // Account creation stays allowed, so a refusal can only be about the token.
        const auto answer = players.loginWithSocialToken(titleId, r.token, true);
        ASSERT_TRUE(std::holds_alternative<backend::Error>(answer));
        EXPECT_EQ(std::get<backend::Error>(answer).code, backend::ErrorCode::InvalidSocialToken);
    }
}

} // namespace
