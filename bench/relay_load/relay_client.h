#pragma once

#include "bench/common/bench_server.h"
#include "bench/common/guest_pool.h"
#include "latency_histogram.h"
#include "transport/stream.h"

#include "wire/room_messages.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

using Clock = std::chrono::steady_clock;

// Where the room clients connect and what they present besides their guest's credentials.
struct RelayTarget {
    BenchServer server;
    std::string appId;
    std::string appVersion;
    // Bounds connecting, the TLS and WebSocket handshakes and the closing handshake.
    std::chrono::milliseconds handshakeTimeout{10000};
};

// What arrived at one client from one other member of its room.
struct SenderTally {
    std::int64_t nextSequence = 0;
    std::int64_t inOrder = 0;
    std::int64_t outOfOrder = 0; // a sequence number at or below one already seen
};

// What one client raised and saw.
struct ClientTally {
    int actor = 0;
    std::int64_t raised = 0;
    std::int64_t refused = 0;            // raised events the hub turned down
    std::map<int, SenderTally> bySender; // by actor number, members only
    std::int64_t errors = 0;             // anything unexpected besides lost and reordered events
    std::string firstError;
};

// Deliveries of a whole step, counted by the clients of every thread, so the step knows when
// the events in flight have all arrived.
struct DeliveryCounters {
    std::atomic<std::int64_t> expected{0};
    std::atomic<std::int64_t> delivered{0};
};

class RelayClient;

// What a client tells the room it belongs to; called on the client's IO thread.
class ClientListener {
  public:
    virtual ~ClientListener() = default;
    virtual void connected(RelayClient& client) = 0; // on the master server
    virtual void joined(RelayClient& client) = 0;    // in the room
    virtual void filled(RelayClient& client) = 0;    // sees every member of the full room
    // Anything that went wrong, whether or not the connection goes on; the tally counts it too.
    virtual void failed(RelayClient& client, const std::string& why) = 0;
    virtual void closed(RelayClient& client) = 0; // the connection is over, whatever ended it
};

// One guest's WebSocket connection to the room service. Runs on one IO thread, which every
// call must come from; its events carry [sequence number, microseconds since `epoch` at
// sending], so every receiver measures the relay latency and checks the order.
class RelayClient final : public std::enable_shared_from_this<RelayClient> {
  public:
    RelayClient(boost::asio::io_context& io, const RelayTarget& target, Guest guest, int roomSize,
                Clock::time_point epoch, ClientListener& listener, DeliveryCounters& deliveries,
                LatencyHistogram& latency);

    void connect();
    void createRoom(const std::string& name);
    void joinRoom(const std::string& name);
    // Raises `count` events: at `first` and every `period` after it.
    void raiseEvents(Clock::time_point first, Clock::duration period, std::int64_t count);
    // Leaves by closing the connection; what the room sends meanwhile is no longer checked.
    void close();

    const ClientTally& tally() const { return tally_; }

  private:
    enum class Stage { Connecting, Master, Room, Closing, Done };

    void onConnect(boost::beast::error_code error);
    void onTlsHandshake(boost::beast::error_code error);
    void onHandshake(boost::beast::error_code error);
    void read();
    void onRead(boost::beast::error_code error);
    void handle(const std::string& text);
    void on(const std::string& type, const realtime::RoomMessage& message);
    void onFailure(const std::string& request, const realtime::RequestFailed& failed);
    void onEvent(const realtime::EventReceived& event);
    void addMember(int actor);
    void raiseNext();
    void waitForNextEvent();
    void send(std::string frame);
    void writeFront();
    void onWrite(boost::beast::error_code error);
    void startClose();
    void problem(const std::string& what);
    void finish();

    boost::beast::websocket::stream<transport::Stream> ws_;
    boost::asio::steady_timer timer_;
    boost::beast::flat_buffer buffer_;
    const RelayTarget& target_;
    Guest guest_;
    int roomSize_;
    Clock::time_point epoch_;
    ClientListener& listener_;
    DeliveryCounters& deliveries_;
    LatencyHistogram& latency_;

    Stage stage_ = Stage::Connecting;
    bool open_ = false; // the WebSocket handshake is done
    std::set<int> members_;
    bool filled_ = false;
    Clock::time_point nextEvent_{};
    Clock::duration period_{};
    std::int64_t toRaise_ = 0;
    std::deque<std::string> queue_; // the first is being written
    bool closeStarted_ = false;
    ClientTally tally_;
};
