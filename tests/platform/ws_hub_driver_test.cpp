// How the hub's messages become frames: a broadcast to the whole lobby is one shared frame,
// and the longest list fits a frame.

#include "server/ws/hub_driver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform_tests {
namespace {

using namespace realtime;
using namespace realtime::ws;

class RecordingOutbox final : public Outbox {
  public:
    void deliver(std::vector<Frame> frames, std::optional<std::string>) override {
        for (Frame& frame : frames)
            this->frames.push_back(std::move(frame));
    }

    // The last frame of `type` delivered, or null.
    Frame last(const std::string& type) const {
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            if (nlohmann::json::parse((*it)->text())["type"] == type)
                return *it;
        return nullptr;
    }

    std::vector<Frame> frames;
};

RoomHubConfig anyoneConfig() {
    auto verify = [](const std::string&, const std::string& user, const std::string&) {
        return std::optional<std::string>(user);
    };
    return RoomHubConfig{{"app", "1", "app"}, verify, {}};
}

TEST(HubDriver, AListForTheWholeLobbyIsOneFrameTheyShare) {
    RoomDriver driver(anyoneConfig());
    std::vector<std::shared_ptr<RecordingOutbox>> lobby;
    for (const std::string user : {"A", "B", "C"}) {
        auto outbox = std::make_shared<RecordingOutbox>();
        const SessionId session =
            std::get<SessionId>(driver.connect(Credentials{user, "t", "app", "1"}, outbox));
        driver.receive(session, R"({"type":"JoinLobby"})");
        lobby.push_back(outbox);
    }
    auto creator = std::make_shared<RecordingOutbox>();
    const SessionId session =
        std::get<SessionId>(driver.connect(Credentials{"D", "t", "app", "1"}, creator));
    driver.receive(session, R"({"type":"CreateRoom","name":"r","maxPlayers":4,"isVisible":true,)"
                            R"("isOpen":true,"customProperties":{},"lobbyProperties":[]})");

    const Frame list = lobby[0]->last("RoomList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(nlohmann::json::parse(list->text())["rooms"].size(), 1u);
    EXPECT_TRUE(list->replaceable());
    for (const auto& member : lobby)
        EXPECT_EQ(member->last("RoomList"), list);
    EXPECT_FALSE(creator->last("JoinedRoom")->replaceable());
}

// A full hub of rooms with the longest names and lobby properties allowed, in plain letters and
// in control characters (which the wire escapes to six bytes each): the lobby's list still
// reaches a client in one frame it accepts.
TEST(HubDriver, TheLobbyListAtTheRoomLimitFitsOneFrame) {
    for (const char letter : {'n', '\x01'}) {
        const RoomHubConfig config = anyoneConfig();
        const RoomLimits& limits = config.limits;
        RoomHub hub(config);
        auto connect = [&](const std::string& user) {
            return std::get<SessionId>(hub.connect(Credentials{user, "t", "app", "1"}, Time{0}));
        };
        const std::size_t keyLength = 8;
        const std::size_t valueLength = limits.maxLobbyPropertyBytes - keyLength;
        for (std::size_t i = 0; i < limits.maxRooms; ++i) {
            const std::string index = std::to_string(i);
            RoomOptions options;
            options.name = std::string(limits.maxRoomNameLength - index.size(), letter) + index;
            options.customProperties = {
                {std::string(keyLength, 'k'), std::string(valueLength, letter)}};
            options.lobbyProperties = {std::string(keyLength, 'k')};
            const SessionId creator = connect("u" + index);
            hub.createRoom(creator, options);
            ASSERT_EQ(hub.roomCount(), i + 1) << "room " << i << " refused";
            hub.drain(creator);
        }
        const SessionId watcher = connect("watcher");
        hub.joinLobby(watcher);
        std::vector<std::string> frames;
        for (const RoomMessage& message : hub.drain(watcher)) {
            frames.push_back(wire::writeRoomMessage(message));
        }
        for (const std::string& frame : frames) {
            EXPECT_LE(frame.size(), wire::kMaxFrameBytes);
        }
        const auto list = std::find_if(frames.begin(), frames.end(), [](const std::string& frame) {
            return frame.find("\"RoomList\"") != std::string::npos;
        });
        ASSERT_NE(list, frames.end());
        const RoomMessage read = wire::readRoomMessage(wire::parseFrame(*list));
        EXPECT_GE(std::get<RoomList>(read).rooms->size(),
                  letter == 'n' ? limits.maxListedRooms : 1u);
    }
}

} // namespace
} // namespace platform_tests
