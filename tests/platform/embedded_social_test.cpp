#include "embedded/embedded_social.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <variant>

namespace {

using Service = std::unique_ptr<social_network::ProviderService>;

Service startOn(const std::filesystem::path& dir) {
    auto started = embedded_social::start(dir, "ludo-zorvi");
    if (const auto* problem = std::get_if<std::string>(&started)) {
        ADD_FAILURE() << *problem;
        return nullptr;
    }
    return std::move(std::get<Service>(started));
}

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

    Service second = startOn(dir.path()); // the first still holds the port
    ASSERT_TRUE(second);
    EXPECT_NE(second->endpoint().port(), port);
    EXPECT_EQ(rememberedPort(dir.path()), std::to_string(second->endpoint().port()));
    const std::uint16_t moved = second->endpoint().port();

    second.reset();
    first.reset();
    Service again = startOn(dir.path());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->endpoint().port(), moved);
}

TEST(EmbeddedSocialNetwork, AFolderThatCannotBeMadeIsReported) {
    testing_support::TempDir dir;
    std::ofstream(dir.path() / "file") << "x";
    auto started = embedded_social::start(dir.path() / "file", "ludo-zorvi");
    const auto* problem = std::get_if<std::string>(&started);
    ASSERT_NE(problem, nullptr);
    EXPECT_NE(problem->find("social"), std::string::npos) << *problem;
}

} // namespace
