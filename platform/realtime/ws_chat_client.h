#pragma once

#include "platform/chat_client.h"
#include "platform/realtime/chat_delivery.h"
#include "platform/realtime/ws_connection.h"
#include "platform/server_endpoint.h"
#include "wire/chat_messages.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The chat service of ludo-server over WebSocket, plain or TLS (path /v1/chat). Requests go out as
// frames from the connection's IO thread; what the server sends waits in a queue until the next
// Service(), which makes the callbacks in the order it came. A lost connection ends in
// OnDisconnected with why; the client does not reconnect by itself. Main thread only.
class WsChatClient : public ChatClient {
  public:
    explicit WsChatClient(ServerEndpoint server);
    // Closes the connection; messages not delivered by then are dropped.
    ~WsChatClient() override;
    WsChatClient(const WsChatClient&) = delete;
    WsChatClient& operator=(const WsChatClient&) = delete;

    void Connect(const RealtimeLogin& login) override;
    void Disconnect() override;
    void Service() override;
    bool IsConnected() const override { return delivery_.connected; }

    void Subscribe(const std::vector<std::string>& channels) override;
    void SetOnlineStatus(int status) override;
    void AddFriends(const std::vector<std::string>& userIds) override;
    void RemoveFriends(const std::vector<std::string>& userIds) override;
    void SendPrivateMessage(const std::string& userId, const std::string& message) override;

  private:
    struct Arrival {
        unsigned generation = 0;
        realtime::ChatMessage message;
    };

    // Sends `frame` on the live connection, else keeps a failure for the next Service().
    void send(realtime::ChatRequest kind, const std::string& frame);
    // Any thread.
    void queue(unsigned generation, realtime::ChatMessage message);
    // IO thread: one server frame of connection `generation`.
    void received(const std::string& text, unsigned generation);
    void closeConnection();

    ServerEndpoint server_;
    realtime_clients::ChatDelivery delivery_;
    unsigned generation_ = 0;
    std::mutex mutex_;
    std::vector<Arrival> arrivals_; // guarded by mutex_
    // Declared last: its IO thread stops before anything it reports to goes.
    std::unique_ptr<realtime_clients::WsConnection> connection_;
};
