#pragma once

#include "platform/server_endpoint.h"
#include "transport/stream.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace backend_clients {

// One keep-alive connection to ludo-server, plain or TLS, worked by an IO thread of its own.
// Requests go out one at a time in the order submitted, each with the protocol version and the
// session ticket; the connection is made on first use and made again whenever it has closed.
class BackendHttpConnection {
  public:
    struct Timeouts {
        std::chrono::milliseconds connect{5000};
        // Writing a request and reading its whole answer.
        std::chrono::milliseconds request{15000};
    };
    struct Reply {
        unsigned status = 0;
        std::string body;
    };
    // Why a request got no answer.
    struct Failure {
        std::string reason; // for the log
        // `reason` tells the player what went wrong and what to do (a failed TLS handshake: a
        // certificate refused, say); otherwise the player hears only that the server cannot be
        // reached.
        bool forPlayer = false;
    };
    // Runs on the IO thread: the reply, or none and why the request got no answer.
    using Completion = std::function<void(std::optional<Reply> reply, const Failure& failure)>;

    BackendHttpConnection(ServerEndpoint server, Timeouts timeouts);
    BackendHttpConnection(const BackendHttpConnection&) = delete;
    BackendHttpConnection& operator=(const BackendHttpConnection&) = delete;
    // Stops the IO thread; completions that have not run by then never run.
    ~BackendHttpConnection();

    // Any thread. `path` is the request target, `body` its JSON text.
    void submit(std::string path, std::string body, Completion done);
    // IO thread only (from a completion): the ticket sent with every later request.
    void setSessionTicket(std::string ticket) { ticket_ = std::move(ticket); }

  private:
    struct Job {
        std::string path;
        std::string body;
        Completion done;
    };

    void startNext();
    void connect();
    void handshake();
    void send(bool reused);
    void receive(bool reused);
    void receiveBody();
    // A reused connection that the server had already closed fails before any answer byte
    // arrives: the request was not served, so it goes again once on a new connection.
    void retryOrFail(const boost::beast::error_code& error, bool retry);
    void finish(std::optional<Reply> reply, Failure failure);
    void closeSocket();

    ServerEndpoint server_;
    Timeouts timeouts_;
    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    boost::asio::ip::tcp::resolver resolver_;
    // A new one for every connection: a TLS session does not outlive its socket.
    std::optional<transport::Stream> stream_;
    boost::beast::flat_buffer buffer_;
    boost::beast::http::request<boost::beast::http::string_body> request_;
    std::optional<boost::beast::http::response_parser<boost::beast::http::string_body>> parser_;
    std::deque<Job> queue_;
    std::string ticket_;
    std::chrono::steady_clock::time_point lastAnswer_;
    bool busy_ = false;
    // Declared last: started once everything it uses exists.
    std::thread thread_;
};

} // namespace backend_clients
