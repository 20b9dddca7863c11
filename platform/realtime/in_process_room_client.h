#pragma once

#include "platform/realtime/background_keep_alive.h"
#include "platform/realtime/delivery_delay.h"
#include "platform/realtime/room_mirror.h"
#include "platform/room_client.h"
#include "server/realtime/room_hub.h"

#include "engine/app.h"
#include "engine/lifetime.h"

#include <optional>
#include <string>

// The room service in the game's own process (the embedded default, the simulator and the
// tests): requests go straight to the RoomHub, and what the hub queues for this session is
// posted to the App, so it arrives in a later frame as a networked answer would. While
// connected the client also pumps its session on the App's clock: a heartbeat and a drain every
// pump interval, which brings in what other clients caused. Ticking the hub (ending silent
// sessions) is the job of whoever owns the hub. Given a delay profile, other clients' events and
// departures arrive that much later, on the App's clock. Main thread only.
class InProcessRoomClient : public RoomClient {
  public:
    static constexpr double kPumpSeconds = 1.0 / 60.0;

    // `app` and `hub` must outlive the client.
    InProcessRoomClient(engine::App& app, realtime::RoomHub& hub);
    ~InProcessRoomClient() override;
    InProcessRoomClient(const InProcessRoomClient&) = delete;
    InProcessRoomClient& operator=(const InProcessRoomClient&) = delete;

    // A heartbeat and a drain of the session now.
    void pump();
    // Delays what other clients cause from now on (events and departures).
    void setDeliveryDelay(const realtime_clients::DelayProfile& profile);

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
    realtime::Time hubNow() const;
    // Runs `request` on the live session and posts what it queued; without a session the
    // failure goes to `onFailure` instead.
    template <typename Request>
    void send(std::function<void(const RoomError&)> RoomCallbacks::*onFailure, Request request,
              bool creating = false);
    void post(realtime::RoomMessage message, bool created);
    // Posts `message` at once, or, when it comes from another client and deliveries are
    // delayed, at its due time; a room left meanwhile drops it.
    void deliver(realtime::RoomMessage message, bool created);
    void postFailure(std::function<void(const RoomError&)> RoomCallbacks::*onFailure,
                     RoomError error);
    void drain(bool creating);
    // Closes the session from this side; OnDisconnected tells `reason`.
    void end(const std::string& reason);

    engine::App& app_;
    realtime::RoomHub& hub_;
    std::optional<realtime::SessionId> session_;
    realtime_clients::BackgroundKeepAlive keepAlive_;
    realtime_clients::RoomMirror mirror_;
    std::optional<realtime_clients::DeliveryDelay> delay_;
    // Counts the rooms entered and left, so that a delayed message outlives no room change.
    std::uint64_t roomChanges_ = 0;
    engine::Lifetime lifetime_;
};
