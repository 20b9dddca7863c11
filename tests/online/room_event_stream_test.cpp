#include "online/room_event_stream.h"

#include "engine/app.h"
#include "engine/lifetime.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What one subscriber heard, one line per event ("e<code>") or departure ("left <name>").
struct Listener {
    engine::Lifetime lifetime;
    std::vector<std::string> heard;

    void listen(RoomEventStream& stream) {
        stream.subscribe(lifetime, [this](std::uint8_t code, const RoomContent&, int) {
            heard.push_back("e" + std::to_string(code));
        });
        stream.subscribeLeft(
            lifetime, [this](const RoomPlayer& p) { heard.push_back("left " + p.NickName); });
    }
};

RoomPlayer player(const std::string& name) {
    RoomPlayer p;
    p.NickName = name;
    return p;
}

// The room controller hears everything as it comes; the match scene, subscribing while the
// match starts, hears what it missed in order once it is all there, and then everything live,
// each message once.
TEST(RoomEventStreamTest, AMatchSceneHearsWhatArrivedWhileItLoaded) {
    RoomEventStream stream;
    Listener room, match;
    room.listen(stream);
    stream.keepForLaterSubscribers();
    stream.deliverEvent(179, std::int32_t{0}, 2);
    stream.deliverLeft(player("B"));
    match.listen(stream);
    stream.deliverEvent(175, std::string("hi;A"), 2);
    EXPECT_TRUE(match.heard.empty()) << "nothing before the hand-over, or the order would break";
    stream.handOverKept();
    stream.deliverEvent(172, std::int32_t{1}, 2);
    const std::vector<std::string> all = {"e179", "left B", "e175", "e172"};
    EXPECT_EQ(room.heard, all);
    EXPECT_EQ(match.heard, all);
    EXPECT_FALSE(stream.keeping());
}

TEST(RoomEventStreamTest, KeepsABoundedNumberAndNothingOnceHandedOver) {
    engine::World world;
    engine::App& app = world.addApp({.name = "client"});
    engine::App::Scope scope(app);
    RoomEventStream stream;
    Listener match, later;
    stream.keepForLaterSubscribers();
    for (std::size_t i = 0; i < RoomEventStream::kKeptLimit + 10; ++i)
        stream.deliverEvent(176, std::string("1;A"), 2);
    match.listen(stream);
    stream.handOverKept();
    EXPECT_EQ(match.heard.size(), RoomEventStream::kKeptLimit);
    int told = 0;
    for (const auto& line : app.log().lines())
        told += line.text.find("were not kept") != std::string::npos ? 1 : 0;
    EXPECT_EQ(told, 1) << "said once";
    later.listen(stream);
    stream.handOverKept();
    EXPECT_TRUE(later.heard.empty()) << "what was handed over is gone";
}

} // namespace
