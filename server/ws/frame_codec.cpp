/*
 * Translates between JSON text frames and the realtime hubs. Incoming text goes through
 * parseFrame, and then applyRoomFrame or applyChatFrame picks a hub method by the frame's type and
 * passes it the fields read from the frame. Outgoing messages are variants, whose active
 * alternative selects the type name to write. Failures share one frame layout, whether a request
 * or the connection itself failed. The name tables here are matched by position to enums and
 * variants declared elsewhere, so both sides must change together.
 */
#include "server/ws/frame_codec.h"

#include "server/http/wire_codec.h"

#include <array>

namespace realtime::wire {

namespace {

// Uses the enum's numeric value as an index, so `names` must list the enumerators in declaration
// order, counted from 0. A value past the end gives "Unknown" instead of reading outside the
// array. The callers pass temporary arrays, yet the returned view stays valid because it points to
// a string literal.
template <typename T, std::size_t N>
std::string_view nameOf(T value, const std::array<std::string_view, N>& names) {
    const auto index = std::size_t(value);
    return index < N ? names[index] : std::string_view("Unknown");
}

// A new request has to be added at its enum position; the compiler does not compare this list with
// the enum.
std::string_view requestName(RoomRequest request) {
    return nameOf(request, std::array<std::string_view, 8>{
                               "JoinLobby", "CreateRoom", "JoinRoom", "JoinRandomRoom", "LeaveRoom",
                               "SetRoomFlags", "RaiseEvent", "Instantiate"});
}

std::string_view requestName(ChatRequest request) {
    return nameOf(request,
                  std::array<std::string_view, 5>{"Subscribe", "SetStatus", "AddStatusFriends",
                                                  "RemoveStatusFriends", "SendPrivate"});
}

std::string failureFrame(std::string_view type, std::string_view request, const Failure& failure) {
    nlohmann::json out = {{"type", type},
                          {"request", request},
                          {"code", errorName(failure.code)},
                          {"message", failure.message}};
    // The message may contain text that is not valid UTF-8, on which dump throws by default; the
    // replace handler writes a replacement character instead. The -1 keeps the frame on one line.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Ends both dispatch chains: a type that matches no branch becomes a WireError for the caller to
// handle.
[[noreturn]] void unknown(const std::string& type) {
    throw WireError("The frame type \"" + type + "\" is not a request of this service.");
}

} // namespace

// These names go out as the "code" of failure frames, so renaming one changes what clients
// receive.
std::string_view errorName(HubError code) {
    return nameOf(code, std::array<std::string_view, 8>{
                            "AuthenticationFailed", "InvalidRequest", "NameTaken", "RoomMissing",
                            "RoomFull", "RoomClosed", "NoMatchFound", "LimitExceeded"});
}

nlohmann::json parseFrame(std::string_view text) {
    nlohmann::json frame = backend::wire::parseJson(text);
    // Called only for its checks, with the result dropped: a frame returned from here is an object
    // with a textual "type".
    frameType(frame);
    return frame;
}

// Repeats its checks at each call, so the apply functions also reject a bad frame that did not
// come through parseFrame.
std::string frameType(const nlohmann::json& frame) {
    if (!frame.is_object())
        throw WireError("A frame must be a JSON object.");
    const auto type = frame.find("type");
    if (type == frame.end() || !type->is_string())
        throw WireError("A frame must name its \"type\" as a text.");
    return type->get<std::string>();
}

// In every branch the fields are read before the hub is called, so a read that throws leaves the
// hub untouched. The hub's own refusals are not returned from here.
void applyRoomFrame(RoomHub& hub, SessionId session, const nlohmann::json& frame, Time now) {
    const std::string type = frameType(frame);
    if (type == "JoinLobby") {
        // The request has no fields to pass on, but the frame is still read before the hub acts.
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
        const auto flags = read<FlagsRequest>(frame);
        hub.setRoomFlags(session, flags.isOpen, flags.isVisible);
    } else if (type == "RaiseEvent") {
        const auto event = read<EventRequest>(frame);
        // The one room request that needs the time; the others ignore `now`.
        hub.raiseEvent(session, event.code, event.content, now);
    } else if (type == "Instantiate") {
        hub.instantiate(session, read<InstantiateRequest>(frame).templateName);
    } else {
        unknown(type);
    }
}

// Works like applyRoomFrame. The time stays unnamed because no chat request uses it.
void applyChatFrame(ChatHub& hub, SessionId session, const nlohmann::json& frame, Time) {
    const std::string type = frameType(frame);
    if (type == "Subscribe") {
        hub.subscribe(session, read<ChannelsRequest>(frame).channels);
    } else if (type == "SetStatus") {
        hub.setStatus(session, read<StatusRequest>(frame).status);
    } else if (type == "AddStatusFriends") {
        hub.addStatusFriends(session, read<FriendsRequest>(frame).userIds);
    } else if (type == "RemoveStatusFriends") {
        hub.removeStatusFriends(session, read<FriendsRequest>(frame).userIds);
    } else if (type == "SendPrivateMessage") {
        const auto message = read<PrivateRequest>(frame);
        hub.sendPrivateMessage(session, message.recipient, message.text);
    } else {
        unknown(type);
    }
}

// Looks up the type name by the variant's index, so kTypes must follow the order of the
// alternatives in RoomMessage: index 6, for example, is written as "PlayerEntered".
std::string writeRoomMessage(const RoomMessage& message) {
    static constexpr std::array<std::string_view, 14> kTypes = {
        "ConnectedToMaster", "JoinedLobby",   "RoomList",      "RequestFailed", "JoinedRoom",
        "LeftRoom",          "PlayerEntered", "PlayerLeft",    "MasterChanged", "RoomFlagsChanged",
        "EventReceived",     "ObjectCreated", "ObjectRemoved", "Disconnected"};
    // Catches an alternative added or removed without its name, but not a changed order: two
    // swapped alternatives would still compile and go out under each other's names.
    static_assert(kTypes.size() == std::variant_size_v<RoomMessage>);
    return std::visit(
        [&](const auto& item) {
            using T = std::decay_t<decltype(item)>;
            // Handled apart because its request and error code are enums that go out as names. Its
            // entry in kTypes is not used for writing but keeps the later indices aligned.
            // std::visit needs the same return type from all alternatives, so both branches must
            // return a std::string.
            if constexpr (std::is_same_v<T, RequestFailed>)
                return failureFrame("RequestFailed", requestName(item.request), item.failure);
            else
                return writeFrame(kTypes[message.index()], item);
        },
        message);
}

// The same scheme as writeRoomMessage, with the table following the order of ChatMessage: index 3
// goes out as "StatusUpdate".
std::string writeChatMessage(const ChatMessage& message) {
    static constexpr std::array<std::string_view, 6> kTypes = {"ChatConnected",  "Subscribed",
                                                               "RequestFailed",  "StatusUpdate",
                                                               "PrivateMessage", "Disconnected"};
    // Guards the count only; the order must be kept by hand.
    static_assert(kTypes.size() == std::variant_size_v<ChatMessage>);
    return std::visit(
        [&](const auto& item) {
            using T = std::decay_t<decltype(item)>;
            if constexpr (std::is_same_v<T, ChatRequestFailed>)
                return failureFrame("RequestFailed", requestName(item.request), item.failure);
            else
                return writeFrame(kTypes[message.index()], item);
        },
        message);
}

// A refused connection has no request enum to name, so the fixed text "Connect" fills that field
// and clients find the same four fields as in a RequestFailed frame.
std::string writeConnectFailed(const Failure& failure) {
    return failureFrame("ConnectFailed", "Connect", failure);
}

} // namespace realtime::wire
