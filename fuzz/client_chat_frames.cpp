// The game's reader of the chat service's frames: each line of the input is one frame from the
// server. A frame reads as a chat message or is refused with a reason; a message read writes
// back to a frame that reads as the same message, and the delivery to the game takes it.
#include "fuzz/frame_round_trip.h"
#include "platform/realtime/chat_delivery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    realtime_clients::ChatDelivery delivery;
    delivery.userId = "AAAA000000000001";
    for (const std::string_view line : fuzz::lines(fuzz::text(data, size))) {
        if (const auto message = fuzz::readServerFrame(line, realtime::wire::readChatMessage,
                                                       realtime::wire::writeChatMessage))
            delivery.deliver(*message, {});
    }
    return 0;
}
