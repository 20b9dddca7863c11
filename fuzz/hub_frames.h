#pragma once

#include "fuzz/frame_round_trip.h"
#include "server/realtime/hub_types.h"
#include "server/ws/request_frames.h"

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

// Drives a room or chat hub as its WebSocket driver does, from untrusted client frames: each
// line of the input is one frame from one of the players signed in, in turn. A "Connect" frame
// signs a further player in. A frame is applied or refused with a reason, never anything else,
// and every message the hub answers with is a frame the game reads back unchanged.
namespace fuzz {

inline const std::string kAppId = "ludo-rooms";
inline const realtime::ServiceIdentity kIdentity{kAppId, "1.4", kAppId};
// Enough players to fill a room and have one waiting in the lobby.
constexpr std::size_t kMaxPlayers = 5;

// Accepts every username with the token "t".
inline std::optional<std::string> acceptAll(const std::string& token, const std::string& user,
                                            const std::string&) {
    if (token != "t")
        return std::nullopt;
    return user;
}

// A refused request and an ended session say why, for the player to read.
template <typename Sent> void checkToldWhy(const Sent& sent) {
    if constexpr (requires { sent.failure.message; })
        check(!sent.failure.message.empty(), "a refused request is told why");
    if constexpr (std::is_same_v<Sent, realtime::Disconnected>)
        check(!sent.reason.empty(), "an ended session is told why");
}

template <typename Hub, typename Message> class HubFrames {
  public:
    using Apply = void (*)(Hub&, realtime::SessionId, const nlohmann::json&, realtime::Time);

    HubFrames(Hub& hub, Apply apply, FrameReader<Message> read, FrameWriter<Message> write)
        : hub_(hub), apply_(apply), read_(read), write_(write) {
        for (const char* user : {"AAAA000000000001", "AAAA000000000002"})
            connect(realtime::Credentials{user, "t", kIdentity.appId, kIdentity.appVersion});
        check(players_.size() == 2, "the first two players sign in");
    }

    void play(std::string_view input) {
        for (const std::string_view line : lines(input)) {
            now_ += realtime::Time(250);
            if (!players_.empty())
                receive(players_[turn_++ % players_.size()], line);
            hub_.tick(now_);
            deliver();
        }
    }

  private:
    void receive(realtime::SessionId player, std::string_view text) {
        try {
            const nlohmann::json frame = realtime::wire::parseFrame(text);
            hub_.heartbeat(player, now_);
            if (realtime::wire::frameType(frame) == "Connect")
                connect(realtime::wire::read<realtime::wire::Connect>(frame));
            else
                apply_(hub_, player, frame, now_);
        } catch (const realtime::wire::WireError& refused) {
            check(*refused.what() != '\0', "a refused frame is told why", text);
        }
    }

    void connect(const realtime::Credentials& credentials) {
        if (players_.size() >= kMaxPlayers)
            return;
        const auto result = hub_.connect(credentials, now_);
        if (const auto* session = std::get_if<realtime::SessionId>(&result))
            players_.push_back(*session);
        else
            check(!std::get<realtime::Failure>(result).message.empty(),
                  "a refused connection is told why", credentials.username);
    }

    // What the driver hands to the connections; a session the hub ended leaves the turns.
    void deliver() {
        for (const realtime::SessionId session : hub_.takeQueued()) {
            for (const Message& message : hub_.drain(session)) {
                checkReadsBack(message, read_, write_);
                std::visit([](const auto& sent) { checkToldWhy(sent); }, message);
                if (std::holds_alternative<realtime::Disconnected>(message))
                    std::erase(players_, session);
            }
        }
    }

    Hub& hub_;
    Apply apply_;
    FrameReader<Message> read_;
    FrameWriter<Message> write_;
    std::vector<realtime::SessionId> players_;
    realtime::Time now_{0};
    std::size_t turn_ = 0;
};

} // namespace fuzz
