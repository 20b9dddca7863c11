#pragma once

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

// One keep-alive connection to ludo-server, worked by an IO thread of its own. Requests go out
// one at a time in the order submitted, each with the protocol version and the session ticket;
// the connection is made on first use and made again whenever it has closed.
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
    // Runs on the IO thread: the reply, or none and why the request got no answer.
    using Completion = std::function<void(std::optional<Reply> reply, const std::string& failure)>;

    BackendHttpConnection(std::string host, std::uint16_t port, Timeouts timeouts);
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
    void send(bool reused);
    void receive(bool reused);
    // A reused connection that the server had already closed fails before any answer byte
    // arrives: the request was not served, so it goes again once on a new connection.
    void retryOrFail(const boost::beast::error_code& error, bool retry);
    void finish(std::optional<Reply> reply, const std::string& failure);
    void closeSocket();

    std::string host_;
    std::string port_;
    Timeouts timeouts_;
    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    boost::asio::ip::tcp::resolver resolver_;
    boost::beast::tcp_stream stream_;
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
