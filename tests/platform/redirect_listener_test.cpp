// The loopback listener for the browser's redirect, met with raw connections as a browser or
// another program on this computer would make them.
#include "platform/social/redirect_listener.h"
#include "tests/platform/raw_http.h"

#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>

#include <atomic>
#include <future>
#include <optional>
#include <string>
#include <thread>

namespace social {
namespace {

using platform_tests::RawConnection;

// One outcome of the wait: `query` is set when the redirect came, and stays empty when the wait
// ended without it, with `reason` saying why.
struct Heard {
    std::optional<std::string> query;
    std::string reason;
};

// A listener on an IO thread of its own, waiting from the start.
class RedirectListenerTest : public testing::Test {
  protected:
    void listen(RedirectListener::Limits limits) {
        auto opened = RedirectListener::open(io_, "/ludo-zorvi/login", limits);
        ASSERT_TRUE(std::holds_alternative<std::shared_ptr<RedirectListener>>(opened));
        listener_ = std::get<std::shared_ptr<RedirectListener>>(opened);
        const std::string uri = listener_->redirectUri();
        ASSERT_EQ(uri.rfind("http://127.0.0.1:", 0), 0u) << uri;
        ASSERT_EQ(uri.substr(uri.find('/', 17)), "/ludo-zorvi/login");
        port_ = static_cast<std::uint16_t>(std::stoi(uri.substr(17, uri.find('/', 17) - 17)));
        // Posted rather than called, so the wait starts on the IO thread, where its handlers run
        // too.
        boost::asio::post(io_, [this] {
            listener_->wait([this](std::optional<std::string> query, std::string reason) {
                // Counted before the promise is set, so a test that has got its `Heard` also sees
                // the count. A second answer would make `set_value` throw on the IO thread.
                ++answers_;
                heard_.set_value({std::move(query), std::move(reason)});
            });
        });
        thread_ = std::thread([this] { io_.run(); });
    }

    ~RedirectListenerTest() override {
        // The work guard would keep `run()` going for ever, so it is stopped first. The join must
        // end before the members the callback uses are destroyed.
        io_.stop();
        if (thread_.joinable())
            thread_.join();
    }

    Heard waitHeard() {
        // A promise gives out its future once, so a test can call this only once.
        auto future = heard_.get_future();
        EXPECT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        return future.get();
    }

    static std::string get(const std::string& target) {
        return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    }

    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_{
        io_.get_executor()};
    std::shared_ptr<RedirectListener> listener_;
    std::uint16_t port_ = 0;
    std::promise<Heard> heard_;
    // Written on the IO thread and read on the test's.
    std::atomic<int> answers_{0};
    std::thread thread_;
};

TEST_F(RedirectListenerTest, OtherRequestsAreTurnedAwayAndTheRedirectIsHeardOnce) {
    listen({});
    // What a browser asks besides the redirect, and what no browser sends: none ends the wait.
    const std::string oversized =
        "GET /ludo-zorvi/login?code=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Big: " +
        std::string(9000, 'x') + "\r\n\r\n";
    // Like the oversized request, this one has the redirect's own path and a code, so the path
    // cannot be why it is turned away.
    const std::string withBody = "POST /ludo-zorvi/login?code=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                 "Content-Length: 3\r\n\r\nabc";
    for (const std::string& request :
         {get("/favicon.ico"), get("/ludo-zorvi/login/x?code=1"), oversized, withBody}) {
        RawConnection connection(port_);
        connection.send(request);
        const auto reply = connection.receive();
        EXPECT_NE(reply.status, 200u) << request.substr(0, 40);
    }
    EXPECT_EQ(answers_.load(), 0);

    RawConnection browser(port_);
    browser.send(get("/ludo-zorvi/login?code=abc&state=s"));
    const auto page = browser.receive();
    EXPECT_EQ(page.status, 200u);
    EXPECT_EQ(page.header("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_NE(page.body.find("return to the game"), std::string::npos) << page.body;
    const Heard heard = waitHeard();
    // The query comes without its path and question mark, and an empty optional would compare
    // unequal.
    EXPECT_EQ(heard.query, "code=abc&state=s");

    // Once heard, nobody is listened to any more.
    EXPECT_THROW(RawConnection late(port_), std::exception);
    EXPECT_EQ(answers_.load(), 1);
}

TEST_F(RedirectListenerTest, IdleConnectionsBeyondAFewAreClosedAndTheRedirectStillComes) {
    RedirectListener::Limits limits;
    limits.atOnce = 2;
    listen(limits);
    // Connections a browser opens ahead and never uses.
    RawConnection idle1(port_), idle2(port_);
    // The two idle connections fill both places, so this third one is over the limit.
    RawConnection surplus(port_);
    EXPECT_TRUE(surplus.closedWithin(std::chrono::seconds(2)));
    // Half a request line leaves this connection unfinished, so it goes on holding its place.
    idle1.send("GET /fav");
    EXPECT_FALSE(idle1.closedWithin(std::chrono::milliseconds(100)));
    // Both idle ones are still open: the redirect comes on a third once one ends.
    idle2.send(get("/favicon.ico"));
    EXPECT_EQ(idle2.receive().status, 404u);
    // The close frees one of the two places, which the browser's connection then takes.
    EXPECT_TRUE(idle2.closedWithin(std::chrono::seconds(2)));
    RawConnection browser(port_);
    browser.send(get("/ludo-zorvi/login?error=access_denied"));
    EXPECT_EQ(browser.receive().status, 200u);
    // A refused sign-in is a redirect as well: its query is handed on unjudged.
    EXPECT_EQ(waitHeard().query, "error=access_denied");
}

TEST_F(RedirectListenerTest, SlowConnectionsAreCutAndTheWaitEndsWithAReason) {
    RedirectListener::Limits limits;
    limits.perConnection = std::chrono::milliseconds(300);
    limits.wait = std::chrono::milliseconds(1500);
    listen(limits);
    RawConnection slow(port_);
    // The blank line that ends the headers never comes, so even the right target must not count as
    // the redirect.
    slow.send("GET /ludo-zorvi/login?code=1 HTTP/1.1\r\n");
    EXPECT_TRUE(slow.closedWithin(std::chrono::seconds(2)));
    const Heard heard = waitHeard();
    EXPECT_FALSE(heard.query);
    // The reason names the 1500 ms of the whole wait, not the 300 ms that cut the single
    // connection.
    EXPECT_NE(heard.reason.find("no answer came from the browser within 1500 ms"),
              std::string::npos)
        << heard.reason;
}

} // namespace
} // namespace social
