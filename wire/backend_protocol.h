#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

// The constants both ends of the backend's HTTP protocol agree on (docs/PROTOCOL.md).
namespace backend::wire {

// Goes up whenever a message changes meaning. A server answers a request of another version
// with InvalidRequest and says which version it speaks.
inline constexpr int kProtocolVersion = 1;
inline constexpr std::string_view kProtocolHeader = "X-Ludo-Protocol";
inline constexpr std::string_view kTicketHeader = "X-Session-Ticket";
// Every operation is POST kPathPrefix + its name.
inline constexpr std::string_view kPathPrefix = "/v1/";

// A full UpdateUserData (32 keys of 8 KiB) fits with room for JSON framing and escapes.
inline constexpr std::size_t kMaxRequestBody = 512 * 1024;
inline constexpr std::size_t kMaxRequestHeader = 8 * 1024;
// A player may hold 256 values of 8 KiB; escaped as JSON that stays well under this.
inline constexpr std::size_t kMaxAnswerBody = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxAnswerHeader = 16 * 1024;
// No message nests deeper than four levels; deeper input is refused before it is walked.
inline constexpr int kMaxJsonDepth = 8;

// A server drops a connection that has not sent a whole request within this time, idle
// keep-alive connections included; clients stop reusing a connection well before that.
inline constexpr std::chrono::seconds kServerReadTimeout{30};
inline constexpr std::chrono::seconds kClientReuseLimit{20};

} // namespace backend::wire
