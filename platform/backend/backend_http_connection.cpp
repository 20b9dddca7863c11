/*
 * Carries requests to the server over one HTTP connection, as a chain of asynchronous steps that
 * all run on a single IO thread. A submitted job waits in a queue; startNext takes the front one
 * either straight to sending on the open connection or through resolving, connecting and
 * handshaking first. Sending leads to reading the header, then the body, and every path ends in
 * finish, which answers the job and starts the next. Because only the IO thread touches the queue,
 * the stream and the ticket, none of them needs a lock.
 */
#include "platform/backend/backend_http_connection.h"

#include "transport/client_tls.h"
#include "wire/backend_protocol.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <stdexcept>

namespace backend_clients {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Signs that the server closed the connection before it read the request. A TLS server may
// close it without saying so first (no close_notify), which reads as a truncated stream.
bool isClosedConnection(const beast::error_code& error) {
    return error == http::error::end_of_stream || error == net::error::connection_reset ||
           error == net::error::broken_pipe || error == net::error::eof ||
           error == net::ssl::error::stream_truncated;
}

} // namespace

// The work guard keeps io_.run() from returning while no request is pending; without it the thread
// would end at once and later jobs would never run.
BackendHttpConnection::BackendHttpConnection(ServerEndpoint server, Timeouts timeouts)
    : server_(std::move(server)), timeouts_(timeouts), work_(net::make_work_guard(io_)),
      resolver_(io_), thread_([this] { io_.run(); }) {}

BackendHttpConnection::~BackendHttpConnection() {
    // stop() makes run() return in spite of the work guard, and join() then waits for a handler
    // still running. A thread cannot join itself, so the object must not be destroyed from within
    // a completion.
    io_.stop();
    thread_.join();
}

void BackendHttpConnection::submit(std::string path, std::string body, Completion done) {
    // Posting moves the job onto the IO thread, which is what lets submit be called from any
    // thread. The lambda is mutable so that the job can be moved out of it.
    net::post(io_, [this, job = Job{std::move(path), std::move(body), std::move(done)}]() mutable {
        queue_.push_back(std::move(job));
        startNext();
    });
}

void BackendHttpConnection::startNext() {
    // Called after each submit and each finish; busy_ makes the call from submit harmless while a
    // request is under way, as finish will come back for the queue.
    if (busy_ || queue_.empty())
        return;
    busy_ = true;
    // A connection left idle beyond the reuse limit is replaced even if it still looks open, since
    // a close by the server may not have been noticed yet.
    const bool fresh =
        std::chrono::steady_clock::now() - lastAnswer_ < backend::wire::kClientReuseLimit;
    if (stream_ && stream_->tcp().socket().is_open() && fresh)
        send(true);
    else
        connect();
}

void BackendHttpConnection::connect() {
    closeSocket();
    resolver_.async_resolve(
        server_.host, std::to_string(server_.port),
        [this](beast::error_code error, tcp::resolver::results_type endpoints) {
            if (error)
                return finish(std::nullopt,
                              {"cannot resolve " + server_.host + ": " + error.message()});
            try {
                // A stream that cannot be set up throws; caught here, it fails this one job, where
                // an exception leaving the handler would escape io_.run() and end the program.
                stream_.emplace(
                    transport::clientStream(beast::tcp_stream(io_), server_.tls, server_.host));
            } catch (const std::runtime_error& refused) {
                return finish(std::nullopt, {refused.what()});
            }
            stream_->tcp().expires_after(timeouts_.connect);
            stream_->tcp().async_connect(
                endpoints, [this](beast::error_code connected, const tcp::endpoint&) {
                    if (connected)
                        return finish(std::nullopt, {"cannot connect to " + server_.address() +
                                                     ": " + connected.message()});
                    handshake();
                });
        });
}

void BackendHttpConnection::handshake() {
    // Sets the deadline anew, so connecting and the handshake each get the full time: 5000 ms
    // apiece by default.
    stream_->tcp().expires_after(timeouts_.connect);
    stream_->async_handshake(net::ssl::stream_base::client, [this](beast::error_code error) {
        if (error)
            return finish(std::nullopt,
                          {transport::handshakeFailure(*stream_->tls(), error,
                                                       "the game server at " + server_.address()),
                           true});
        send(false);
    });
}

void BackendHttpConnection::send(bool reused) {
    // The job stays at the front of the queue until finish, so a retry can build the same request
    // again from it.
    const Job& job = queue_.front();
    request_ = {http::verb::post, job.path, 11};
    request_.set(http::field::host, server_.address());
    request_.set(http::field::user_agent, "ludo-zorvi");
    request_.set(http::field::content_type, "application/json");
    request_.set(std::string(backend::wire::kProtocolHeader),
                 std::to_string(backend::wire::kProtocolVersion));
    if (!ticket_.empty())
        request_.set(std::string(backend::wire::kTicketHeader), ticket_);
    request_.keep_alive(true);
    request_.body() = job.body;
    // Derives Content-Length from the body, so it has to come after the body is set.
    request_.prepare_payload();
    // One deadline for the whole exchange: receive and receiveBody do not renew it, so with the
    // default 15000 ms a write that takes 4 s leaves 11 s for the answer.
    stream_->tcp().expires_after(timeouts_.request);
    http::async_write(*stream_, request_, [this, reused](beast::error_code error, std::size_t) {
        if (error)
            return retryOrFail(error, reused);
        receive(reused);
    });
}

void BackendHttpConnection::receive(bool reused) {
    // A parser reads a single message, so each answer gets a new one. It is a member, like the
    // request and the buffer, because it must outlive this call until the asynchronous read
    // completes.
    parser_.emplace();
    parser_->body_limit(backend::wire::kMaxAnswerBody);
    parser_->header_limit(backend::wire::kMaxAnswerHeader);
    buffer_.clear();
    // The header first: read together with the body, a declared length over the limit would not
    // be refused before the body is read (Boost 1.74).
    http::async_read_header(*stream_, buffer_, *parser_,
                            [this, reused](beast::error_code error, std::size_t) {
                                // Once a byte of the answer has arrived the server has acted on
                                // the request, and sending it again could carry it out twice.
                                if (error)
                                    return retryOrFail(error, reused && !parser_->got_some());
                                receiveBody();
                            });
}

void BackendHttpConnection::receiveBody() {
    // Continues with the same buffer and parser, as reading the header may already have taken in
    // part of the body.
    http::async_read(*stream_, buffer_, *parser_, [this](beast::error_code error, std::size_t) {
        if (error)
            return retryOrFail(error, false);
        http::response<http::string_body> response = parser_->release();
        lastAnswer_ = std::chrono::steady_clock::now();
        // The server announced that it will close; closing here as well makes startNext open a new
        // connection for the next job.
        if (!response.keep_alive())
            closeSocket();
        finish(Reply{response.result_int(), std::move(response.body())}, {});
    });
}

void BackendHttpConnection::retryOrFail(const beast::error_code& error, bool retry) {
    closeSocket();
    // A timeout does not count as a closed connection, so it is not retried. The retry passes
    // through connect to send(false), which rules out a second one.
    if (retry && isClosedConnection(error))
        return connect();
    finish(std::nullopt,
           {error == beast::error::timeout ? "the server did not answer in time"
                                           : "the connection failed: " + error.message()});
}

void BackendHttpConnection::finish(std::optional<Reply> reply, Failure failure) {
    if (!reply)
        closeSocket();
    // The job leaves the queue before its completion runs, and the completion runs before
    // startNext. A ticket set in the completion of a sign-in is therefore already in place when
    // the next request is built.
    Job job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = false;
    job.done(std::move(reply), failure);
    startNext();
}

void BackendHttpConnection::closeSocket() {
    // The closed stream object stays in place; startNext sees that its socket is not open, and
    // connect replaces it.
    if (stream_)
        stream_->close();
}

} // namespace backend_clients
