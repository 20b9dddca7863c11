#pragma once

#include "server/http/connection_quota.h"
#include "server/http/messages.h"
#include "server/http/server_log.h"
#include "transport/stream.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace backend::web {

// Takes over connections whose request asks to become a WebSocket on a path it serves, so
// that other services can share the backend's listening address.
struct UpgradeHook {
    std::function<bool(std::string_view target)> serves;
    // Gets the connection (TLS already set up when it is secure) and the upgrade request, read
    // whole; the HTTP session is then done.
    std::function<void(transport::Stream&& stream, Request request)> take;
};

// What every connection of one server shares.
struct SessionSettings {
    RequestHandler handle;
    RefusalWriter refuse;
    ServerLog log;
    // For reading a whole request (an idle keep-alive connection included) and for writing
    // an answer.
    std::chrono::milliseconds timeout;
    std::optional<UpgradeHook> upgrade; // none: upgrades are answered as any other request
    // Where the handler is called: password hashing and database writes wait there, not on the
    // IO threads that relay rooms and chat.
    boost::asio::thread_pool::executor_type work;
    std::string serverName; // the Server header of every answer
};

// One client connection: reads a request, answers it, and reads the next while the client
// keeps the connection alive. Over TLS it first completes the handshake, and at the end tells
// the client the session is over. All its work runs on its own strand, one request at a time.
class Session : public std::enable_shared_from_this<Session> {
  public:
    // `place` is the connection's share of its address's quota, held while it is open.
    Session(transport::Stream&& stream, std::shared_ptr<const SessionSettings> settings,
            std::optional<ConnectionQuota::Ticket> place);

    void run();
    // Answers `refusal` at once, without reading a request, then closes.
    void turnAway(Response refusal);
    // Lets the request in hand, if any, be answered, then closes. Safe from any thread.
    void stop();

  private:
    // The TLS handshake (a plain connection goes on at once), then the refusal in hand or the
    // first read.
    void handshake();
    void onHandshake(boost::beast::error_code error);
    void read();
    void onRead(boost::beast::error_code error);
    // Answers a request that could not be read whole, then closes.
    void refuse(boost::beast::error_code error);
    // Hands the connection to the upgrade hook when the request is one of its upgrades.
    bool takenForUpgrade(Request& request);
    // Calls the Backend on the work threads, then answers on the strand.
    void answer(Request request);
    void send(Response response, bool keepAlive);
    void onWrite(bool keepAlive, boost::beast::error_code error);
    // After a refusal the client may still be sending; reading what is left before closing
    // lets the refusal reach it instead of a connection reset.
    void drainThenClose();
    void drain();
    // Over TLS, tells the client first (close_notify), waiting a moment at most.
    void close();
    // Sends close_notify, then goes on with `then`.
    void sayGoodbye(void (Session::*then)());

    transport::Stream stream_;
    boost::asio::steady_timer deadline_; // for the request being read
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    Response response_;
    std::optional<Response> refusal_; // what turnAway answers once the handshake is done
    std::shared_ptr<const SessionSettings> settings_;
    std::optional<ConnectionQuota::Ticket> place_;
    // What the log line of the request in hand says.
    std::string address_; // the client's, as the backend throttles it
    std::string method_;
    std::string path_;
    std::chrono::steady_clock::time_point started_;
    std::size_t drained_ = 0;
    bool reading_ = false; // a read or the handshake is in progress
    bool secured_ = false; // the TLS handshake is done and no close_notify sent yet
    bool refused_ = false;
    bool stopping_ = false;
};

} // namespace backend::web
