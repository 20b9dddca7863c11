// The game's reader of the room service's frames and its room mirror: each line of the input
// is one frame from the server. A frame reads as a hub message or is refused with a reason;
// a message read writes back to a frame that reads as the same message; the mirror takes any
// order of messages, and nothing is left of its view once reset.
#include "fuzz/frame_round_trip.h"
#include "platform/realtime/room_mirror.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    realtime_clients::RoomMirror mirror;
    bool created = false;
    for (const std::string_view line : fuzz::lines(fuzz::text(data, size))) {
        const auto message = fuzz::readServerFrame(line, realtime::wire::readRoomMessage,
                                                   realtime::wire::writeRoomMessage);
        if (!message)
            continue;
        mirror.apply(*message, created, {});
        created = !created;
        for (const auto& [key, value] : mirror.properties)
            realtime_clients::lobbyText(value);
    }
    mirror.reset();
    fuzz::check(!mirror.connected && !mirror.inLobby && !mirror.inRoom && mirror.players.empty() &&
                    mirror.objects.empty() && mirror.properties.empty() && mirror.roomName.empty(),
                "a reset mirror keeps nothing of the room");
    return 0;
}
