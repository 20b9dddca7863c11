#pragma once

#include "platform/realtime/background_keep_alive.h"
#include "platform/realtime/room_mirror.h"
#include "platform/realtime/ws_connection.h"
#include "platform/room_client.h"
#include "platform/server_endpoint.h"

#include "engine/app.h"
#include "engine/lifetime.h"

#include <cstdint>
#include <memory>
#include <string>

// The room service of ludo-server over WebSocket, plain or TLS (path /v1/rooms). Requests go out as
// frames from the connection's IO thread; every frame the server sends is posted to the App, so the
// callbacks run in its frames on the main thread, in the order the server sent them. A lost
// connection ends in OnDisconnected with why; the client does not reconnect by itself. While
// the app is paused the IO thread keeps the connection alive until the background keep-alive
// runs out, which a watch on the App's clock checks. Main thread only.
class WsRoomClient : public RoomClient {
  public:
    // `app` must outlive the client.
    WsRoomClient(engine::App& app, ServerEndpoint server);
    // Closes the connection; answers not delivered by then are dropped.
    ~WsRoomClient() override;
    WsRoomClient(const WsRoomClient&) = delete;
    WsRoomClient& operator=(const WsRoomClient&) = delete;

    void Connect(const RealtimeLogin& login) override;
    void Disconnect() override;
    void setKeepAliveInBackground(double seconds) override;
    double keepAliveInBackground() const { return keepAlive_.seconds(); }

    void JoinLobby() override;
    void JoinRandomRoom(const RoomProperties& expected) override;
    void CreateRoom(const std::string& name, const RoomOptions& options) override;
    void JoinRoom(const std::string& name) override;
    void LeaveRoom() override;
    void SetRoomOpen(bool isOpen) override;
    void SetRoomVisible(bool isVisible) override;
    void RaiseEvent(std::uint8_t code, const RoomContent& content) override;
    void Instantiate(const std::string& templateName) override;

    bool IsConnected() const override { return mirror_.connected; }
    bool InLobby() const override { return mirror_.inLobby; }
    bool InRoom() const override { return mirror_.inRoom; }
    const std::string& CurrentRoomName() const override { return mirror_.roomName; }
    const RoomProperties& CurrentRoomProperties() const override { return mirror_.properties; }
    int CurrentRoomMaxPlayers() const override { return mirror_.maxPlayers; }
    bool CurrentRoomIsOpen() const override { return mirror_.isOpen; }
    bool CurrentRoomIsVisible() const override { return mirror_.isVisible; }
    const std::vector<RoomPlayer>& Players() const override { return mirror_.players; }
    int LocalActorNumber() const override { return mirror_.localActor; }
    int MasterClientActorNumber() const override { return mirror_.masterActor; }
    bool IsMasterClient() const override {
        return mirror_.inRoom && mirror_.localActor == mirror_.masterActor;
    }
    const std::vector<NetworkObject>& Objects() const override { return mirror_.objects; }

  private:
    // Sends `frame` on the live connection; without one the failure goes to `onFailure`.
    void send(std::function<void(const RoomError&)> RoomCallbacks::*onFailure,
              const std::string& frame);
    void postFailure(std::function<void(const RoomError&)> RoomCallbacks::*onFailure,
                     RoomError error);
    // IO thread: one server frame of connection `generation`.
    void received(const std::string& text, unsigned generation);
    // Main thread: a message of connection `generation`; those of an earlier one are dropped.
    void apply(const realtime::RoomMessage& message, unsigned generation);
    void closeConnection();
    // Closes the connection from this side; OnDisconnected tells `reason`.
    void end(const std::string& reason);

    engine::App& app_;
    ServerEndpoint server_;
    realtime_clients::BackgroundKeepAlive keepAlive_;
    realtime_clients::RoomMirror mirror_;
    // CreateRoom requests whose answer has not come: that JoinedRoom also makes OnCreatedRoom.
    int pendingCreates_ = 0;
    unsigned generation_ = 0;
    engine::Lifetime lifetime_;
    // Declared last: its IO thread stops before anything it reports to goes.
    std::unique_ptr<realtime_clients::WsConnection> connection_;
};
