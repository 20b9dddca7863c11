/*
 * Waits on a loopback port for the browser to come back from a log-in and passes on the query it
 * brings. open() binds the port, wait() starts the deadline and the accepting, and each accepted
 * socket gets a Connection that reads one request and answers it. The first GET for the expected
 * path, or the deadline, ends the wait through finish(), which closes the listener and calls the
 * completion. Pending handlers and connections hold the listener by shared pointer; the deadline
 * holds it weakly.
 */
#include "platform/social/redirect_listener.h"

#include "platform/social/oauth_answers.h"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <utility>

namespace social {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr const char* kReturnPage =
    "Ludo Zorvi has your answer. You can close this page and return to the game.\n";
constexpr const char* kNotHerePage = "Nothing is here: return to Ludo Zorvi.\n";

// Whole seconds are told as seconds, anything else in milliseconds: 300000 gives "300 s", 1500
// gives "1500 ms".
std::string waited(std::chrono::milliseconds wait) {
    if (wait.count() % 1000 == 0)
        return std::to_string(wait.count() / 1000) + " s";
    return std::to_string(wait.count()) + " ms";
}

} // namespace

// One browser connection: one request read within the limits, one answer, closed.
class RedirectListener::Connection : public std::enable_shared_from_this<Connection> {
  public:
    Connection(std::shared_ptr<RedirectListener> listener, tcp::socket socket)
        : listener_(std::move(listener)), stream_(std::move(socket)) {
        // Counted from construction to release(), which accept() compares with `atOnce`. The
        // shared pointer keeps the listener, and so the counter, alive until the connection is
        // gone.
        ++listener_->open_;
    }
    ~Connection() { release(); }

    void read() {
        parser_.header_limit(static_cast<std::uint32_t>(listener_->limits_.maxHeader));
        // Set once and not renewed for the answer, so reading the request and writing the reply
        // share this time.
        stream_.expires_after(listener_->limits_.perConnection);
        http::async_read(stream_, buffer_, parser_,
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                             if (!error)
                                 self->answer();
                         });
    }

    // The connection no longer counts among those open, before the browser can see it end.
    void release() {
        // Runs after the reply is written and again from the destructor; the flag lets only the
        // first run lower the count. A connection that fails while reading is released by the
        // destructor alone.
        if (!std::exchange(released_, true))
            --listener_->open_;
    }

  private:
    void answer() {
        const auto& request = parser_.get();
        const std::string target(request.target().data(), request.target().size());
        // `done_` is empty once the wait has ended, so a second request for the same path, on a
        // connection accepted earlier, gets the 404 page.
        const bool isRedirect = request.method() == http::verb::get &&
                                splitTarget(target).first == listener_->path_ && listener_->done_;
        // The outcome is settled before the browser hears back, so that a browser that ends as
        // soon as it has its page never ends first.
        if (isRedirect)
            listener_->heard(target);
        reply_ = {isRedirect ? http::status::ok : http::status::not_found, 11};
        reply_.set(http::field::content_type, "text/plain; charset=utf-8");
        reply_.set(http::field::cache_control, "no-store");
        reply_.body() = isRedirect ? kReturnPage : kNotHerePage;
        reply_.keep_alive(false);
        reply_.prepare_payload();
        // The reply is a member because the write reads from it until it completes. The connection
        // is shut down whether or not the write succeeded.
        http::async_write(stream_, reply_,
                          [self = shared_from_this()](beast::error_code, std::size_t) {
                              self->release();
                              beast::error_code ignored;
                              self->stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
                          });
    }

    std::shared_ptr<RedirectListener> listener_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    // A redirect has no body: any body is refused by the empty body's limit.
    http::request_parser<http::empty_body> parser_;
    http::response<http::string_body> reply_;
    bool released_ = false;
};

std::variant<std::shared_ptr<RedirectListener>, std::string>
RedirectListener::open(net::io_context& io, std::string path, Limits limits) {
    // The constructor throws when the system refuses the socket; here that becomes the reason
    // returned to the caller.
    try {
        return std::make_shared<RedirectListener>(io, std::move(path), limits);
    } catch (const boost::system::system_error& refused) {
        return "cannot listen on 127.0.0.1 for the browser's answer (" +
               std::string(refused.code().message()) + ")";
    }
}

// Port 0 lets the system choose, and the chosen port is then read back for the address. Members
// are initialised in the order they are declared, so `uri_` has to stay after `path_` and
// `acceptor_` in the class.
RedirectListener::RedirectListener(net::io_context& io, std::string path, Limits limits)
    : path_(std::move(path)), limits_(limits),
      acceptor_(io, tcp::endpoint(net::ip::address_v4::loopback(), 0)), deadline_(io),
      uri_("http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + path_) {}

void RedirectListener::wait(Completion done) {
    done_ = std::move(done);
    deadline_.expires_after(limits_.wait);
    // A weak pointer, so that the timer alone does not keep an abandoned listener alive. A
    // cancelled timer arrives here with an error and is ignored.
    deadline_.async_wait([weak = weak_from_this()](beast::error_code error) {
        if (const auto self = weak.lock(); self && !error)
            self->finish(std::nullopt,
                         "no answer came from the browser within " + waited(self->limits_.wait));
    });
    accept();
}

void RedirectListener::accept() {
    acceptor_.async_accept(
        [self = shared_from_this()](beast::error_code error, tcp::socket socket) {
            // close() ends a pending accept with an error, but an accept that had already
            // succeeded can still arrive afterwards, hence the second test. Returning without
            // another accept() lets go of the listener.
            if (error || !self->acceptor_.is_open())
                return;
            // More connections than a browser makes for one page: the surplus is closed unread.
            if (self->open_ < self->limits_.atOnce)
                std::make_shared<Connection>(self, std::move(socket))->read();
            self->accept();
        });
}

void RedirectListener::heard(std::string target) {
    // Copied, because splitTarget() returns views into `target`.
    const std::string query(splitTarget(target).second);
    finish(query, {});
}

void RedirectListener::finish(std::optional<std::string> query, std::string reason) {
    // Taken out before close(), which clears `done_`. A late second call, such as a deadline
    // already due when the redirect came, finds it empty and calls nothing.
    Completion done = std::exchange(done_, nullptr);
    close();
    if (done)
        done(std::move(query), std::move(reason));
}

void RedirectListener::close() {
    done_ = nullptr;
    deadline_.cancel();
    beast::error_code ignored;
    acceptor_.close(ignored);
}

} // namespace social
