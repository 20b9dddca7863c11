#pragma once

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace backend::web {

// A game client holds about three connections (requests, rooms, chat); this leaves room for
// a good many clients behind one shared address.
inline constexpr std::size_t kDefaultConnectionsPerAddress = 64;

// Counts the open connections of each client address, so that one client holding many
// cannot lock the others out. An IPv6 client counts by its /64, the block one client is
// normally given; an IPv4 address mapped into IPv6 counts as itself. Safe from any thread; a
// ticket gives its place back when it goes, and may outlive the quota.
class ConnectionQuota {
    struct Counts {
        std::mutex mutex;
        std::map<boost::asio::ip::address, std::size_t> open;
    };

  public:
    class Ticket {
      public:
        Ticket(std::shared_ptr<Counts> counts, boost::asio::ip::address address)
            : counts_(std::move(counts)), address_(std::move(address)) {}
        Ticket(Ticket&& other) noexcept = default;
        Ticket& operator=(Ticket&&) = delete;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket() {
            if (!counts_)
                return;
            std::lock_guard lock(counts_->mutex);
            const auto it = counts_->open.find(address_);
            if (it != counts_->open.end() && --it->second == 0)
                counts_->open.erase(it);
        }

      private:
        std::shared_ptr<Counts> counts_;
        boost::asio::ip::address address_;
    };

    explicit ConnectionQuota(std::size_t perAddress) : perAddress_(perAddress) {}

    std::size_t perAddress() const { return perAddress_; }

    // A place for one more connection from `address`, or nothing when it holds its share.
    std::optional<Ticket> take(const boost::asio::ip::address& address) {
        const boost::asio::ip::address client = countedAs(address);
        std::lock_guard lock(counts_->mutex);
        std::size_t& open = counts_->open[client];
        if (open >= perAddress_) {
            return std::nullopt;
        }
        ++open;
        return Ticket(counts_, client);
    }

    // The address under which a connection from `address` is counted.
    static boost::asio::ip::address countedAs(const boost::asio::ip::address& address) {
        if (!address.is_v6())
            return address;
        const boost::asio::ip::address_v6 v6 = address.to_v6();
        if (v6.is_v4_mapped())
            return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6);
        boost::asio::ip::address_v6::bytes_type bytes = v6.to_bytes();
        std::fill(bytes.begin() + 8, bytes.end(), 0);
        return boost::asio::ip::address_v6(bytes);
    }

  private:
    std::size_t perAddress_;
    std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
};

} // namespace backend::web
