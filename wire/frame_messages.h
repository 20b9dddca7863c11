/*
 * Maps realtime messages to their JSON fields, with one visit per type that serves both
 * directions. The stream s is either a FrameReader, which fills m, or a FrameWriter, which copies
 * from it, so both sides share one list of names. The type of each member picks the stream's
 * overload, and with it the check or conversion applied. The quoted names are what travels, so
 * changing one breaks peers that still use the old name. Messages without fields still need an
 * empty visit, because the general Fields template is only declared.
 */
#pragma once

#include "wire/chat_messages.h"
#include "wire/frame_fields.h"
#include "wire/room_messages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The fields of every realtime frame besides its "type".
// The server reads requests and writes what the hubs send; a client does the reverse.
namespace realtime::wire {

// The first frame of every connection: the client's credentials.
using Connect = Credentials;
struct NoFields {};
struct JoinRoomRequest {
    std::string name;
};
struct JoinRandomRequest {
    Properties expected;
};
// Unset differs from false: a frame that gives only isOpen as false leaves isVisible unset, and
// the writer sends an unset flag as null.
struct FlagsRequest {
    std::optional<bool> isOpen;
    std::optional<bool> isVisible;
};
struct EventRequest {
    // Travels as a JSON number, so 200 is written as 200; the type limits it to 0 through 255.
    std::uint8_t code = 0;
    Content content;
};
struct InstantiateRequest {
    std::string templateName;
};
struct ChannelsRequest {
    std::vector<std::string> channels;
};
struct StatusRequest {
    int status = 0;
};
struct FriendsRequest {
    std::vector<std::string> userIds;
};
struct PrivateRequest {
    std::string recipient;
    std::string text;
};
// The answer to a frame that could not be read.
struct FrameError {
    std::string message;
};
// A request turned down ("RequestFailed"), or a refused Connect ("ConnectFailed"): the request
// and the error by name.
struct FailureFrame {
    // Plain texts, so enum values such as those of RoomRequest have to be turned into names before
    // they are stored here.
    std::string request;
    std::string code;
    std::string message;
};

// clang-format off
template <> struct Fields<Connect> {
    // The JSON name is "version" although the member is appVersion.
    static void visit(auto& s, auto& m) { s("username", m.username); s("token", m.token); s("appId", m.appId); s("version", m.appVersion); }
};
template <> struct Fields<NoFields> { static void visit(auto&, auto&) {} };
template <> struct Fields<JoinRoomRequest> { static void visit(auto& s, auto& m) { s("name", m.name); } };
template <> struct Fields<JoinRandomRequest> { static void visit(auto& s, auto& m) { s("expected", m.expected); } };
template <> struct Fields<FlagsRequest> { static void visit(auto& s, auto& m) { s("isOpen", m.isOpen); s("isVisible", m.isVisible); } };
template <> struct Fields<EventRequest> { static void visit(auto& s, auto& m) { s("code", m.code); s("content", m.content); } };
template <> struct Fields<InstantiateRequest> { static void visit(auto& s, auto& m) { s("templateName", m.templateName); } };
// A list of texts has its own overload in both streams; the template for lists would look for
// Fields of std::string.
template <> struct Fields<ChannelsRequest> { static void visit(auto& s, auto& m) { s("channels", m.channels); } };
template <> struct Fields<StatusRequest> { static void visit(auto& s, auto& m) { s("status", m.status); } };
template <> struct Fields<FriendsRequest> { static void visit(auto& s, auto& m) { s("userIds", m.userIds); } };
template <> struct Fields<PrivateRequest> { static void visit(auto& s, auto& m) { s("recipient", m.recipient); s("text", m.text); } };
template <> struct Fields<FrameError> { static void visit(auto& s, auto& m) { s("message", m.message); } };
template <> struct Fields<FailureFrame> { static void visit(auto& s, auto& m) { s("request", m.request); s("code", m.code); s("message", m.message); } };

template <> struct Fields<RoomOptions> {
    static void visit(auto& s, auto& m) {
        s("name", m.name); s("maxPlayers", m.maxPlayers); s("isVisible", m.isVisible); s("isOpen", m.isOpen);
        // Here lobbyProperties is a set of keys, sent as a list of texts; in RoomInfo the same
        // JSON name carries keys together with their values.
        s("customProperties", m.customProperties); s("lobbyProperties", m.lobbyProperties);
    }
};

template <> struct Fields<Actor> { static void visit(auto& s, auto& m) { s("actorNumber", m.actorNumber); s("nickName", m.nickName); s("userId", m.userId); } };
template <> struct Fields<RoomInfo> {
    static void visit(auto& s, auto& m) {
        s("name", m.name); s("playerCount", m.playerCount); s("maxPlayers", m.maxPlayers); s("isOpen", m.isOpen);
        s("lobbyProperties", m.lobbyProperties);
    }
};
template <> struct Fields<ConnectedToMaster> { static void visit(auto&, auto&) {} };
template <> struct Fields<JoinedLobby> { static void visit(auto&, auto&) {} };
// rooms is a shared pointer to a const list. The writer dereferences it, so it must not be null;
// the reader builds a new list and replaces the pointer.
template <> struct Fields<RoomList> { static void visit(auto& s, auto& m) { s("rooms", m.rooms); } };
template <> struct Fields<JoinedRoom> {
    static void visit(auto& s, auto& m) {
        s("name", m.name); s("localActor", m.localActor); s("masterActor", m.masterActor); s("maxPlayers", m.maxPlayers);
        s("isOpen", m.isOpen); s("isVisible", m.isVisible); s("customProperties", m.customProperties); s("actors", m.actors);
    }
};
template <> struct Fields<LeftRoom> { static void visit(auto&, auto&) {} };
// Visits the actor on the same stream, so actorNumber, nickName and userId lie directly in the
// frame with no "actor" object around them. Fields<Actor> must stay defined above this line, since
// the name does not depend on a template parameter.
template <> struct Fields<PlayerEntered> { static void visit(auto& s, auto& m) { Fields<Actor>::visit(s, m.actor); } };
template <> struct Fields<PlayerLeft> { static void visit(auto& s, auto& m) { s("actorNumber", m.actorNumber); } };
template <> struct Fields<MasterChanged> { static void visit(auto& s, auto& m) { s("masterActor", m.masterActor); } };
// Plain bools, unlike FlagsRequest, so both flags are written with a value even when just one has
// changed.
template <> struct Fields<RoomFlagsChanged> { static void visit(auto& s, auto& m) { s("isOpen", m.isOpen); s("isVisible", m.isVisible); } };
template <> struct Fields<EventReceived> { static void visit(auto& s, auto& m) { s("code", m.code); s("content", m.content); s("senderActor", m.senderActor); } };
template <> struct Fields<ObjectCreated> { static void visit(auto& s, auto& m) { s("objectId", m.objectId); s("templateName", m.templateName); s("ownerActor", m.ownerActor); } };
template <> struct Fields<ObjectRemoved> { static void visit(auto& s, auto& m) { s("objectId", m.objectId); } };
template <> struct Fields<Disconnected> { static void visit(auto& s, auto& m) { s("reason", m.reason); } };
template <> struct Fields<ChatConnected> { static void visit(auto&, auto&) {} };
template <> struct Fields<Subscribed> { static void visit(auto& s, auto& m) { s("channels", m.channels); } };
template <> struct Fields<StatusUpdate> { static void visit(auto& s, auto& m) { s("userId", m.userId); s("status", m.status); } };
template <> struct Fields<PrivateMessage> { static void visit(auto& s, auto& m) { s("sender", m.sender); s("recipient", m.recipient); s("text", m.text); } };
// clang-format on

} // namespace realtime::wire
