#pragma once

#include "bench_server.h"
#include "transport/stream.h"

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <chrono>
#include <deque>
#include <memory>
#include <string>

// What a load client is told by its socket; called on the socket's IO thread.
class LoadSocketListener {
  public:
    virtual ~LoadSocketListener() = default;
    virtual void opened() = 0;                          // the WebSocket handshake is done
    virtual void received(const std::string& text) = 0; // one text frame
    // Anything that went wrong, whether or not the connection goes on.
    virtual void failed(const std::string& why) = 0;
    virtual void closed() = 0; // the connection is over, whatever ended it; once
};

// One WebSocket connection of a load benchmark to a realtime service of ludo-server, plain or
// TLS, on one IO thread, which every call must come from: it connects, reads every frame and
// writes frames in order. Pings keep the server's heartbeat satisfied while idle. The listener
// must outlive the connection's close.
class LoadSocket final : public std::enable_shared_from_this<LoadSocket> {
  public:
    struct Target {
        BenchServer server;
        std::string path;
        // Bounds connecting, the TLS and WebSocket handshakes and the closing handshake.
        std::chrono::milliseconds handshakeTimeout{10000};
    };

    LoadSocket(boost::asio::io_context& io, const Target& target, LoadSocketListener& listener);

    void connect();
    // Dropped once closing; failed() when too many wait, as the thread cannot keep up.
    void send(std::string frame);
    // Closes after the frame being written; what arrives meanwhile is still handed over.
    void close();
    // The server has said it ends the session and closes next: no more frames are sent, and
    // the end of the connection is no failure.
    void expectEnd();

  private:
    enum class Stage { Connecting, Open, Closing, Done };

    void onConnect(boost::beast::error_code error);
    void onTlsHandshake(boost::beast::error_code error);
    void onHandshake(boost::beast::error_code error);
    void read();
    void onRead(boost::beast::error_code error);
    void writeFront();
    void onWrite(boost::beast::error_code error);
    void startClose();
    // Past this, the end of the connection is no failure.
    bool ending() const { return stage_ == Stage::Closing || stage_ == Stage::Done; }
    void finish();

    boost::beast::websocket::stream<transport::Stream> ws_;
    boost::beast::flat_buffer buffer_;
    const Target& target_;
    LoadSocketListener& listener_;
    Stage stage_ = Stage::Connecting;
    bool open_ = false;             // the WebSocket handshake is done
    std::deque<std::string> queue_; // the first is being written
    bool closeStarted_ = false;
};
