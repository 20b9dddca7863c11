// The game's reader of the chat service's frames: each line of the input is one frame from the
// server. A frame reads as a chat message or is refused with a WireError; a message read writes
// back to a frame that reads as the same message, and the delivery to the game takes it.
#include "fuzz/fuzz_check.h"
#include "platform/realtime/chat_delivery.h"
#include "server/ws/frame_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    realtime_clients::ChatDelivery delivery;
    delivery.userId = "AAAA000000000001";
    for (const std::string_view line : fuzz::lines(fuzz::text(data, size))) {
        realtime::ChatMessage message;
        try {
            message = realtime::wire::readChatMessage(realtime::wire::parseFrame(line));
        } catch (const realtime::wire::WireError&) {
            continue;
        }
        const std::string frame = realtime::wire::writeChatMessage(message);
        const std::string again = realtime::wire::writeChatMessage(
            realtime::wire::readChatMessage(realtime::wire::parseFrame(frame)));
        fuzz::check(again == frame, "a chat frame read and written back is unchanged", frame);
        delivery.deliver(message, {});
    }
    return 0;
}
