#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

// One benchmark client: a keep-alive connection to ludo-server, used from one thread, one
// request at a time, each bounded by a timeout.
class LoadClient {
  public:
    struct Reply {
        bool answered = false; // false: the connection failed or timed out
        unsigned status = 0;
        nlohmann::json body;
    };

    LoadClient(const boost::asio::ip::tcp::endpoint& server, std::chrono::milliseconds timeout);

    // POSTs `body` to the operation `name`, with the session ticket of the last sign-in.
    Reply call(const std::string& name, const nlohmann::json& body);
    void setTicket(std::string ticket) { ticket_ = std::move(ticket); }

  private:
    boost::asio::ip::tcp::endpoint server_;
    std::chrono::milliseconds timeout_;
    boost::asio::io_context io_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::string ticket_;
    bool connected_ = false;
};
