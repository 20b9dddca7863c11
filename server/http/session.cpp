#include "server/http/session.h"

#include "wire/backend_protocol.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <openssl/ssl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

namespace backend::web {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::chrono::seconds kDrainTime{2};
// A connection turned away is not counted among the open ones, so its handshake gets no longer
// than its drain: many of them cannot pile up.
constexpr std::chrono::seconds kTurnAwayHandshake = kDrainTime;
// How long writing our close_notify may take before the connection is cut.
constexpr std::chrono::seconds kTlsShutdownTime{1};
constexpr std::size_t kMaxDrained = 4 * wire::kMaxRequestBody;

bool isHttpParseError(const beast::error_code& error) {
    return error.category() == beast::error_code(http::error::bad_method).category();
}

std::string milliseconds(std::chrono::steady_clock::duration elapsed) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ms",
                  std::chrono::duration<double, std::milli>(elapsed).count());
    return text;
}

// Whom the backend throttles: the client as its connections are counted, an IPv4 address or
// the /64 network of an IPv6 address, since one customer commonly holds a whole /64.
std::string throttleKey(const net::ip::address& address) {
    const net::ip::address client = ConnectionQuota::countedAs(address);
    return client.is_v6() ? client.to_string() + "/64" : client.to_string();
}

} // namespace

Session::Session(transport::Stream&& stream, std::shared_ptr<const SessionSettings> settings,
                 std::optional<ConnectionQuota::Ticket> place)
    : stream_(std::move(stream)), deadline_(stream_.get_executor()), settings_(std::move(settings)),
      place_(std::move(place)) {
    beast::error_code error;
    const tcp::endpoint peer = stream_.tcp().socket().remote_endpoint(error);
    // Unknown only for a connection already gone; its request, if any, is never answered.
    address_ = error ? "unknown" : throttleKey(peer.address());
}

void Session::run() {
    net::dispatch(stream_.get_executor(),
                  beast::bind_front_handler(&Session::handshake, shared_from_this()));
}

void Session::turnAway(Response refusal) {
    net::dispatch(stream_.get_executor(),
                  [self = shared_from_this(), refusal = std::move(refusal)]() mutable {
                      self->refusal_ = std::move(refusal);
                      self->handshake();
                  });
}

void Session::stop() {
    net::post(stream_.get_executor(), [self = shared_from_this()] {
        self->stopping_ = true;
        if (self->reading_)
            self->stream_.tcp().cancel();
    });
}

void Session::handshake() {
    // A client that connects and never completes the handshake is cut like one that never
    // sends its request.
    stream_.tcp().expires_after(refusal_ ? std::chrono::milliseconds(kTurnAwayHandshake)
                                         : settings_->timeout);
    reading_ = true;
    stream_.async_handshake(net::ssl::stream_base::server,
                            beast::bind_front_handler(&Session::onHandshake, shared_from_this()));
}

void Session::onHandshake(beast::error_code error) {
    reading_ = false;
    if (error) {
        // Not the server's fault: a client speaking plain HTTP, refusing the certificate, or gone.
        if (!stopping_)
            settings_->log(LogLevel::Info,
                           "TLS handshake with " + address_ + " failed: " + error.message());
        return close();
    }
    secured_ = stream_.secure();
    if (!refusal_)
        return read();
    method_ = "-";
    path_ = "-";
    started_ = std::chrono::steady_clock::now();
    refused_ = true;
    send(*std::exchange(refusal_, std::nullopt), false);
}

void Session::read() {
    if (stopping_)
        return close();
    parser_.emplace();
    parser_->body_limit(wire::kMaxRequestBody);
    parser_->header_limit(wire::kMaxRequestHeader);
    // The wait for a request ends in a cancel rather than the TCP stream's own timeout, which
    // would close the socket: a TLS client is told goodbye first.
    stream_.tcp().expires_never();
    deadline_.expires_after(settings_->timeout);
    deadline_.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error && self->reading_ && self->deadline_.expiry() <= Clock::now())
            self->stream_.tcp().cancel();
    });
    reading_ = true;
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->onRead(error); });
}

void Session::onRead(beast::error_code error) {
    reading_ = false;
    deadline_.cancel();
    started_ = std::chrono::steady_clock::now();
    if (parser_->is_header_done()) {
        method_ = printable(view(parser_->get().method_string()), 16);
        path_ = logPath(view(parser_->get().target()));
    } else {
        method_ = "-";
        path_ = "-";
    }
    if (error)
        return refuse(error);
    Request request = parser_->release();
    if (takenForUpgrade(request))
        return;
    answer(std::move(request));
}

void Session::answer(Request request) {
    // The guard keeps the IO threads running until the answer is back on the strand.
    net::post(settings_->work, [self = shared_from_this(), request = std::move(request),
                                guard = net::make_work_guard(stream_.get_executor())]() mutable {
        Response response = self->settings_->handle(request, self->address_);
        response.version(request.version());
        net::dispatch(self->stream_.get_executor(),
                      [self, response = std::move(response), keepAlive = request.keep_alive(),
                       guard = std::move(guard)]() mutable {
                          self->send(std::move(response), keepAlive && !self->stopping_);
                      });
    });
}

void Session::refuse(beast::error_code error) {
    if (error == http::error::body_limit) {
        refused_ = true;
        return send(settings_->refuse(http::status::payload_too_large,
                                      "The request body is over " +
                                          std::to_string(wire::kMaxRequestBody) + " bytes."),
                    false);
    }
    if (error == http::error::header_limit) {
        refused_ = true;
        return send(settings_->refuse(http::status::request_header_fields_too_large,
                                      "The request header is over " +
                                          std::to_string(wire::kMaxRequestHeader) + " bytes."),
                    false);
    }
    // A connection closed between requests, cut mid-request, timed out or stopped needs no
    // answer: nobody is waiting for one.
    if (isHttpParseError(error) && error != http::error::end_of_stream &&
        error != http::error::partial_message) {
        refused_ = true;
        return send(
            settings_->refuse(http::status::bad_request,
                              "The request is not valid HTTP/1.1 (" + error.message() + ")."),
            false);
    }
    close();
}

bool Session::takenForUpgrade(Request& request) {
    const std::optional<UpgradeHook>& hook = settings_->upgrade;
    if (!hook || !beast::websocket::is_upgrade(request) || !hook->serves(view(request.target())))
        return false;
    settings_->log(LogLevel::Info, method_ + " " + path_ + " upgraded to WebSocket");
    hook->take(std::move(stream_), std::move(request));
    return true;
}

void Session::send(Response response, bool keepAlive) {
    response_ = std::move(response);
    response_.set(http::field::server, settings_->serverName);
    response_.keep_alive(keepAlive);
    stream_.tcp().expires_after(settings_->timeout);
    http::async_write(stream_, response_,
                      [self = shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                          self->onWrite(keepAlive, error);
                      });
}

void Session::onWrite(bool keepAlive, beast::error_code error) {
    settings_->log(LogLevel::Info, method_ + " " + path_ + " " +
                                       std::to_string(response_.result_int()) + " " +
                                       milliseconds(std::chrono::steady_clock::now() - started_) +
                                       (error ? " (not delivered: " + error.message() + ")" : ""));
    if (error)
        return close();
    if (refused_)
        return drainThenClose();
    if (!keepAlive || stopping_)
        return close();
    read();
}

void Session::drainThenClose() {
    if (secured_)
        return sayGoodbye(&Session::drainThenClose);
    beast::error_code ignored;
    stream_.tcp().socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.tcp().expires_after(kDrainTime);
    drain();
}

void Session::drain() {
    buffer_.consume(buffer_.size());
    // Below TLS, once our close_notify is sent: what the client still sends is not read for its
    // content.
    stream_.tcp().async_read_some(
        buffer_.prepare(16 * 1024),
        [self = shared_from_this()](beast::error_code error, std::size_t size) {
            self->drained_ += size;
            if (error || self->drained_ > kMaxDrained)
                return self->close();
            self->drain();
        });
}

void Session::close() {
    if (secured_)
        return sayGoodbye(&Session::close);
    stream_.close();
}

void Session::sayGoodbye(void (Session::*then)()) {
    secured_ = false;
    // Without waiting for the client's close_notify: the connection closes next either way,
    // and a client still sending would make that wait fail. Marking the client's as received
    // makes the shutdown complete once ours is written.
    SSL* connection = stream_.tls()->native_handle();
    SSL_set_shutdown(connection, SSL_get_shutdown(connection) | SSL_RECEIVED_SHUTDOWN);
    stream_.tcp().expires_after(kTlsShutdownTime);
    stream_.async_shutdown(
        [next = std::bind_front(then, shared_from_this())](beast::error_code) { next(); });
}

} // namespace backend::web
