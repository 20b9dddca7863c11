// The chat service's reader of client frames, driven as its WebSocket driver drives it: frames
// are applied or refused with a reason, and every answer is a frame the game reads back.
#include "fuzz/hub_frames.h"
#include "server/realtime/chat_hub.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    realtime::ChatHub hub(realtime::ChatHubConfig{fuzz::kIdentity, fuzz::acceptAll, {}});
    fuzz::HubFrames<realtime::ChatHub, realtime::ChatMessage>(hub, realtime::ws::applyChatFrame,
                                                              realtime::wire::readChatMessage,
                                                              realtime::wire::writeChatMessage)
        .play(fuzz::text(data, size));
    return 0;
}
