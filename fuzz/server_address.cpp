// The server address a player gives the game: every text is either refused, saying why, or read
// as a host and port that, written out again in full, read back the same; a plain address is
// only ever one on this computer.
#include "client/client_services.h"
#include "fuzz/fuzz_check.h"

#include <boost/asio/ip/address.hpp>

#include <cctype>

namespace {

bool onThisComputer(const std::string& host) {
    std::string lower;
    for (const char c : host)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "localhost")
        return true;
    boost::system::error_code notAddress;
    const boost::asio::ip::address address = boost::asio::ip::make_address(host, notAddress);
    if (notAddress)
        return false;
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return address.to_v6().to_v4().is_loopback();
    return address.is_loopback();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const auto parsed = client::parseServerAddress(text);
    if (const auto* refusal = std::get_if<std::string>(&parsed)) {
        fuzz::check(!refusal->empty(), "a refused address is told why", text);
        return 0;
    }
    const client::ServerAddress& address = std::get<client::ServerAddress>(parsed);
    fuzz::check(!address.host.empty() && address.port != 0, "an address has a host and a port",
                text);
    fuzz::check(address.secure || onThisComputer(address.host),
                "a plain address is one on this computer", text);
    const bool bracketed = address.host.find(':') != std::string::npos;
    const std::string written = std::string(address.secure ? "https://" : "http://") +
                                (bracketed ? "[" + address.host + "]" : address.host) + ":" +
                                std::to_string(address.port);
    const auto again = client::parseServerAddress(written);
    const auto* reread = std::get_if<client::ServerAddress>(&again);
    fuzz::check(reread && reread->host == address.host && reread->port == address.port &&
                    reread->secure == address.secure,
                "an address written out in full reads back the same", written);
    return 0;
}
