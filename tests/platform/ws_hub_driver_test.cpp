// How the hub's messages become frames: a broadcast to the whole lobby is one shared frame,
// and a frame's text is the codec's.

#include "server/ws/hub_driver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

} // namespace
} // namespace platform_tests
