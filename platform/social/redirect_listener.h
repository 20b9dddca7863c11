#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace social {

// The loopback end of a native app's redirect (RFC 8252 §7.3): a listener on 127.0.0.1 at a port
// of the system's choosing that waits for the browser's one request for its path. Every request
// is read within limits (its header's size, a time per connection, a few connections at once);
// other paths are answered 404 and the wait goes on. The browser is given a short plain page
// that sends the person back to the game. Used on one IO thread.
class RedirectListener : public std::enable_shared_from_this<RedirectListener> {
  public:
    struct Limits {
        // The person may take minutes to log in and consent.
        std::chrono::milliseconds wait{std::chrono::minutes(5)};
        std::chrono::milliseconds perConnection{std::chrono::seconds(30)};
        std::size_t maxHeader = 8u << 10;
        std::size_t atOnce = 8;
    };
    // The redirect's query (after "?", perhaps empty), or none and why the wait ended.
    using Completion = std::function<void(std::optional<std::string> query, std::string reason)>;

    // Listens at once; nothing is accepted before wait(). Why not, when the system refuses.
    static std::variant<std::shared_ptr<RedirectListener>, std::string>
    open(boost::asio::io_context& io, std::string path, Limits limits);

    RedirectListener(boost::asio::io_context& io, std::string path, Limits limits);

    // "http://127.0.0.1:PORT/path", for the authorization request and the code's exchange.
    const std::string& redirectUri() const { return uri_; }
    // Accepts connections until the redirect comes or the wait runs out; `done` runs once.
    void wait(Completion done);
    // Ends the wait without calling `done`.
    void close();

  private:
    class Connection;

    void accept();
    void heard(std::string target);
    void finish(std::optional<std::string> query, std::string reason);

    std::string path_;
    Limits limits_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer deadline_;
    std::string uri_;
    Completion done_;
    std::size_t open_ = 0;
};

} // namespace social
