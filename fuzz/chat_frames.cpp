// The chat service's reader of client frames: each line of the input is one frame from one of
// two players, in turn. A frame is applied or refused with a WireError, never anything else;
// every message the hub answers with is a frame the game's reader takes back unchanged.
#include "fuzz/fuzz_check.h"
#include "fuzz/hub_sessions.h"
#include "server/realtime/chat_hub.h"
#include "server/ws/frame_codec.h"

#include <array>

namespace {

void checkAnswers(realtime::ChatHub& hub, realtime::SessionId session) {
    for (const realtime::ChatMessage& message : hub.drain(session)) {
        const std::string frame = realtime::wire::writeChatMessage(message);
        const realtime::ChatMessage read =
            realtime::wire::readChatMessage(realtime::wire::parseFrame(frame));
        fuzz::check(realtime::wire::writeChatMessage(read) == frame,
                    "a chat message reads back as it was written", frame);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    realtime::ChatHub hub(realtime::ChatHubConfig{fuzz::kIdentity, fuzz::acceptAll, {}});
    const std::array<realtime::SessionId, 2> players = {fuzz::signIn(hub, "AAAA000000000001"),
                                                        fuzz::signIn(hub, "AAAA000000000002")};
    realtime::Time now{0};
    std::size_t turn = 0;
    for (const std::string_view line : fuzz::lines(fuzz::text(data, size))) {
        const realtime::SessionId player = players[turn++ % players.size()];
        now += realtime::Time(250);
        try {
            realtime::wire::applyChatFrame(hub, player, realtime::wire::parseFrame(line), now);
        } catch (const realtime::wire::WireError&) {
        }
        hub.tick(now);
        for (const realtime::SessionId session : players)
            checkAnswers(hub, session);
    }
    return 0;
}
