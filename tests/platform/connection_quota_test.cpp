#include "server/http/connection_quota.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform_tests {
namespace {

using backend::web::ConnectionQuota;
using boost::asio::ip::make_address;

// Takes places for `address` until refused; how many it got.
std::size_t placesFor(ConnectionQuota& quota, const std::string& address,
                      std::vector<ConnectionQuota::Ticket>& held) {
    std::size_t taken = 0;
    while (std::optional<ConnectionQuota::Ticket> place = quota.take(make_address(address))) {
        held.push_back(std::move(*place));
        ++taken;
    }
    return taken;
}

// Which addresses share one client's share: an IPv6 client has a whole /64 to open
// connections from, and an IPv4 client may come in mapped into IPv6.
TEST(ConnectionQuota, CountsEachClientOnceWhateverAddressItUses) {
    struct Case {
        const char* what;
        std::string first;
        std::string second;
        bool shared;
    };
    const std::vector<Case> cases = {
        {"the same IPv4 address", "192.0.2.7", "192.0.2.7", true},
        {"another IPv4 address", "192.0.2.7", "192.0.2.8", false},
        {"IPv4 mapped into IPv6", "192.0.2.7", "::ffff:192.0.2.7", true},
        {"one IPv6 /64", "2001:db8:1:2::1", "2001:db8:1:2:ffff::9", true},
        {"another IPv6 /64", "2001:db8:1:2::1", "2001:db8:1:3::1", false},
    };
    for (const Case& c : cases) {
        ConnectionQuota quota(3);
        std::vector<ConnectionQuota::Ticket> held;
        EXPECT_EQ(placesFor(quota, c.first, held), 3u) << c.what;
        EXPECT_EQ(placesFor(quota, c.second, held), c.shared ? 0u : 3u) << c.what;
    }
}

TEST(ConnectionQuota, AClosedConnectionGivesItsPlaceBackEvenAfterTheQuotaIsGone) {
    auto quota = std::make_unique<ConnectionQuota>(2);
    std::vector<ConnectionQuota::Ticket> held;
    ASSERT_EQ(placesFor(*quota, "192.0.2.7", held), 2u);
    held.pop_back();
    EXPECT_EQ(placesFor(*quota, "192.0.2.7", held), 1u);
    quota.reset();
    held.clear(); // no quota to give back to: nothing breaks
}

} // namespace
} // namespace platform_tests
