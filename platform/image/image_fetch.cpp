#include "platform/image/image_fetch.h"

#include "transport/client_tls.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace images {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

std::string_view field(const http::fields& fields, http::field name) {
    const auto value = fields[name];
    return {value.data(), value.size()};
}

bool isRedirect(unsigned status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// "image/png" or "image/jpeg", in any case, parameters allowed.
bool isPictureType(std::string_view type) {
    std::string bare(type.substr(0, type.find(';')));
    bare.erase(
        std::remove_if(bare.begin(), bare.end(), [](unsigned char c) { return std::isspace(c); }),
        bare.end());
    std::transform(bare.begin(), bare.end(), bare.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return bare == "image/png" || bare == "image/jpeg";
}

} // namespace

void ImageFetch::start(net::io_context& io, std::shared_ptr<transport::TlsContext> tls,
                       ImageUrl url, Limits limits, Completion done) {
    auto fetch =
        std::make_shared<ImageFetch>(io, std::move(tls), std::move(url), limits, std::move(done));
    fetch->deadline_.expires_after(limits.total);
    fetch->deadline_.async_wait([weak = std::weak_ptr<ImageFetch>(fetch)](beast::error_code error) {
        const auto self = weak.lock();
        if (error || !self)
            return;
        self->timedOut_ = true;
        self->resolver_.cancel();
        if (self->stream_)
            self->stream_->tcp().cancel();
    });
    fetch->hop();
}

ImageFetch::ImageFetch(net::io_context& io, std::shared_ptr<transport::TlsContext> tls,
                       ImageUrl url, Limits limits, Completion done)
    : io_(io), tls_(std::move(tls)), url_(std::move(url)), limits_(limits), done_(std::move(done)),
      resolver_(io), deadline_(io) {}

void ImageFetch::hop() {
    if (url_.secure && !tls_)
        return fail("https is not available: the game has no TLS set-up");
    if (stream_)
        stream_->close();
    stream_.reset();
    resolver_.async_resolve(
        url_.host, std::to_string(url_.port),
        [self = shared_from_this()](beast::error_code error, tcp::resolver::results_type found) {
            if (error)
                return self->failed(error, "cannot resolve " + self->url_.host);
            try {
                self->stream_.emplace(transport::clientStream(
                    beast::tcp_stream(self->io_), self->url_.secure ? self->tls_ : nullptr,
                    self->url_.host));
            } catch (const std::runtime_error& refused) {
                return self->fail(refused.what());
            }
            self->stream_->tcp().async_connect(found, [self](beast::error_code connected,
                                                             const tcp::endpoint&) {
                if (connected)
                    return self->failed(connected, "cannot connect to " + self->url_.authority());
                self->handshake();
            });
        });
}

void ImageFetch::handshake() {
    stream_->async_handshake(net::ssl::stream_base::client,
                             [self = shared_from_this()](beast::error_code error) {
                                 if (error && self->timedOut_)
                                     return self->failed(error, "");
                                 if (error)
                                     return self->fail(transport::handshakeFailure(
                                         *self->stream_->tls(), error, self->url_.authority()));
                                 self->send();
                             });
}

void ImageFetch::send() {
    request_ = {http::verb::get, url_.target, 11};
    request_.set(http::field::host, url_.authority());
    request_.set(http::field::user_agent, "ludo-zorvi");
    request_.set(http::field::accept, "image/png, image/jpeg");
    request_.keep_alive(false);
    http::async_write(*stream_, request_,
                      [self = shared_from_this()](beast::error_code error, std::size_t) {
                          if (error)
                              return self->failed(error, "cannot send the request");
                          self->readHeader();
                      });
}

void ImageFetch::readHeader() {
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
            const unsigned status = header.result_int();
            if (isRedirect(status)) {
                if (++self->redirects_ > self->limits_.redirects)
                    return self->fail("more than " + std::to_string(self->limits_.redirects) +
                                      " redirects");
                auto next = resolveRedirect(self->url_, field(header, http::field::location));
                if (const auto* refused = std::get_if<std::string>(&next))
                    return self->fail("a redirect that cannot be followed: " + *refused);
                self->url_ = std::get<ImageUrl>(std::move(next));
                // The next hop replaces this stream: not from inside its own completion.
                return net::post(self->io_, [self] { self->hop(); });
            }
            if (status != 200)
                return self->fail("the server answered " + std::to_string(status));
            const std::string_view type = field(header, http::field::content_type);
            if (!isPictureType(type))
                return self->fail("the answer is not a PNG or JPEG picture (content type \"" +
                                  std::string(type.substr(0, 64)) + "\")");
            self->readBody();
        });
}

void ImageFetch::readBody() {
    http::async_read(*stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                         if (error == http::error::body_limit)
                             return self->fail("the picture is larger than " +
                                               std::to_string(self->limits_.maxBytes / 1024) +
                                               " KiB");
                         if (error)
                             return self->failed(error, "the picture was cut short");
                         self->finish(std::move(self->parser_->get().body()), {});
                     });
}

void ImageFetch::failed(const beast::error_code& error, const std::string& doing) {
    if (timedOut_)
        return fail("no picture within " + std::to_string(limits_.total.count()) + " ms");
    if (error == http::error::header_limit)
        return fail("the answer's header is too large");
    if (error == http::error::body_limit)
        return fail("the picture is larger than " + std::to_string(limits_.maxBytes / 1024) +
                    " KiB");
    fail(doing + ": " + error.message());
}

void ImageFetch::fail(const std::string& reason) {
    finish(std::nullopt, reason);
}

void ImageFetch::finish(std::optional<std::string> body, std::string reason) {
    deadline_.cancel();
    if (stream_)
        stream_->close();
    if (Completion done = std::exchange(done_, nullptr))
        done(std::move(body), std::move(reason));
}

} // namespace images
