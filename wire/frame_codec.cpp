/*
 * Translates between the hubs' message variants and JSON text frames. Writing visits the variant,
 * picks the frame type by the alternative's index and hands the fields to writeFrame(). Reading
 * goes the other way: parseFrame() checks the outer shape, then readServerFrame() matches the type
 * against the same name array and reads the alternative at that position. Failures travel as a
 * FailureFrame, whose enum values are texts, so they take a separate path in both directions.
 */
#include "wire/frame_codec.h"

#include "wire/json_codec.h"

#include <array>
#include <optional>
#include <utility>

namespace realtime::wire {

namespace {

// A name's position is the numeric value of its RoomRequest, because nameOf() and valueOf() cast
// between the two. Reordering either side alone changes what goes over the wire; the same holds
// for the two arrays below.
constexpr std::array<std::string_view, 8> kRoomRequests = {
    "JoinLobby", "CreateRoom",   "JoinRoom",   "JoinRandomRoom",
    "LeaveRoom", "SetRoomFlags", "RaiseEvent", "Instantiate"};
constexpr std::array<std::string_view, 5> kChatRequests = {
    "Subscribe", "SetStatus", "AddStatusFriends", "RemoveStatusFriends", "SendPrivateMessage"};
constexpr std::array<std::string_view, 8> kErrors = {
    "AuthenticationFailed", "InvalidRequest", "NameTaken",    "RoomMissing", "RoomFull",
    "RoomClosed",           "NoMatchFound",   "LimitExceeded"};
// The frame types of the hubs' messages, in the order of the message variants.
constexpr std::array<std::string_view, 14> kRoomTypes = {
    "ConnectedToMaster", "JoinedLobby",   "RoomList",      "RequestFailed", "JoinedRoom",
    "LeftRoom",          "PlayerEntered", "PlayerLeft",    "MasterChanged", "RoomFlagsChanged",
    "EventReceived",     "ObjectCreated", "ObjectRemoved", "Disconnected"};
constexpr std::array<std::string_view, 6> kChatTypes = {"ChatConnected",  "Subscribed",
                                                        "RequestFailed",  "StatusUpdate",
                                                        "PrivateMessage", "Disconnected"};
// These check the counts, not the order: a new message type needs its name at the same position as
// its alternative in the variant.
static_assert(kRoomTypes.size() == std::variant_size_v<RoomMessage>);
static_assert(kChatTypes.size() == std::variant_size_v<ChatMessage>);

// A value beyond the array gives "Unknown", which valueOf() does not accept back since no array
// lists it.
template <typename T, std::size_t N>
std::string_view nameOf(T value, const std::array<std::string_view, N>& names) {
    const auto index = std::size_t(value);
    return index < N ? names[index] : std::string_view("Unknown");
}

template <typename T, std::size_t N>
T valueOf(const std::string& name, const std::array<std::string_view, N>& names,
          const char* field) {
    for (std::size_t index = 0; index < N; ++index) {
        if (names[index] == name)
            return T(index);
    }
    throw WireError("The field \"" + std::string(field) + "\" names no known value: \"" + name +
                    "\".");
}

std::string_view requestName(RoomRequest request) {
    return nameOf(request, kRoomRequests);
}
std::string_view requestName(ChatRequest request) {
    return nameOf(request, kChatRequests);
}

std::string failureFrame(std::string_view type, std::string_view request, const Failure& failure) {
    return writeFrame(type, FailureFrame{std::string(request), std::string(errorName(failure.code)),
                                         failure.message});
}

Failure readFailure(const FailureFrame& frame) {
    return {valueOf<HubError>(frame.code, kErrors, "code"), frame.message};
}

template <typename Message> Message readMessage(const nlohmann::json& frame) {
    // The failure messages hold enums where the frame holds texts, so they are read as a
    // FailureFrame first and each name is then looked up. An unknown request or code throws.
    if constexpr (std::is_same_v<Message, RequestFailed>) {
        const auto failed = read<FailureFrame>(frame);
        return {valueOf<RoomRequest>(failed.request, kRoomRequests, "request"),
                readFailure(failed)};
    } else if constexpr (std::is_same_v<Message, ChatRequestFailed>) {
        const auto failed = read<FailureFrame>(frame);
        return {valueOf<ChatRequest>(failed.request, kChatRequests, "request"),
                readFailure(failed)};
    } else {
        return read<Message>(frame);
    }
}

// The hub message a server frame carries; a refused Connect reads as the disconnection it is.
template <typename Variant, std::size_t N>
Variant readServerFrame(const nlohmann::json& frame, const std::array<std::string_view, N>& types) {
    const std::string type = frameType(frame);
    // This comes before the lookup because neither type array lists "ConnectFailed". Only the
    // message is taken: the frame's request, "Connect", is in no request array, so valueOf() would
    // throw on it.
    if (type == "ConnectFailed")
        return Disconnected{read<FailureFrame>(frame).message};
    std::optional<Variant> message;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((message || types[I] != type
              ? void()
              : void(message = readMessage<std::variant_alternative_t<I, Variant>>(frame))),
         ...);
    }
    (std::make_index_sequence<N>());
    if (!message)
        throw WireError("The frame type \"" + type + "\" is not a message of this service.");
    return *std::move(message);
}

// Escaping may make a list the hub bounded in bytes up to six times longer on the wire; the
// rooms at its end give way so that no client refuses the frame.
std::string roomListFrame(const RoomList& list) {
    std::string text = writeFrame("RoomList", list);
    // Each pass scales the count by how far the text overshoots: 300 rooms in 131072 bytes become
    // 300 * 65536 / 131072 = 150. The text is over the limit, so the quotient is below the old
    // count and the list shrinks every time. One pass may not be enough, since the rooms kept can
    // be longer than average. `rooms` is dereferenced even for a short list and must not be null.
    for (std::size_t count = list.rooms->size(); text.size() > kMaxFrameBytes;) {
        count = count * kMaxFrameBytes / text.size();
        const auto first = list.rooms->begin();
        text = writeFrame("RoomList", RoomList{std::make_shared<const std::vector<RoomInfo>>(
                                          first, first + std::ptrdiff_t(count))});
    }
    return text;
}

} // namespace

std::string_view errorName(HubError code) {
    return nameOf(code, kErrors);
}

nlohmann::json parseFrame(std::string_view text) {
    nlohmann::json frame = backend::wire::parseJson(text);
    // Called for its checks alone; it throws when the object or its "type" is not as required.
    frameType(frame);
    return frame;
}

std::string frameType(const nlohmann::json& frame) {
    if (!frame.is_object())
        throw WireError("A frame must be a JSON object.");
    const auto type = frame.find("type");
    if (type == frame.end() || !type->is_string())
        throw WireError("A frame must name its \"type\" as a text.");
    return type->get<std::string>();
}

std::string writeRoomMessage(const RoomMessage& message) {
    return std::visit(
        [&](const auto& item) {
            using T = std::decay_t<decltype(item)>;
            // Two alternatives cannot go straight to writeFrame(): a failure needs its enums
            // turned into names, and a room list may have to be shortened to fit a frame.
            if constexpr (std::is_same_v<T, RequestFailed>)
                return failureFrame("RequestFailed", requestName(item.request), item.failure);
            else if constexpr (std::is_same_v<T, RoomList>)
                return roomListFrame(item);
            else
                return writeFrame(kRoomTypes[message.index()], item);
        },
        message);
}

std::string writeChatMessage(const ChatMessage& message) {
    return std::visit(
        [&](const auto& item) {
            using T = std::decay_t<decltype(item)>;
            // The chat variant's failure type has another C++ name but shares the frame type
            // "RequestFailed", so a reader must know which hub it is talking to.
            if constexpr (std::is_same_v<T, ChatRequestFailed>)
                return failureFrame("RequestFailed", requestName(item.request), item.failure);
            else
                return writeFrame(kChatTypes[message.index()], item);
        },
        message);
}

RoomMessage readRoomMessage(const nlohmann::json& frame) {
    return readServerFrame<RoomMessage>(frame, kRoomTypes);
}

ChatMessage readChatMessage(const nlohmann::json& frame) {
    return readServerFrame<ChatMessage>(frame, kChatTypes);
}

std::string writeConnectFailed(const Failure& failure) {
    return failureFrame("ConnectFailed", "Connect", failure);
}

std::string writeErrorFrame(std::string message) {
    if (message.size() > kMaxErrorText) {
        // Leaves room for the dots: 509 bytes plus 3 make 512. The cut may split a UTF-8
        // character, which writeFrame() tolerates because it dumps with the replacing error
        // handler; the strict handler would throw.
        message.resize(kMaxErrorText - 3);
        message += "...";
    }
    return writeFrame("Error", FrameError{std::move(message)});
}

} // namespace realtime::wire
