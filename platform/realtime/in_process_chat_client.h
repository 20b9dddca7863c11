#pragma once

#include "platform/chat_client.h"
#include "platform/realtime/chat_delivery.h"
#include "server/realtime/chat_hub.h"

#include "engine/app.h"

#include <optional>
#include <string>
#include <vector>

// The chat service in the game's own process: requests go straight to the ChatHub; Service()
// sends the heartbeat, drains what the hub queued for this session and makes the callbacks
// there. Ticking the hub (ending silent sessions) is the job of whoever owns the hub. Main
// thread only.
class InProcessChatClient : public ChatClient {
  public:
    // `app` and `hub` must outlive the client; the App gives the time of the heartbeats. The
    // hub serves one app id and checks the token against it, so the app id given to Connect
    // only matters to networked connectors.
    InProcessChatClient(engine::App& app, realtime::ChatHub& hub);
    ~InProcessChatClient() override;
    InProcessChatClient(const InProcessChatClient&) = delete;
    InProcessChatClient& operator=(const InProcessChatClient&) = delete;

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
    realtime::Time hubNow() const;
    // Runs `request` on the live session, else keeps a failure for the next Service().
    template <typename Request> void send(realtime::ChatRequest kind, Request request);

    engine::App& app_;
    realtime::ChatHub& hub_;
    std::optional<realtime::SessionId> session_;
    realtime_clients::ChatDelivery delivery_;
    // Answers made here rather than by the hub, delivered first by the next Service().
    std::vector<realtime::ChatMessage> local_;
};
