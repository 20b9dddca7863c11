#pragma once

#include "wire/frame_messages.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// The hubs' messages to frames and back. Every frame is a JSON object whose "type" names it; its
// other members are the fields frame_messages.h lists for it.
namespace realtime::wire {

// The largest frame either side sends; a larger one ends the connection.
inline constexpr std::size_t kMaxFrameBytes = 64 * 1024;

// Parses one untrusted frame into an object with a "type"; throws WireError saying why not.
nlohmann::json parseFrame(std::string_view text);
std::string frameType(const nlohmann::json& frame);

template <typename Message> Message read(const nlohmann::json& frame) {
    return json_fields::readObject<FrameReader, Message>(frame);
}

template <typename Message> std::string writeFrame(std::string_view type, const Message& message) {
    nlohmann::json out = nlohmann::json::object();
    out["type"] = type;
    json_fields::writeObject<FrameWriter>(out, message);
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string writeRoomMessage(const RoomMessage& message);
std::string writeChatMessage(const ChatMessage& message);
std::string writeConnectFailed(const Failure& failure);
// The Error frame answering a refused frame. A refusal may quote the frame (a field's name), so
// its text is cut to kMaxErrorText bytes: the answer stays far below what a client accepts.
inline constexpr std::size_t kMaxErrorText = 512;
std::string writeErrorFrame(std::string message);

// A server frame as the hub message it carries, for a client; a ConnectFailed reads as
// Disconnected with its message. Throws WireError for an unknown or malformed frame ("Error"
// included: its FrameError is read on its own).
RoomMessage readRoomMessage(const nlohmann::json& frame);
ChatMessage readChatMessage(const nlohmann::json& frame);

std::string_view errorName(HubError code);

} // namespace realtime::wire
