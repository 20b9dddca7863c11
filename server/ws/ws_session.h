#pragma once

#include "server/http/connection_quota.h"
#include "server/ws/hub_port.h"
#include "transport/stream.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace realtime::ws {

using UpgradeRequest = boost::beast::http::request<boost::beast::http::string_body>;

// One WebSocket connection to a hub. Its first frame must be Connect; after that every text
// frame is a request, and any frame, ping or pong counts as a heartbeat. It pings the client
// every kPingInterval, so a client that only answers pings stays alive. All its work runs on
// its own strand; one write is in flight at a time, with a queue bounded in bytes behind it.
class WsSession final : public Outbox, public std::enable_shared_from_this<WsSession> {
  public:
    static constexpr std::chrono::seconds kPingInterval{5};
    // What may wait for a client, in the frames' bytes and their bookkeeping: four of the
    // largest frames. A client that lets more pile up reads too slowly and is closed.
    static constexpr std::size_t kMaxQueuedBytes = 256 * 1024;

    // `stream` is plain or TLS with its handshake done. `place` is the connection's share of its
    // address's quota, held while it is open.
    WsSession(transport::Stream&& stream, HubPort& port,
              std::optional<backend::web::ConnectionQuota::Ticket> place);

    // Completes the handshake of an upgrade request already read.
    void run(UpgradeRequest request);
    // Completes the handshake, then closes at once telling the client `reason`.
    void turnAway(UpgradeRequest request, std::string reason);
    // Closes the connection, telling the client why. Safe from any thread.
    void stop(std::string reason);

    void deliver(std::vector<Frame> frames, std::optional<std::string> closeReason) override;

  private:
    void onAccept(boost::beast::error_code error);
    void read();
    void ping();
    void onRead(boost::beast::error_code error);
    void handle(const std::string& text);
    // Queues a frame; a replaceable one takes the place of the replaceable one waiting.
    void send(Frame frame);
    // What a queued frame counts against kMaxQueuedBytes.
    static std::size_t cost(const Frame& frame);
    void write();
    void onWrite(boost::beast::error_code error);
    // Sends what is queued, then closes with `code` and `reason`.
    void closeAfterWrites(boost::beast::websocket::close_code code, std::string reason);
    void startClose();
    // The connection is over: the hub hears of it once.
    void finish();

    boost::beast::websocket::stream<transport::Stream> ws_;
    boost::beast::flat_buffer buffer_;
    boost::asio::steady_timer timer_; // the next ping; once closing, the deadline to close

    HubPort& port_;
    std::optional<backend::web::ConnectionQuota::Ticket> place_;
    std::optional<std::string> refusal_;
    std::optional<SessionId> session_;
    std::deque<Frame> queue_; // the front one is in flight while writing_
    std::size_t queuedBytes_ = 0;
    bool writing_ = false;
    std::optional<boost::beast::websocket::close_reason> closing_;
    bool closeStarted_ = false;
    bool finished_ = false;
};

} // namespace realtime::ws
