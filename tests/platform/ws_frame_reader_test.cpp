// A client reads the server's frames with the same field lists the server writes them with:
// every hub message survives the trip, and a frame that is malformed or out of range is
// refused with the field named.

#include "server/ws/frame_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace platform_tests {
namespace {

namespace wire = realtime::wire;
using namespace realtime;

TEST(WsFrameReader, EveryRoomMessageReadsBackAsWritten) {
    const Actor host{1, "0123456789ABCDEF", "0123456789ABCDEF"};
    const Actor guest{2, "FEDCBA9876543210", "FEDCBA9876543210"};
    const std::vector<RoomMessage> messages = {
        ConnectedToMaster{},
        JoinedLobby{},
        RoomList{std::make_shared<const std::vector<RoomInfo>>(
            std::vector<RoomInfo>{RoomInfo{"r1", 1, 4, true, {{"mode", std::int32_t(2)}}},
                                  RoomInfo{"r2", 4, 4, false, {}}})},
        RequestFailed{RoomRequest::JoinRandomRoom, {HubError::NoMatchFound, "No room fits."}},
        JoinedRoom{"r1",
                   2,
                   1,
                   4,
                   true,
                   false,
                   {{"mode", std::int32_t(-5)}, {"tags", std::vector<Atom>{std::int32_t(1), "x"}}},
                   {host, guest}},
        LeftRoom{},
        PlayerEntered{guest},
        PlayerLeft{2},
        MasterChanged{2},
        RoomFlagsChanged{false, true},
        EventReceived{255, std::monostate{}, 1},
        EventReceived{7, std::string("six"), 2},
        ObjectCreated{3, "Piece", 1},
        ObjectRemoved{3},
        Disconnected{"The session went silent; connect again."},
    };
    for (const RoomMessage& message : messages) {
        const std::string written = wire::writeRoomMessage(message);
        const RoomMessage read = wire::readRoomMessage(wire::parseFrame(written));
        EXPECT_EQ(read.index(), message.index()) << written;
        EXPECT_EQ(wire::writeRoomMessage(read), written);
    }
}

TEST(WsFrameReader, EveryChatMessageReadsBackAsWritten) {
    const std::vector<ChatMessage> messages = {
        ChatConnected{},
        Subscribed{{"lobby", "clan"}},
        ChatRequestFailed{ChatRequest::SendPrivate, {HubError::LimitExceeded, "Too long."}},
        StatusUpdate{"0123456789ABCDEF", 6},
        PrivateMessage{"0123456789ABCDEF", "FEDCBA9876543210", "good game"},
        Disconnected{"Bye."},
    };
    for (const ChatMessage& message : messages) {
        const std::string written = wire::writeChatMessage(message);
        const ChatMessage read = wire::readChatMessage(wire::parseFrame(written));
        EXPECT_EQ(read.index(), message.index()) << written;
        EXPECT_EQ(wire::writeChatMessage(read), written);
    }
}

TEST(WsFrameReader, ARefusedConnectReadsAsDisconnectedWithTheServersReason) {
    const std::string frame =
        wire::writeConnectFailed({HubError::AuthenticationFailed, "The token has expired."});
    const RoomMessage room = wire::readRoomMessage(wire::parseFrame(frame));
    ASSERT_TRUE(std::holds_alternative<Disconnected>(room));
    EXPECT_EQ(std::get<Disconnected>(room).reason, "The token has expired.");
    const ChatMessage chat = wire::readChatMessage(wire::parseFrame(frame));
    ASSERT_TRUE(std::holds_alternative<Disconnected>(chat));
    EXPECT_EQ(std::get<Disconnected>(chat).reason, "The token has expired.");
}

TEST(WsFrameReader, MalformedServerFramesAreRefusedNamingTheField) {
    const struct {
        std::string frame;
        std::string named; // part of the refusal
    } cases[] = {
        {R"({"type":"Teleported"})", "Teleported"},
        {R"({"type":"Subscribed","channels":[]})", "Subscribed"}, // a chat frame on rooms
        {R"({"type":"EventReceived","code":256,"content":1,"senderActor":1})", "code"},
        {R"({"type":"EventReceived","code":1,"content":1})", "senderActor"},
        {R"({"type":"EventReceived","code":1,"content":{"a":1},"senderActor":1})", "content"},
        {R"({"type":"PlayerLeft","actorNumber":4294967296})", "actorNumber"},
        {R"({"type":"PlayerLeft","actorNumber":2,"extra":true})", "extra"},
        {R"({"type":"JoinedRoom","name":"r","localActor":1,"masterActor":1,"maxPlayers":4,
             "isOpen":true,"isVisible":true,"customProperties":{},
             "actors":[{"actorNumber":1,"nickName":"a"}]})",
         "actors[0].userId"},
        {R"({"type":"RoomList","rooms":[7]})", "rooms[0]"},
        {R"({"type":"RequestFailed","request":"Fly","code":"RoomFull","message":"m"})", "request"},
        {R"({"type":"RequestFailed","request":"JoinRoom","code":"Bogus","message":"m"})", "code"},
    };
    for (const auto& refusal : cases) {
        try {
            wire::readRoomMessage(wire::parseFrame(refusal.frame));
            ADD_FAILURE() << "read: " << refusal.frame;
        } catch (const wire::WireError& error) {
            EXPECT_NE(std::string(error.what()).find(refusal.named), std::string::npos)
                << refusal.frame << " -> " << error.what();
        }
    }
}

// A full hub of rooms with the longest names and lobby properties allowed, in plain letters and
// in control characters (which the wire escapes to six bytes each): the lobby's list still
// reaches a client in one frame it accepts.
TEST(WsFrameReader, TheLobbyListAtTheRoomLimitFitsOneFrame) {
    for (const char letter : {'n', '\x01'}) {
        const RoomLimits limits;
        auto verify = [](const std::string&, const std::string& user, const std::string&) {
            return std::optional<std::string>(user);
        };
        RoomHub hub(RoomHubConfig{{"app", "1", "app"}, verify, limits});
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
