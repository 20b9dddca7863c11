// A client reads the server's frames with the same field lists the server writes them with:
// every hub message survives the trip, and a frame that is malformed or out of range is
// refused with the field named.

#include "wire/frame_codec.h"

#include <gtest/gtest.h>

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
    // The list is kept by hand, so a new kind of RoomMessage is covered only once it is added
    // here. The values vary on purpose within a kind: event content appears as null and as a text,
    // properties as a number, a list and none, and 255 is the highest event code, since 256 is
    // refused further down.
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
        // The index tells which alternative of the variant was read, so a frame taken for another
        // kind shows up as such. The fields are then compared by writing the message again, which
        // needs no equality operator on the message types.
        EXPECT_EQ(read.index(), message.index()) << written;
        EXPECT_EQ(wire::writeRoomMessage(read), written);
    }
}

TEST(WsFrameReader, EveryChatMessageReadsBackAsWritten) {
    // Disconnected belongs to both message sets, so the chat reader has to know it as well as the
    // room reader does.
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
    // One failure frame goes through both readers, because a refused Connect looks the same on
    // rooms and chat. Neither reader reports a separate kind of message for it: the client gets
    // Disconnected, with the server's text as the reason.
    const std::string frame =
        wire::writeConnectFailed({HubError::AuthenticationFailed, "The token has expired."});
    const RoomMessage room = wire::readRoomMessage(wire::parseFrame(frame));
    ASSERT_TRUE(std::holds_alternative<Disconnected>(room));
    EXPECT_EQ(std::get<Disconnected>(room).reason, "The token has expired.");
    const ChatMessage chat = wire::readChatMessage(wire::parseFrame(frame));
    ASSERT_TRUE(std::holds_alternative<Disconnected>(chat));
    EXPECT_EQ(std::get<Disconnected>(chat).reason, "The token has expired.");
}

// The refusal of a server frame, or empty when it reads.
std::string refusalOf(const std::string& frame) {
    try {
        // Parsing stands inside the try as well, so a refusal from parseFrame is returned in the
        // same way as one from the room reader.
        wire::readRoomMessage(wire::parseFrame(frame));
        return "";
    } catch (const wire::WireError& error) {
        // The text is copied into the returned string while the exception still exists; a pointer
        // from what() would not outlive the handler.
        return error.what();
    }
}

TEST(WsFrameReader, NumbersReadUpToTheirBoundsAndOnlyTheFrameItselfHasAType) {
    // Both beginnings stop right before a value, and each case supplies that value and the closing
    // brace. With "2147483647}" the first becomes
    // {"type":"MasterChanged","masterActor":2147483647}.
    const std::string master = R"({"type":"MasterChanged","masterActor":)";
    const std::string event = R"({"type":"EventReceived","code":1,"senderActor":1,"content":)";
    const std::string outOfRange =
        R"(The field "masterActor" must be a whole number from -2147483648 to 2147483647.)";
    const std::string notContent = R"(The field "content" must be null, a 32-bit whole number, )"
                                   "a text, or a list of those numbers and texts.";
    // The bounds are tried on both sides: 2147483647 reads and 2147483648 does not.
    // 18446744073709551615 is 2^64-1, which would pass as -1 if it were simply cut to 32 bits, and
    // 1.0 is refused although its value is whole. One bad number in a list refuses the whole
    // content, and the message names "content" rather than the element. The last two cases show
    // that "type" is allowed at the top of a frame but not inside a room entry.
    const struct {
        std::string frame;
        std::string refusal; // empty: read
    } cases[] = {
        {master + "2147483647}", ""},
        {master + "-2147483648}", ""},
        {master + "2147483648}", outOfRange},
        {master + "-2147483649}", outOfRange},
        {master + "18446744073709551615}", outOfRange},
        {master + "1.0}", outOfRange},
        {master + "\"1\"}", outOfRange},
        {event + "[-2147483648,2147483647]}", ""},
        {event + "2147483648}", notContent},
        {event + "[1,-2147483649]}", notContent},
        {R"({"type":"PlayerEntered","type2":1,"actorNumber":1,"nickName":"a","userId":"a"})",
         R"(The field "type2" is not part of this frame.)"},
        {R"({"type":"RoomList","rooms":[{"type":"x","name":"r","playerCount":1,"maxPlayers":4,
             "isOpen":true,"lobbyProperties":{}}]})",
         R"(The field "rooms[0].type" is not part of this frame.)"},
    };
    // The whole text is compared, so rewording a refusal in the codec means changing it here too.
    for (const auto& item : cases)
        EXPECT_EQ(refusalOf(item.frame), item.refusal) << item.frame;
}

TEST(WsFrameReader, MalformedServerFramesAreRefusedNamingTheField) {
    // Only a part of each refusal is checked: the field's path or the offending type. Paths reach
    // into lists, as in actors[0].userId for an actor without that field. 4294967296 is 2^32 and
    // would become actor 0 if cut to 32 bits. Subscribed is a valid chat message, yet the room
    // reader must refuse it, and the names in "request" and "code" must be known ones.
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
            // npos means the expected part is absent, in which case the frame and the actual
            // refusal are printed.
            EXPECT_NE(std::string(error.what()).find(refusal.named), std::string::npos)
                << refusal.frame << " -> " << error.what();
        }
    }
}

} // namespace
} // namespace platform_tests
