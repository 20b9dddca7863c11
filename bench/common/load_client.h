#pragma once

#include "bench_server.h"
#include "transport/stream.h"

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>

// One benchmark client: a keep-alive connection to ludo-server, plain or TLS, used from one
// thread, one request at a time, each bounded by a timeout.
class LoadClient {
  public:
    struct Reply {
        bool answered = false; // false: the connection failed or timed out
        unsigned status = 0;
        nlohmann::json body;
        std::string failure; // why there was no answer
    };

    LoadClient(BenchServer server, std::chrono::milliseconds timeout);

    // POSTs `body` to the operation `name`, with the session ticket of the last sign-in.
    Reply call(const std::string& name, const nlohmann::json& body);
    void setTicket(std::string ticket) { ticket_ = std::move(ticket); }

  private:
    BenchServer server_;
    std::chrono::milliseconds timeout_;
    boost::asio::io_context io_;
    // Made anew for each connection: a TLS session does not start twice.
    std::optional<transport::Stream> stream_;
    boost::beast::flat_buffer buffer_;
    std::string ticket_;
    bool connected_ = false;
};
