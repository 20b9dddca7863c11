#pragma once

#include "fuzz/fuzz_check.h"
#include "wire/frame_codec.h"

#include <optional>
#include <string>
#include <string_view>

// The realtime frames both ways: a message one side writes is a frame the other side reads
// back as the same message.
namespace fuzz {

template <typename Message> using FrameReader = Message (*)(const nlohmann::json&);
template <typename Message> using FrameWriter = std::string (*)(const Message&);

// Writes `message` as the server does and checks that the game reads it back unchanged.
template <typename Message>
void checkReadsBack(const Message& message, FrameReader<Message> read, FrameWriter<Message> write) {
    const std::string frame = write(message);
    std::optional<Message> again;
    try {
        again = read(realtime::wire::parseFrame(frame));
    } catch (const realtime::wire::WireError& refused) {
        fail("the game reads every frame the server writes", frame + "\n" + refused.what());
    }
    check(write(*again) == frame, "a frame read and written again is unchanged", frame);
}

// The message the game reads from one untrusted server frame, or none when it refuses the
// frame with a reason; what it reads must write back to a frame it reads the same.
template <typename Message>
std::optional<Message> readServerFrame(std::string_view frame, FrameReader<Message> read,
                                       FrameWriter<Message> write) {
    std::optional<Message> message;
    try {
        message = read(realtime::wire::parseFrame(frame));
    } catch (const realtime::wire::WireError& refused) {
        check(*refused.what() != '\0', "a refused frame is told why", frame);
        return std::nullopt;
    }
    checkReadsBack(*message, read, write);
    return message;
}

} // namespace fuzz
