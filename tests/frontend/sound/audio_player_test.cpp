/*
 * Checks how the audio player turns plays and stops of the game's sound sources into sounding
 * channels. A test calls open() first, starts or stops sources, then calls update(), which carries
 * those changes over to the player, and asks playing() by the source's path. Two tests need no
 * sound hardware because they use SDL's dummy driver, as does the one on full channels; the last
 * asks for a driver that does not exist.
 */
#include "frontend/sound/audio_player.h"

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// An App with two sound sources, and a player on SDL's audio driver `driver`.
class AudioPlayerTest : public ::testing::Test {
  protected:
    // SDL reads the variable when audio starts, so it has to be set before the player is made. The
    // 1 replaces a value left by an earlier test, as the environment lasts for the whole process.
    void open(const char* driver) {
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        player = std::make_unique<AudioPlayer>(app.log());
    }

    // The source sits directly below the scene root, so the player knows it as "/" plus its name.
    engine::AudioSource& source(const std::string& name, const std::string& clip) {
        auto& made = app.sceneRoot().createChild(name).add<engine::AudioSource>();
        made.clip = clip;
        return made;
    }

    engine::World world;
    engine::App& app = world.addApp({.name = "speaker", .seed = 1});
    // Declared last, so it is destroyed before the App whose log it was given.
    std::unique_ptr<AudioPlayer> player;
};

TEST_F(AudioPlayerTest, PlaysAndStopsEachSourceOnItsOwnChannel) {
    open("dummy");
    ASSERT_FALSE(player->silent()) << app.log().lines().back().text;
    engine::AudioSource& dice = source("Dice", "dice_roll");
    engine::AudioSource& warning = source("Warning", "time_warning");
    dice.volume = 0.5f;
    warning.loop = true;
    dice.Play();
    warning.Play();
    player->update(app);
    const auto rolling = player->playing("/Dice");
    ASSERT_TRUE(rolling.has_value());
    EXPECT_EQ(rolling->clip, "dice_roll");
    // A small tolerance, since the volume may be rounded on its way through the player.
    EXPECT_NEAR(rolling->volume, 0.5f, 0.01f);
    ASSERT_TRUE(player->playing("/Warning").has_value());

    // A new play on a source replaces its sound; the master volume applies to every channel.
    app.audio().setMasterVolume(0.5f);
    dice.PlayOneShot("pawn_step_2");
    player->update(app);
    EXPECT_EQ(player->playing("/Dice")->clip, "pawn_step_2");
    // Source volume times master volume: 0.5 * 0.5 = 0.25. The warning has its full volume and
    // comes to 0.5.
    EXPECT_NEAR(player->playing("/Dice")->volume, 0.25f, 0.01f);
    EXPECT_NEAR(player->playing("/Warning")->volume, 0.5f, 0.01f);

    warning.Stop();
    player->update(app);
    EXPECT_FALSE(player->playing("/Warning").has_value());
    EXPECT_TRUE(player->playing("/Dice").has_value()) << "the other source plays on";
}

TEST_F(AudioPlayerTest, AShortSoundEndsAndALoopGoesOn) {
    open("dummy");
    ASSERT_FALSE(player->silent());
    source("Step", "pawn_step_1").Play();
    engine::AudioSource& warning = source("Warning", "time_warning");
    warning.loop = true;
    warning.Play();
    player->update(app);
    // The device plays in real time: a step lasts a tenth of a second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls instead of sleeping for a fixed time, and gives up after ten seconds so that a sound
    // that never ends fails the test rather than hanging it. No update() is needed for a finished
    // sound to disappear.
    while (player->playing("/Step") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(player->playing("/Step").has_value());
    EXPECT_TRUE(player->playing("/Warning").has_value());
}

TEST_F(AudioPlayerTest, ManySourcesShareTheChannelsAndUnknownClipsStaySilent) {
    open("dummy");
    ASSERT_FALSE(player->silent());
    // More sources than channels over time: each plays once its turn comes, on a channel
    // whose sound has ended or, while all sound, not at all.
    for (int i = 0; i < AudioPlayer::kChannels + 8; ++i)
        source("Pawn" + std::to_string(i), "win").Play();
    player->update(app);
    int sounding = 0;
    for (int i = 0; i < AudioPlayer::kChannels + 8; ++i)
        sounding += player->playing("/Pawn" + std::to_string(i)) ? 1 : 0;
    // Eight sources go without a channel. The count relies on the clip still sounding when the
    // loop asks for it.
    EXPECT_EQ(sounding, AudioPlayer::kChannels);

    engine::AudioSource& odd = source("Odd", "no_such_clip");
    odd.Play();
    // Played twice to show that the log names the unknown clip a single time.
    odd.Play();
    player->update(app);
    EXPECT_FALSE(player->playing("/Odd").has_value());
    EXPECT_EQ(app.log().count("no_such_clip"), 1u) << "said once, not on every play";
}

TEST_F(AudioPlayerTest, WithNoDeviceTheGameRunsOnSilently) {
    open("no-such-audio-driver");
    EXPECT_TRUE(player->silent());
    // One line in the log explains the silence. The count is taken again at the end, because plays
    // and stops without a device must not add more.
    ASSERT_EQ(app.log().lines().size(), 1u);
    EXPECT_NE(app.log().lines().front().text.find("No sound"), std::string::npos);
    engine::AudioSource& dice = source("Dice", "dice_roll");
    dice.Play();
    player->update(app);
    dice.Stop();
    player->update(app);
    EXPECT_FALSE(player->playing("/Dice").has_value());
    EXPECT_EQ(app.log().lines().size(), 1u);
}

} // namespace
