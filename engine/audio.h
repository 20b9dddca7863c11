#pragma once

#include "engine/behaviour.h"
#include "engine/types.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace engine {

struct AudioEvent {
    enum class Kind { Play, Stop };
    Kind kind = Kind::Play;
    Micros time = 0;
    std::string source; // path of the source's element
    std::string clip;
    float volume = 1; // the source's volume; the master volume applies on top
    bool loop = false;
};

// The sound output of an App: what its sources played, in order. Headless it is only
// recorded; the front-end plays each event as it appears.
class Audio {
  public:
    static constexpr std::size_t kKeptEvents = 4096;

    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float volume);

    void record(AudioEvent event);
    // Events kept (the most recent kKeptEvents) and how many were recorded in all.
    const std::deque<AudioEvent>& events() const { return events_; }
    std::uint64_t recordedCount() const { return recorded_; }

  private:
    float masterVolume_ = 1;
    std::deque<AudioEvent> events_;
    std::uint64_t recorded_ = 0;
};

// A sound player on an element. With a clip length set, a non-looping play ends by itself.
class AudioSource : public Behaviour {
  public:
    std::string clip;
    float volume = 1;
    bool loop = false;
    double clipLength = 0; // seconds; 0 means unknown: plays until stopped

    void Play();
    void PlayOneShot(const std::string& oneShotClip);
    void Stop();
    bool isPlaying() const { return playing_; }

  protected:
    void OnDisable() override;

  private:
    void record(AudioEvent::Kind kind, const std::string& what);
    bool playing_ = false;
};

} // namespace engine
