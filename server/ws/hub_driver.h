#pragma once

#include "server/ws/hub_port.h"
#include "server/ws/request_frames.h"
#include "wire/frame_codec.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <variant>
#include <vector>

namespace realtime::ws {

// Serves one hub to many connections: every call runs under one lock, and after each the
// queued messages of every connection are handed to its outbox in order, as frames the
// connection writes out of the lock. `Codec` supplies its Message type, apply(hub, session,
// frame, now), write(message), sharedBody(message) (what the hub gives several sessions in one
// object, or null) and replaceable(message) (only its latest one matters).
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

    using Message = typename Codec::Message;
    // The frames made in one flush of bodies the hub shares, by body; holding the body keeps
    // its address from being reused while the flush runs.
    using SharedFrames = std::map<const void*, std::pair<std::shared_ptr<const void>, Frame>>;

    // Hands over what the hub queued, visiting only the sessions it gave messages to, so a
    // frame costs what it caused rather than a pass over every connection.
    void flush() {
        SharedFrames shared;
        for (const SessionId session : hub_.takeQueued()) {
            const auto it = outboxes_.find(session);
            if (it == outboxes_.end())
                continue;
            std::vector<Frame> frames;
            std::optional<std::string> closeReason;
            for (Message& message : hub_.drain(session)) {
                if (const auto* ended = std::get_if<Disconnected>(&message))
                    closeReason = ended->reason;
                frames.push_back(frameOf(std::move(message), shared));
            }
            const std::shared_ptr<Outbox> outbox = it->second.lock();
            if (outbox && !frames.empty())
                outbox->deliver(std::move(frames), closeReason);
            if (closeReason || !outbox)
                outboxes_.erase(it);
        }
    }

    // A frame to be written from `message`; a body the hub shares among sessions (the lobby's
    // list) becomes one frame for all of them, written once.
    static Frame frameOf(Message message, SharedFrames& shared) {
        const std::shared_ptr<const void> body = Codec::sharedBody(message);
        if (body) {
            if (const auto found = shared.find(body.get()); found != shared.end())
                return found->second.second;
        }
        const bool replaceable = Codec::replaceable(message);
        Frame frame = std::make_shared<const OutgoingFrame>(
            [message = std::move(message)] { return Codec::write(message); }, replaceable);
        if (body)
            shared.emplace(body.get(), std::pair(body, frame));
        return frame;
    }

    std::mutex mutex_;
    Hub hub_;
    std::map<SessionId, std::weak_ptr<Outbox>> outboxes_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

struct RoomCodec {
    using Message = RoomMessage;
    static void apply(RoomHub& hub, SessionId session, const nlohmann::json& frame, Time now) {
        applyRoomFrame(hub, session, frame, now);
    }
    static std::string write(const RoomMessage& message) { return wire::writeRoomMessage(message); }
    // Every lobby member gets the same list; a newer one makes a waiting one worthless.
    static std::shared_ptr<const void> sharedBody(const RoomMessage& message) {
        const auto* list = std::get_if<RoomList>(&message);
        return list ? list->rooms : nullptr;
    }
    static bool replaceable(const RoomMessage& message) {
        return std::holds_alternative<RoomList>(message);
    }
};

struct ChatCodec {
    using Message = ChatMessage;
    static void apply(ChatHub& hub, SessionId session, const nlohmann::json& frame, Time now) {
        applyChatFrame(hub, session, frame, now);
    }
    static std::string write(const ChatMessage& message) { return wire::writeChatMessage(message); }
    static std::shared_ptr<const void> sharedBody(const ChatMessage&) { return nullptr; }
    static bool replaceable(const ChatMessage&) { return false; }
};

using RoomDriver = HubDriver<RoomHub, RoomCodec>;
using ChatDriver = HubDriver<ChatHub, ChatCodec>;

} // namespace realtime::ws
