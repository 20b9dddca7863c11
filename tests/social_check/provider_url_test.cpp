// The provider's base URL as ludo-server takes it.

#include "server/social/provider_url.h"

#include <gtest/gtest.h>

namespace social_check {
namespace {

TEST(ProviderUrl, ReadsHttpAndHttpsBaseAddresses) {
    const struct {
        const char* text;
        bool secure;
        const char* host;
        std::uint16_t port;
        const char* basePath;
        const char* authority;
    } cases[] = {
        {"http://127.0.0.1:8700", false, "127.0.0.1", 8700, "", "127.0.0.1:8700"},
        {"https://social.example.org", true, "social.example.org", 443, "", "social.example.org"},
        {"https://social.example.org:443/", true, "social.example.org", 443, "",
         "social.example.org"},
        {"http://[::1]:9000/provider/v1/", false, "::1", 9000, "/provider/v1", "[::1]:9000"},
        {"http://localhost", false, "localhost", 80, "", "localhost"},
    };
    for (const auto& c : cases) {
        const auto parsed = parseProviderUrl(c.text);
        ASSERT_TRUE(std::holds_alternative<ProviderUrl>(parsed))
            << c.text << ": " << std::get<std::string>(parsed);
        const ProviderUrl& url = std::get<ProviderUrl>(parsed);
        EXPECT_EQ(url.secure, c.secure) << c.text;
        EXPECT_EQ(url.host, c.host) << c.text;
        EXPECT_EQ(url.port, c.port) << c.text;
        EXPECT_EQ(url.basePath, c.basePath) << c.text;
        EXPECT_EQ(url.authority(), c.authority) << c.text;
    }
}

TEST(ProviderUrl, RefusesWhatIsNotABaseAddressAndSaysWhy) {
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"ftp://social.example.org", "http:// or https://"},
        {"social.example.org", "http:// or https://"},
        {"http://", "no host"},
        {"http://:8700", "no host"},
        {"http://user:pw@social.example.org", "user name"},
        {"http://social.example.org:0", "port"},
        {"http://social.example.org:65536", "port"},
        {"http://social.example.org:80x", "port"},
        {"http://social example.org", "host name"},
        {"http://[::1", "closed"},
        {"http://[::1]x", "port"},
        {"http://[fe80::1%eth0]", "IPv6"},
        {"http://social.example.org/a?b=c", "query"},
        {"http://social.example.org/a#b", "fragment"},
        {"http://social.example.org/a b", "spaces"},
        {"http://social.example.org/" + std::string(1024, 'a'), "longer"},
    };
    for (const auto& c : cases) {
        const auto parsed = parseProviderUrl(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.text;
        EXPECT_NE(std::get<std::string>(parsed).find(c.says), std::string::npos)
            << c.text << ": " << std::get<std::string>(parsed);
    }
}

} // namespace
} // namespace social_check
