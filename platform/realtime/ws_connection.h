#pragma once

#include "platform/server_endpoint.h"
#include "transport/stream.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace realtime_clients {

// One WebSocket connection to a realtime service of ludo-server, plain or TLS (wss), worked by
// an IO thread of its own: it connects, sends the first frame, then sends frames in the order
// submitted and hands every frame it reads to `onFrame`. While open it pings every kPingSeconds,
// which the server takes as the session's heartbeat; anything heard from the server (a frame, a
// pong, a ping) shows it is there, and kSilenceSeconds without any of it means it is gone. It never
// reconnects: once lost, it calls `onClosed` once with why, and a new connection is needed.
class WsConnection {
  public:
    static constexpr int kPingSeconds = 5;
    static constexpr int kSilenceSeconds = 15;

    struct Handlers {
        // IO thread. Throwing (a frame that cannot be read) ends the connection.
        std::function<void(const std::string& frame)> onFrame;
        // IO thread, at most once, never after the destructor began.
        std::function<void(const std::string& reason)> onClosed;
    };

    // `service` names the service in reasons ("room service"). Starts connecting at once.
    WsConnection(ServerEndpoint server, std::string path, std::string service,
                 std::string firstFrame, Handlers handlers);
    WsConnection(const WsConnection&) = delete;
    WsConnection& operator=(const WsConnection&) = delete;
    // Closes the connection cleanly, waiting a short while for the server's answer; frames not
    // handed over by then are dropped, and no handler runs any more.
    ~WsConnection();

    // Any thread.
    void send(std::string frame);

  private:
    void connect();
    void handshake();
    void onConnected();
    void read();
    void writeNext();
    void ping();
    // Something came from the server: it is still there.
    void heard();
    void shutdown();
    void fail(const std::string& reason);
    void failWith(const boost::beast::error_code& error);
    void closeSocket();
    // The TCP layer under the WebSocket and TLS, once connecting began.
    boost::beast::tcp_stream& tcpLayer();

    ServerEndpoint server_;
    std::string path_;
    std::string service_;
    Handlers handlers_;
    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    boost::asio::ip::tcp::resolver resolver_;
    // Made on the IO thread when connecting.
    std::optional<boost::beast::websocket::stream<transport::Stream>> ws_;
    boost::beast::flat_buffer buffer_;
    boost::asio::steady_timer pingTimer_;
    boost::asio::steady_timer closeTimer_;
    std::chrono::steady_clock::time_point lastHeard_;
    std::deque<std::string> outgoing_; // the front one is being written once open
    bool open_ = false;
    bool writing_ = false;
    bool done_ = false; // lost or shutting down: nothing more is reported
    // Declared last: started once everything it uses exists.
    std::thread thread_;
};

} // namespace realtime_clients
