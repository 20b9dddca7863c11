/*
 * Turns a flag's text into a TCP endpoint, or nothing when either half is malformed.
 */
#pragma once

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace flag_values {

// "ADDR:PORT" as the servers' --listen takes it: 127.0.0.1:7350, [::1]:7350, port 0 for any.
inline std::optional<boost::asio::ip::tcp::endpoint> parseEndpoint(std::string_view text) {
    // The last colon separates the port, since an IPv6 host has colons itself: [::1]:7350 splits
    // into [::1] and 7350.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view host = text.substr(0, colon);
    const std::string_view portText = text.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    unsigned port = 0;
    const auto [end, error] =
        std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // Trailing characters refuse the text, as in 7350x. The range check precedes the narrowing
    // cast, which would turn 65536 into 0.
    if (error != std::errc() || end != portText.data() + portText.size() || portText.empty() ||
        port > 65535)
        return std::nullopt;
    boost::system::error_code bad;
    const boost::asio::ip::address address = boost::asio::ip::make_address(std::string(host), bad);
    if (bad)
        return std::nullopt;
    return boost::asio::ip::tcp::endpoint(address, static_cast<unsigned short>(port));
}

} // namespace flag_values
