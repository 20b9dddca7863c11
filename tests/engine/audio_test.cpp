/*
 * Checks the audio journal: sources on elements write their plays and stops into the App's Audio,
 * which keeps a bounded list of events. The first test goes through a source and its element, the
 * second calls Audio directly.
 */
#include "engine/app.h"
#include "engine/audio.h"
#include "engine/world.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(AudioTest, SourcesRecordPlaysAndStopsInOrder) {
    World world;
    App& app = world.addApp({.name = "a", .seed = 1});
    Element& pawn = app.sceneRoot().createChild("pawn");
    auto& source = pawn.add<AudioSource>();
    source.clip = "step1";
    source.clipLength = 0.2;
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    world.advance(0.3);
    EXPECT_FALSE(source.isPlaying());
    source.PlayOneShot("capture");
    source.loop = true;
    source.Play();
    pawn.SetActive(false); // a hidden source falls silent
    source.Play();         // and cannot play while hidden

    const auto& events = app.audio().events();
    // The four are step1, capture, the looping play and the stop caused by hiding. Neither step1
    // running out after 0.2 s nor the Play on the hidden pawn adds an event.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].clip, "step1");
    EXPECT_EQ(events[0].time, 0);
    EXPECT_EQ(events[1].clip, "capture");
    EXPECT_EQ(events[2].kind, AudioEvent::Kind::Play);
    EXPECT_TRUE(events[2].loop);
    EXPECT_EQ(events[3].kind, AudioEvent::Kind::Stop);
    EXPECT_EQ(events[3].source, "/pawn");
}

TEST(AudioTest, MasterVolumeIsClampedAndKeptEventsAreBounded) {
    Audio audio;
    audio.setMasterVolume(3.0f);
    EXPECT_EQ(audio.masterVolume(), 1.0f);
    audio.setMasterVolume(-1.0f);
    EXPECT_EQ(audio.masterVolume(), 0.0f);
    for (std::size_t i = 0; i < Audio::kKeptEvents + 10; ++i)
        audio.record({AudioEvent::Kind::Play, static_cast<Micros>(i), "s", "c", 1, false});
    EXPECT_EQ(audio.events().size(), Audio::kKeptEvents);
    EXPECT_EQ(audio.recordedCount(), Audio::kKeptEvents + 10);
    // Times equal the loop index, so a front of 10 proves that the ten oldest events, 0 to 9, were
    // discarded while recordedCount still counts them.
    EXPECT_EQ(audio.events().front().time, 10);
}

} // namespace
} // namespace engine
