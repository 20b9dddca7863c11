#pragma once

#include "engine/app.h"
#include "engine/log.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;

// Plays what an App's audio sources record on the machine's audio device, with the sounds the
// game synthesises. Each source plays on a mixer channel of its own: a new play on a source
// replaces what it was playing, a stop ends it.
class AudioPlayer {
  public:
    static constexpr int kChannels = 32;

    // Opens the audio device. With none to be had (no sound card, a machine with no audio
    // server) `log` gets one line saying so, and the player stays silent: the game runs on.
    explicit AudioPlayer(engine::Log& log);
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;
    ~AudioPlayer();

    bool silent() const { return !open_; }

    // Plays and stops what `app` recorded since the last call, and follows its master volume.
    // Once per frame.
    void update(const engine::App& app);

    // What the source at `path` is playing now, at the volume the mixer was given (0 to 1).
    struct Playback {
        std::string clip;
        float volume = 0;
    };
    std::optional<Playback> playing(std::string_view source) const;

  private:
    struct Channel {
        std::string source; // empty while free
        std::string clip;
        float volume = 1; // the source's; the master volume applies on top
    };

    void play(const engine::AudioEvent& event, float master);
    void stop(const std::string& source);
    // The channel of `source`: its own, a free one, or one whose sound has ended.
    std::optional<int> channelFor(const std::string& source);
    Mix_Chunk* chunk(const std::string& clip);
    void setVolume(int channel, float master);

    engine::Log& log_;
    bool open_ = false;
    std::uint64_t played_ = 0; // the App's recorded events handled so far
    float master_ = 1;
    std::vector<Channel> channels_;
    std::map<std::string, int, std::less<>> bySource_;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
    std::set<std::string, std::less<>> silentClips_;
};
