#include "platform/backend/backend_http_connection.h"

#include "wire/backend_protocol.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

namespace backend_clients {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Signs that the server closed the connection before it read the request.
bool isClosedConnection(const beast::error_code& error) {
    return error == http::error::end_of_stream || error == net::error::connection_reset ||
           error == net::error::broken_pipe || error == net::error::eof;
}

} // namespace

BackendHttpConnection::BackendHttpConnection(std::string host, std::uint16_t port,
                                             Timeouts timeouts)
    : host_(std::move(host)), port_(std::to_string(port)), timeouts_(timeouts),
      work_(net::make_work_guard(io_)), resolver_(io_), stream_(io_),
      thread_([this] { io_.run(); }) {}

BackendHttpConnection::~BackendHttpConnection() {
    io_.stop();
    thread_.join();
}

void BackendHttpConnection::submit(std::string path, std::string body, Completion done) {
    net::post(io_, [this, job = Job{std::move(path), std::move(body), std::move(done)}]() mutable {
        queue_.push_back(std::move(job));
        startNext();
    });
}

void BackendHttpConnection::startNext() {
    if (busy_ || queue_.empty())
        return;
    busy_ = true;
    const bool fresh =
        std::chrono::steady_clock::now() - lastAnswer_ < backend::wire::kClientReuseLimit;
    if (stream_.socket().is_open() && fresh)
        send(true);
    else
        connect();
}

void BackendHttpConnection::connect() {
    closeSocket();
    resolver_.async_resolve(
        host_, port_, [this](beast::error_code error, tcp::resolver::results_type endpoints) {
            if (error)
                return finish(std::nullopt, "cannot resolve " + host_ + ": " + error.message());
            stream_.expires_after(timeouts_.connect);
            stream_.async_connect(
                endpoints, [this](beast::error_code connected, const tcp::endpoint&) {
                    if (connected)
                        return finish(std::nullopt, "cannot connect to " + host_ + ":" + port_ +
                                                        ": " + connected.message());
                    send(false);
                });
        });
}

void BackendHttpConnection::send(bool reused) {
    const Job& job = queue_.front();
    request_ = {http::verb::post, job.path, 11};
    request_.set(http::field::host, host_ + ":" + port_);
    request_.set(http::field::user_agent, "ludo-zorvi");
    request_.set(http::field::content_type, "application/json");
    request_.set(std::string(backend::wire::kProtocolHeader),
                 std::to_string(backend::wire::kProtocolVersion));
    if (!ticket_.empty())
        request_.set(std::string(backend::wire::kTicketHeader), ticket_);
    request_.keep_alive(true);
    request_.body() = job.body;
    request_.prepare_payload();
    stream_.expires_after(timeouts_.request);
    http::async_write(stream_, request_, [this, reused](beast::error_code error, std::size_t) {
        if (error)
            return retryOrFail(error, reused);
        receive(reused);
    });
}

void BackendHttpConnection::receive(bool reused) {
    parser_.emplace();
    parser_->body_limit(backend::wire::kMaxAnswerBody);
    parser_->header_limit(backend::wire::kMaxAnswerHeader);
    buffer_.clear();
    http::async_read(stream_, buffer_, *parser_,
                     [this, reused](beast::error_code error, std::size_t) {
                         if (error)
                             return retryOrFail(error, reused && !parser_->got_some());
                         http::response<http::string_body> response = parser_->release();
                         lastAnswer_ = std::chrono::steady_clock::now();
                         if (!response.keep_alive())
                             closeSocket();
                         finish(Reply{response.result_int(), std::move(response.body())}, "");
                     });
}

void BackendHttpConnection::retryOrFail(const beast::error_code& error, bool retry) {
    closeSocket();
    if (retry && isClosedConnection(error))
        return connect();
    finish(std::nullopt, error == beast::error::timeout
                             ? "the server did not answer in time"
                             : "the connection failed: " + error.message());
}

void BackendHttpConnection::finish(std::optional<Reply> reply, const std::string& failure) {
    if (!reply)
        closeSocket();
    Job job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = false;
    job.done(std::move(reply), failure);
    startNext();
}

void BackendHttpConnection::closeSocket() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
}

} // namespace backend_clients
