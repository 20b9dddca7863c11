#pragma once

#include "server/ws/hub_port.h"
#include "server/ws/request_frames.h"
#include "wire/frame_codec.h"

#include <chrono>
#include <map>
#include <mutex>
#include <utility>

namespace realtime::ws {

// Serves one hub to many connections: every call runs under one lock, and after each the
// queued messages of every connection are handed to its outbox in order. `Codec` supplies
// apply(hub, session, frame, now) and write(message).
template <typename Hub, typename Codec> class HubDriver final : public HubPort {
  public:
    template <typename Config> explicit HubDriver(Config config) : hub_(std::move(config)) {}

    Result<SessionId> connect(const Credentials& credentials,
                              std::weak_ptr<Outbox> outbox) override {
        std::lock_guard lock(mutex_);
        Result<SessionId> result = hub_.connect(credentials, now());
        if (const SessionId* session = std::get_if<SessionId>(&result))
            outboxes_[*session] = std::move(outbox);
        flush();
        return result;
    }

    void receive(SessionId session, std::string_view text) override {
        const nlohmann::json frame = wire::parseFrame(text);
        std::lock_guard lock(mutex_);
        hub_.heartbeat(session, now());
        Codec::apply(hub_, session, frame, now());
        flush();
    }

    void heartbeat(SessionId session) override {
        std::lock_guard lock(mutex_);
        hub_.heartbeat(session, now());
    }

    void close(SessionId session) override {
        std::lock_guard lock(mutex_);
        outboxes_.erase(session);
        hub_.close(session);
        flush();
    }

    void tick() override {
        std::lock_guard lock(mutex_);
        hub_.tick(now());
        flush();
    }

  private:
    Time now() const {
        return std::chrono::duration_cast<Time>(std::chrono::steady_clock::now() - start_);
    }

    // Hands over what the hub queued, visiting only the sessions it gave messages to, so a
    // frame costs what it caused rather than a pass over every connection.
    void flush() {
        for (const SessionId session : hub_.takeQueued()) {
            const auto it = outboxes_.find(session);
            if (it == outboxes_.end())
                continue;
            std::vector<Frame> frames;
            std::optional<std::string> closeReason;
            for (const auto& message : hub_.drain(session)) {
                if (const auto* ended = std::get_if<Disconnected>(&message))
                    closeReason = ended->reason;
                frames.push_back(std::make_shared<const std::string>(Codec::write(message)));
            }
            const std::shared_ptr<Outbox> outbox = it->second.lock();
            if (outbox && !frames.empty())
                outbox->deliver(std::move(frames), closeReason);
            if (closeReason || !outbox)
                outboxes_.erase(it);
        }
    }

    std::mutex mutex_;
    Hub hub_;
    std::map<SessionId, std::weak_ptr<Outbox>> outboxes_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

struct RoomCodec {
    static void apply(RoomHub& hub, SessionId session, const nlohmann::json& frame, Time now) {
        applyRoomFrame(hub, session, frame, now);
    }
    static std::string write(const RoomMessage& message) { return wire::writeRoomMessage(message); }
};

struct ChatCodec {
    static void apply(ChatHub& hub, SessionId session, const nlohmann::json& frame, Time now) {
        applyChatFrame(hub, session, frame, now);
    }
    static std::string write(const ChatMessage& message) { return wire::writeChatMessage(message); }
};

using RoomDriver = HubDriver<RoomHub, RoomCodec>;
using ChatDriver = HubDriver<ChatHub, ChatCodec>;

} // namespace realtime::ws
