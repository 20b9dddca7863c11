#pragma once

#include "server/realtime/hub_types.h"
#include "server/ws/outgoing_frame.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace realtime::ws {

// Where a hub's messages for one connection go. Called under the hub's lock, so it only hands
// the frames over (to the connection's strand, which writes their text) and never calls back
// into the hub.
class Outbox {
  public:
    virtual ~Outbox() = default;
    // `closeReason` is set when the hub ended the session: the frames are its last.
    virtual void deliver(std::vector<Frame> frames, std::optional<std::string> closeReason) = 0;
};

// One hub as a connection sees it. Safe to call from any thread: calls are serialised inside.
class HubPort {
  public:
    virtual ~HubPort() = default;
    virtual Result<SessionId> connect(const Credentials& credentials,
                                      std::weak_ptr<Outbox> outbox) = 0;
    // A request frame's text; throws WireError when it is not a request this hub takes.
    virtual void receive(SessionId session, std::string_view text) = 0;
    virtual void heartbeat(SessionId session) = 0;
    virtual void close(SessionId session) = 0;
    // Ends sessions gone silent; called by the server's timer.
    virtual void tick() = 0;
};

} // namespace realtime::ws
