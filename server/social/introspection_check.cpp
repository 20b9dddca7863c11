/*
 * Asks the social network about a token with one HTTP POST and turns whatever happens into a
 * verdict. A check builds its own IO context and exchange, whose handlers run in a chain: resolve,
 * connect, handshake, write, read the header, read the body. Each handler either starts the next
 * step or finishes through end(), which stores the verdict. The calling thread drives that chain
 * until it finishes or the time limit passes, and no verdict by then means a timeout.
 */
#include "server/social/introspection_check.h"

#include "server/backend/secrets.h"
#include "server/social/introspection_answer.h"
#include "transport/client_tls.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <functional>
#include <optional>
#include <stdexcept>

namespace social_check {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using backend::SocialTokenVerdict;

namespace {

// One introspection request and its answer, run on an IO context of the caller's; ends by
// setting `verdict`.
class Exchange {
  public:
    // `now` gives unix time in seconds, read when the answer has come.
    Exchange(net::io_context& io, const IntrospectionSettings& settings,
             http::request<http::string_body> request, std::function<std::int64_t()> now)
        : io_(io), settings_(settings), request_(std::move(request)), now_(std::move(now)),
          resolver_(io) {
        // Both limits must be in place before the first read, since the parser applies them as
        // bytes arrive.
        parser_.header_limit(static_cast<std::uint32_t>(settings.maxHeaderBytes));
        parser_.body_limit(settings.maxBodyBytes);
    }

    // Starts the chain and returns at once; the work happens while the IO context runs. The
    // handlers capture `this`, so the exchange must neither move nor be destroyed while the
    // context is still running.
    void start() {
        const ProviderUrl& provider = settings_.provider;
        // Stops before any network traffic. connect() hands over a null TLS context for plain
        // http, so without this check an https provider lacking one would be passed on in the same
        // way.
        if (provider.secure && !settings_.tls)
            return end(
                SocialTokenVerdict::unavailable("https is not set up for the social network"));
        resolver_.async_resolve(provider.host, std::to_string(provider.port),
                                [this](beast::error_code error, tcp::resolver::results_type found) {
                                    if (error)
                                        return failed("cannot resolve", error);
                                    connect(found);
                                });
    }

    const std::optional<SocialTokenVerdict>& verdict() const { return verdict_; }

  private:
    // Makes the stream only now, after the name is resolved, which is why end() must cope with
    // there being none.
    void connect(const tcp::resolver::results_type& found) {
        const ProviderUrl& provider = settings_.provider;
        try {
            stream_.emplace(transport::clientStream(
                beast::tcp_stream(io_), provider.secure ? settings_.tls : nullptr, provider.host));
        } catch (const std::runtime_error& refused) {
            return end(SocialTokenVerdict::unavailable(refused.what()));
        }
        // Tries the resolved endpoints in turn, so an error here means that none of them could be
        // reached.
        stream_->tcp().async_connect(found, [this](beast::error_code error, const tcp::endpoint&) {
            if (error)
                return failed("cannot connect to", error);
            stream_->async_handshake(
                net::ssl::stream_base::client, [this](beast::error_code shook) {
                    if (shook)
                        return end(SocialTokenVerdict::unavailable(transport::handshakeFailure(
                            *stream_->tls(), shook,
                            "the social network at " + settings_.provider.text())));
                    write();
                });
        });
    }

    void write() {
        // The write refers to request_ until it completes, which is why the request is a member
        // and not a local.
        http::async_write(*stream_, request_, [this](beast::error_code error, std::size_t) {
            if (error)
                return failed("cannot send the request to", error);
            // The header first: read together with the body, a declared length over the limit
            // would not be refused before the body is read (Boost 1.74).
            http::async_read_header(*stream_, buffer_, parser_,
                                    [this](beast::error_code read, std::size_t) {
                                        if (read)
                                            return unread(read);
                                        readBody();
                                    });
        });
    }

    void readBody() {
        // Continues with the same buffer and parser: reading the header may already have pulled in
        // the start of the body, and those bytes wait in buffer_.
        http::async_read(*stream_, buffer_, parser_, [this](beast::error_code read, std::size_t) {
            if (read)
                return unread(read);
            answered(parser_.get());
        });
    }

    // Tells an answer over the limits from a broken connection, since the first is no network
    // error and deserves its own message. Serves both the header and the body read.
    void unread(const beast::error_code& error) {
        if (error == http::error::header_limit || error == http::error::body_limit)
            return end(SocialTokenVerdict::unavailable(
                "the introspection answer is larger than this server reads"));
        failed("no whole answer from", error);
    }

    // Only a 200 is read as an introspection answer. Redirects are not followed: a 302 ends as
    // unavailable with its status in the message.
    void answered(const http::response<http::string_body>& answer) {
        const unsigned status = answer.result_int();
        if (status == 200)
            return end(readIntrospection(answer.body(), settings_.clientId, now_()));
        // A 401 concerns the credentials this server sent, not the user's token, so it must not
        // come out as a refusal of the token.
        if (status == 401)
            return end(SocialTokenVerdict::unavailable(
                "the social network refused this server's client id or secret (status 401): "
                "check the ones it was given"));
        end(SocialTokenVerdict::unavailable("the social network answered status " +
                                            std::to_string(status)));
    }

    // `doing` opens the sentence and must read on into "the social network at", as "cannot connect
    // to" does.
    void failed(const std::string& doing, const beast::error_code& error) {
        end(SocialTokenVerdict::unavailable(doing + " the social network at " +
                                            settings_.provider.text() + ": " + error.message()));
    }

    // Every path finishes here. The first verdict stands even if a later handler reports an error.
    // No further step is started afterwards, so the context runs out of work and run_for can
    // return before the time limit.
    void end(SocialTokenVerdict verdict) {
        if (!verdict_)
            verdict_ = std::move(verdict);
        if (stream_)
            stream_->close();
    }

    net::io_context& io_;
    // A reference, as io_ is: both must outlive the exchange.
    const IntrospectionSettings& settings_;
    http::request<http::string_body> request_;
    std::function<std::int64_t()> now_;
    tcp::resolver resolver_;
    std::optional<transport::Stream> stream_;
    beast::flat_buffer buffer_;
    http::response_parser<http::string_body> parser_;
    // Empty until end() is called; check() reads an empty one as a timeout.
    std::optional<SocialTokenVerdict> verdict_;
};

// Compares plain ASCII ranges, so the locale has no influence and bytes of 0x80 and above are
// never kept as they are.
bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

// Example: "a b/c" becomes "a+b%2Fc". A literal plus becomes %2B, so it cannot be mistaken for a
// space.
std::string formEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a byte above 0x7f would be negative and the shift below would
        // index before the start of kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            encoded += c;
        } else if (byte == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0f];
        }
    }
    return encoded;
}

// Id and secret are encoded before they are joined, so a colon inside the id cannot pass for the
// separator: "a:b" becomes "a%3Ab". The second initializer reads settings_, not the moved-from
// parameter, and so needs settings_ to be declared before authorization_.
IntrospectionCheck::IntrospectionCheck(IntrospectionSettings settings)
    : settings_(std::move(settings)),
      authorization_("Basic " + backend::secrets::toBase64(formEncode(settings_.clientId) + ":" +
                                                           formEncode(settings_.clientSecret))) {}

// Asks the configured clock at each call, so a clock supplied through the settings also decides
// when tokens expire.
std::int64_t IntrospectionCheck::nowSeconds() const {
    if (settings_.nowSeconds)
        return settings_.nowSeconds();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Blocks the calling thread while it runs the whole exchange. Nothing is kept between calls:
// neither connection nor verdict is reused.
SocialTokenVerdict IntrospectionCheck::check(const std::string& token) {
    // basePath never ends in a slash when it comes from parseProviderUrl, so "/a" gives
    // "/a/oauth/introspect" and an empty one "/oauth/introspect". The 11 means HTTP/1.1.
    http::request<http::string_body> request{http::verb::post,
                                             settings_.provider.basePath + "/oauth/introspect", 11};
    request.set(http::field::host, settings_.provider.authority());
    request.set(http::field::user_agent, "ludo-server");
    request.set(http::field::accept, "application/json");
    request.set(http::field::content_type, "application/x-www-form-urlencoded");
    request.set(http::field::authorization, authorization_);
    // The connection serves this one request, so the provider is told to close it after answering.
    request.keep_alive(false);
    request.body() = "token=" + formEncode(token);
    // Sets Content-Length from the body, so it has to come after the body is filled in.
    request.prepare_payload();

    // Declared first, so that the exchange's socket and timers go before it.
    net::io_context io;
    Exchange exchange(io, settings_, std::move(request), [this] { return nowSeconds(); });
    exchange.start();
    // Runs the handlers on this thread. The limit covers the whole chain, name resolution
    // included, rather than each step separately.
    io.run_for(settings_.timeLimit);
    if (exchange.verdict())
        return *exchange.verdict();
    return SocialTokenVerdict::unavailable("the social network at " + settings_.provider.text() +
                                           " gave no answer within " +
                                           std::to_string(settings_.timeLimit.count()) + " ms");
}

} // namespace social_check
