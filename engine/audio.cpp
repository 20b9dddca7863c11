/*
 * Keeps a bounded record of what sources play and stop. An AudioSource checks that it is active,
 * then adds an event with the App's time and its element's path; playing_ follows Play() and
 * leaves one-shots out.
 */
#include "engine/audio.h"

#include "engine/app.h"
#include "engine/element.h"

#include <algorithm>

namespace engine {

namespace {
const std::string kEndCall = "audio.clip-end";
}

void Audio::setMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void Audio::record(AudioEvent event) {
    // Counts dropped events too: after 5000 events 4096 are kept and recordedCount() is 5000.
    ++recorded_;
    events_.push_back(std::move(event));
    if (events_.size() > kKeptEvents)
        events_.pop_front();
}

void AudioSource::record(AudioEvent::Kind kind, const std::string& what) {
    app().audio().record(AudioEvent{kind, app().now(), element().path(), what, volume, loop});
}

void AudioSource::Play() {
    if (!isActiveAndEnabled() || clip.empty())
        return;
    // Otherwise the end call of the earlier play would clear playing_ partway through this one.
    CancelInvoke(kEndCall);
    playing_ = true;
    record(AudioEvent::Kind::Play, clip);
    if (!loop && clipLength > 0)
        Invoke(kEndCall, clipLength, [this] { playing_ = false; });
}

void AudioSource::PlayOneShot(const std::string& oneShotClip) {
    if (!isActiveAndEnabled() || oneShotClip.empty())
        return;
    app().audio().record(AudioEvent{AudioEvent::Kind::Play, app().now(), element().path(),
                                    oneShotClip, volume, false});
}

void AudioSource::Stop() {
    if (!playing_)
        return;
    CancelInvoke(kEndCall);
    playing_ = false;
    record(AudioEvent::Kind::Stop, clip);
}

void AudioSource::OnDisable() {
    Stop();
}

} // namespace engine
