// The room service's reader of client frames, driven as its WebSocket driver drives it: frames
// are applied or refused with a reason, and every answer is a frame the game reads back.
#include "fuzz/hub_frames.h"
#include "server/realtime/room_hub.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    realtime::RoomHub hub(realtime::RoomHubConfig{fuzz::kIdentity, fuzz::acceptAll, {}});
    fuzz::HubFrames<realtime::RoomHub, realtime::RoomMessage>(hub, realtime::ws::applyRoomFrame,
                                                              realtime::wire::readRoomMessage,
                                                              realtime::wire::writeRoomMessage)
        .play(fuzz::text(data, size));
    return 0;
}
