/*
 * Fetches one address over http or https and reports the reply or a reason in words. Each hop
 * resolves, connects, shakes hands, sends the request and reads the header; a redirect that is
 * followed starts the next hop, anything else goes on to the optional header check and the body.
 * One deadline covers all hops together. The pending operation's handler holds the fetch by shared
 * pointer, so it lives as long as there is work to wait for. Each way out passes through finish(),
 * which calls the completion once.
 */
#include "platform/web/web_fetch.h"

#include "transport/client_tls.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <stdexcept>

namespace web {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Other 3xx statuses, such as 304, are treated as ordinary answers and go on to the header check
// and the body.
bool isRedirect(unsigned status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

// An absent field gives an empty view. The view points into `header` and is valid only as long as
// that is.
std::string_view headerField(const ReplyHeader& header, http::field name) {
    const auto value = header[name];
    return {value.data(), value.size()};
}

void WebFetch::start(net::io_context& io, std::shared_ptr<transport::TlsContext> tls,
                     FetchRequest request, FetchLimits limits, HeaderCheck check, Completion done) {
    auto fetch = std::make_shared<WebFetch>(io, std::move(tls), std::move(request), limits,
                                            std::move(check), std::move(done));
    fetch->deadline_.expires_after(limits.total);
    // The timer does not finish the fetch itself: it sets `timedOut_` and cancels what is pending,
    // whose handler then fails and lets failed() name the timeout. There is no stream yet while
    // the first name is being resolved.
    fetch->deadline_.async_wait([weak = std::weak_ptr<WebFetch>(fetch)](beast::error_code error) {
        const auto self = weak.lock();
        if (error || !self)
            return;
        self->timedOut_ = true;
        self->resolver_.cancel();
        if (self->stream_)
            self->stream_->tcp().cancel();
    });
    // Runs at once, so `done` can be called before start() returns: https without a TLS context
    // fails in hop() without waiting for anything.
    fetch->hop();
}

WebFetch::WebFetch(net::io_context& io, std::shared_ptr<transport::TlsContext> tls,
                   FetchRequest request, FetchLimits limits, HeaderCheck check, Completion done)
    : io_(io), tls_(std::move(tls)), request_(std::move(request)), limits_(limits),
      check_(std::move(check)), done_(std::move(done)), resolver_(io), deadline_(io) {}

void WebFetch::hop() {
    const WebUrl& url = request_.url;
    if (url.secure && !tls_)
        return fail("https is not available: the game has no TLS set-up");
    // From the second hop on, the previous hop's connection is still here and is closed before a
    // new one is made.
    if (stream_)
        stream_->close();
    stream_.reset();
    resolver_.async_resolve(
        url.host, std::to_string(url.port),
        [self = shared_from_this()](beast::error_code error, tcp::resolver::results_type found) {
            const WebUrl& at = self->request_.url;
            if (error)
                return self->failed(error, "cannot resolve " + at.host);
            try {
                // A plain http address gets no TLS context even when the fetch has one. Setting up
                // the stream can throw, and the exception must become a reason here rather than
                // escape into the IO loop.
                self->stream_.emplace(transport::clientStream(
                    beast::tcp_stream(self->io_), at.secure ? self->tls_ : nullptr, at.host));
            } catch (const std::runtime_error& refused) {
                return self->fail(refused.what());
            }
            self->stream_->tcp().async_connect(
                found, [self](beast::error_code connected, const tcp::endpoint&) {
                    if (connected)
                        return self->failed(connected,
                                            "cannot connect to " + self->request_.url.authority());
                    self->handshake();
                });
        });
}

void WebFetch::handshake() {
    stream_->async_handshake(
        net::ssl::stream_base::client, [self = shared_from_this()](beast::error_code error) {
            // After a timeout the handshake fails only because it was cancelled, so failed() is
            // asked for the wording instead of the TLS explanation. It ignores the empty text in
            // that case.
            if (error && self->timedOut_)
                return self->failed(error, "");
            if (error)
                return self->fail(transport::handshakeFailure(*self->stream_->tls(), error,
                                                              self->request_.url.authority()));
            self->send();
        });
}

void WebFetch::send() {
    // Built afresh for each hop, so no field of the previous hop's message remains. It is a member
    // because the write reads from it until it completes.
    outgoing_ = {request_.method, request_.url.target, 11};
    outgoing_.set(http::field::host, request_.url.authority());
    outgoing_.set(http::field::user_agent, "ludo-zorvi");
    // insert() keeps fields that share a name, where set() would replace the earlier one.
    for (const auto& [name, value] : request_.headers)
        outgoing_.insert(name, value);
    if (!request_.contentType.empty())
        outgoing_.set(http::field::content_type, request_.contentType);
    outgoing_.body() = request_.body;
    outgoing_.keep_alive(false);
    // Comes after the body is set, since it works out the Content-Length from it.
    outgoing_.prepare_payload();
    http::async_write(*stream_, outgoing_,
                      [self = shared_from_this()](beast::error_code error, std::size_t) {
                          if (error)
                              return self->failed(error, "cannot send the request");
                          self->readHeader();
                      });
}

void WebFetch::readHeader() {
    // A parser reads a single message, so each hop needs a new one, and bytes left from the
    // previous hop are dropped. From here to the end of readBody() the parser and buffer stay the
    // same, because the header's read may already have taken in part of the body.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(limits_.maxHeader));
    parser_->body_limit(limits_.maxBytes);
    buffer_.clear();
    http::async_read_header(
        *stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error)
                return self->failed(error, "no valid answer");
            const auto& header = self->parser_->get();
            // Only a GET is followed. With a limit of 0, or for a POST, a 302 is handed on as the
            // answer itself.
            const bool follows =
                self->request_.method == http::verb::get && self->limits_.redirects > 0;
            if (follows && isRedirect(header.result_int())) {
                // With a limit of 2, the third redirect raises the count to 3 and ends the fetch.
                if (++self->redirects_ > self->limits_.redirects)
                    return self->fail("more than " + std::to_string(self->limits_.redirects) +
                                      " redirects");
                // The location is resolved against the address that sent it, which after an
                // earlier redirect is no longer the one first asked for.
                auto next = resolveRedirect(self->request_.url,
                                            headerField(header.base(), http::field::location));
                if (const auto* refused = std::get_if<std::string>(&next))
                    return self->fail("a redirect that cannot be followed: " + *refused);
                self->request_.url = std::get<WebUrl>(std::move(next));
                // The next hop replaces this stream: not from inside its own completion.
                return net::post(self->io_, [self] { self->hop(); });
            }
            // An empty refusal lets the reply through. Asking before the body is read spares
            // downloading one that is not wanted.
            if (self->check_) {
                if (std::string refusal = self->check_(header.base()); !refusal.empty())
                    return self->fail(refusal);
            }
            self->readBody();
        });
}

void WebFetch::readBody() {
    http::async_read(*stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                         if (error == http::error::body_limit)
                             return self->fail(self->tooLarge());
                         if (error)
                             return self->failed(error,
                                                 "the " + self->request_.what + " was cut short");
                         self->finish(self->parser_->release(), {});
                     });
}

std::string WebFetch::tooLarge() const {
    // Told in whole KiB: a limit of 65536 bytes reads "64 KiB".
    return "the " + request_.what + " is larger than " + std::to_string(limits_.maxBytes / 1024) +
           " KiB";
}

void WebFetch::failed(const beast::error_code& error, const std::string& doing) {
    // Tested first, because a cancelled operation reports only that it was aborted, which would
    // hide the real cause.
    if (timedOut_)
        return fail("no " + request_.what + " within " + std::to_string(limits_.total.count()) +
                    " ms");
    if (error == http::error::header_limit)
        return fail("the answer's header is too large");
    // Also met while reading the header, when the announced Content-Length is already over the
    // limit.
    if (error == http::error::body_limit)
        return fail(tooLarge());
    fail(doing + ": " + error.message());
}

void WebFetch::fail(const std::string& reason) {
    finish(std::nullopt, reason);
}

void WebFetch::finish(std::optional<Reply> reply, std::string reason) {
    deadline_.cancel();
    if (stream_)
        stream_->close();
    // The completion is taken out before it is called, so that a second finish() finds none. By
    // then the timer is cancelled and the connection closed.
    if (Completion done = std::exchange(done_, nullptr))
        done(std::move(reply), std::move(reason));
}

} // namespace web
