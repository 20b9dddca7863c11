/*
 * Turns a parsed request frame into one hub call, chosen by the frame's type. The body is read
 * into its request struct before the hub is called, so a malformed frame throws WireError without
 * that call being made. HubDriver runs these functions under its lock and flushes the hub's
 * messages afterwards.
 */
#include "server/ws/request_frames.h"

#include "wire/frame_codec.h"

#include <string>

namespace realtime::ws {

using namespace wire;

namespace {

[[noreturn]] void unknown(const std::string& type) {
    throw WireError("The frame type \"" + type + "\" is not a request of this service.");
}

} // namespace

void applyRoomFrame(RoomHub& hub, SessionId session, const nlohmann::json& frame, Time now) {
    const std::string type = frameType(frame);
    if (type == "JoinLobby") {
        // Read only for its checks; the result is dropped.
        read<NoFields>(frame);
        hub.joinLobby(session);
    } else if (type == "CreateRoom") {
        hub.createRoom(session, read<RoomOptions>(frame));
    } else if (type == "JoinRoom") {
        hub.joinRoom(session, read<JoinRoomRequest>(frame).name);
    } else if (type == "JoinRandomRoom") {
        hub.joinRandomRoom(session, read<JoinRandomRequest>(frame).expected);
    } else if (type == "LeaveRoom") {
        read<NoFields>(frame);
        hub.leaveRoom(session);
    } else if (type == "SetRoomFlags") {
        // Kept in a local because two of its members are needed and the frame should be read once.
        const auto flags = read<FlagsRequest>(frame);
        hub.setRoomFlags(session, flags.isOpen, flags.isVisible, now);
    } else if (type == "RaiseEvent") {
        const auto event = read<EventRequest>(frame);
        hub.raiseEvent(session, event.code, event.content, now);
    } else if (type == "Instantiate") {
        hub.instantiate(session, read<InstantiateRequest>(frame).templateName);
    } else {
        // A second Connect ends here too: WsSession handles that type itself only until it has a
        // session.
        unknown(type);
    }
}

void applyChatFrame(ChatHub& hub, SessionId session, const nlohmann::json& frame, Time now) {
    const std::string type = frameType(frame);
    if (type == "Subscribe") {
        hub.subscribe(session, read<ChannelsRequest>(frame).channels);
    } else if (type == "SetStatus") {
        hub.setStatus(session, read<StatusRequest>(frame).status, now);
    } else if (type == "AddStatusFriends") {
        hub.addStatusFriends(session, read<FriendsRequest>(frame).userIds);
    } else if (type == "RemoveStatusFriends") {
        hub.removeStatusFriends(session, read<FriendsRequest>(frame).userIds);
    } else if (type == "SendPrivateMessage") {
        const auto message = read<PrivateRequest>(frame);
        hub.sendPrivateMessage(session, message.recipient, message.text, now);
    } else {
        unknown(type);
    }
}

} // namespace realtime::ws
