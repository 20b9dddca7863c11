/*
 * Follows an App's audio events and sounds them through SDL_mixer. Each update takes the events
 * recorded since the last one, applies a changed master volume, then plays or stops by source. A
 * play fetches the clip's chunk, synthesised on first use and then kept, and claims a channel for
 * the source. The slots in channels_ share their index with the mixer's channels, and bySource_
 * maps a source back to its slot, so the two must change together. When the device did not open,
 * events are counted but not played.
 */
#include "frontend/sound/audio_player.h"

#include "frontend/sound/synth.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace {

constexpr int kChunkBytes = 1024;
constexpr int kOutputChannels = 2;

// A mono 16-bit WAV file in memory, which the mixer converts to the device's own format.
std::vector<Uint8> wavOf(const synth::Samples& samples) {
    // The header takes 44 bytes. The RIFF size leaves out its own first 8, hence 36 plus the data:
    // 1000 samples make 2000 data bytes and a RIFF size of 2036.
    const auto dataBytes = static_cast<Uint32>(samples.size() * sizeof(std::int16_t));
    std::vector<Uint8> file;
    file.reserve(44 + dataBytes);
    const auto text = [&file](const char* four) { file.insert(file.end(), four, four + 4); };
    const auto number = [&file](Uint32 value, int bytes) {
        // WAV numbers are little-endian: 0x1234 in two bytes is written as 34 12, whatever the
        // machine's own order.
        for (int i = 0; i < bytes; ++i)
            file.push_back(static_cast<Uint8>(value >> (8 * i)));
    };
    text("RIFF");
    number(36 + dataBytes, 4);
    text("WAVE");
    text("fmt ");
    number(16, 4);
    number(1, 2); // PCM
    number(1, 2); // mono
    number(synth::kSampleRate, 4);
    // Bytes per second, then bytes per sample frame, then bits per sample; all three follow from
    // one channel of 16-bit samples.
    number(synth::kSampleRate * 2, 4);
    number(2, 2);
    number(16, 2);
    text("data");
    number(dataBytes, 4);
    for (const std::int16_t sample : samples)
        number(static_cast<Uint16>(sample), 2);
    return file;
}

int mixerVolume(float volume) {
    // The clamp matters at the low end too, since Mix_Volume takes a negative number as a query
    // and sets nothing. Adding 0.5 rounds to the nearest step: 0.3 of 128 is 38.4 and gives 38.
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

} // namespace

AudioPlayer::AudioPlayer(engine::Log& log) : log_(log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.warning(std::string("No sound: the audio system cannot start (") + SDL_GetError() +
                     "). The game plays on silently; check the machine's sound settings.");
        return;
    }
    if (Mix_OpenAudio(synth::kSampleRate, AUDIO_S16SYS, kOutputChannels, kChunkBytes) != 0) {
        log_.warning(std::string("No sound: no audio device can be opened (") + Mix_GetError() +
                     "). The game plays on silently; check the machine's sound settings.");
        // Undone here because the destructor does nothing while open_ is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    // Sized by what the mixer really allocated, so that every slot index is a valid channel
    // number.
    channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)));
}

AudioPlayer::~AudioPlayer() {
    if (!open_)
        return;
    // Order matters: playback ends before the chunks it reads are freed, and they are freed while
    // the mixer is still open.
    Mix_HaltChannel(-1);
    for (const auto& [clip, made] : chunks_)
        Mix_FreeChunk(made);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioPlayer::update(const engine::App& app) {
    const engine::Audio& audio = app.audio();
    const std::uint64_t recorded = audio.recordedCount();
    // Only the most recent events are kept; older ones missed are past hearing anyway.
    const auto fresh = static_cast<std::size_t>(
        std::min<std::uint64_t>(recorded - played_, audio.events().size()));
    // Moved on even when silent, so handled and skipped events are not seen again. With 100
    // played, 140 recorded and 32 kept, the last 32 are handled and 8 are passed over.
    played_ = recorded;
    if (!open_)
        return;
    // Sounds already playing have to follow a new master volume, so each channel is set again from
    // its own stored volume.
    if (audio.masterVolume() != master_) {
        master_ = audio.masterVolume();
        for (std::size_t channel = 0; channel < channels_.size(); ++channel)
            setVolume(static_cast<int>(channel), master_);
    }
    const auto& events = audio.events();
    for (auto event = events.end() - static_cast<std::ptrdiff_t>(fresh); event != events.end();
         ++event) {
        if (event->kind == engine::AudioEvent::Kind::Play)
            play(*event, master_);
        else
            stop(event->source);
    }
}

void AudioPlayer::play(const engine::AudioEvent& event, float master) {
    // Fetched before the channel, so a clip that has no sound never claims one.
    Mix_Chunk* sound = chunk(event.clip);
    const std::optional<int> channel = sound ? channelFor(event.source) : std::nullopt;
    if (!channel)
        return;
    Channel& slot = channels_[static_cast<std::size_t>(*channel)];
    slot.clip = event.clip;
    // Stored first because setVolume reads it from the slot, and set before playing so that the
    // sound starts at its own loudness, not that of the channel's last user.
    slot.volume = event.volume;
    setVolume(*channel, master);
    if (Mix_PlayChannel(*channel, sound, event.loop ? -1 : 0) < 0)
        log_.warning("The sound \"" + event.clip + "\" cannot be played (" + Mix_GetError() + ").");
}

void AudioPlayer::stop(const std::string& source) {
    // The source keeps its channel after the halt and gets it back on its next play, unless
    // another source has claimed it meanwhile.
    if (const auto found = bySource_.find(source); found != bySource_.end())
        Mix_HaltChannel(found->second);
}

std::optional<int> AudioPlayer::channelFor(const std::string& source) {
    if (const auto found = bySource_.find(source); found != bySource_.end())
        return found->second;
    const auto reusable = [](const Channel& slot, int number) {
        return slot.source.empty() || Mix_Playing(number) == 0;
    };
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        Channel& slot = channels_[i];
        const int number = static_cast<int>(i);
        if (!reusable(slot, number))
            continue;
        // A source that is not sounding gives its channel up to one that wants to sound.
        if (!slot.source.empty())
            bySource_.erase(slot.source);
        slot.source = source;
        bySource_.emplace(source, number);
        return number;
    }
    return std::nullopt; // every channel is sounding: this sound is dropped
}

Mix_Chunk* AudioPlayer::chunk(const std::string& clip) {
    if (const auto found = chunks_.find(clip); found != chunks_.end())
        return found->second;
    // A clip that failed once is remembered, so it is neither synthesised again nor warned about
    // on each play.
    if (silentClips_.contains(clip))
        return nullptr;
    const std::optional<synth::Samples> samples = synth::synthesize(clip);
    Mix_Chunk* made = nullptr;
    if (samples) {
        const std::vector<Uint8> file = wavOf(*samples);
        // The mixer makes its own converted copy, so the local buffer may go when this block ends;
        // the final 1 has it close the stream as well.
        made = Mix_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
    }
    if (!made) {
        silentClips_.insert(clip);
        log_.warning("The sound \"" + clip + "\" stays silent: " +
                     (samples ? std::string("the mixer refused it (") + Mix_GetError() + ")"
                              : std::string("the game makes no sound of that name")) +
                     ".");
        return nullptr;
    }
    chunks_.emplace(clip, made);
    return made;
}

void AudioPlayer::setVolume(int channel, float master) {
    // A source at 0.5 under a master of 0.5 gives 0.25, which is step 32 of 128.
    Mix_Volume(channel, mixerVolume(channels_[static_cast<std::size_t>(channel)].volume * master));
}

std::optional<AudioPlayer::Playback> AudioPlayer::playing(std::string_view source) const {
    const auto found = bySource_.find(source);
    // A source stays in bySource_ after its sound has ended, so the mixer is asked whether the
    // channel still sounds.
    if (!open_ || found == bySource_.end() || Mix_Playing(found->second) == 0)
        return std::nullopt;
    const Channel& slot = channels_[static_cast<std::size_t>(found->second)];
    // Passing -1 reads the volume without changing it. The result includes the master volume and
    // comes in steps of 1/128.
    return Playback{slot.clip, static_cast<float>(Mix_Volume(found->second, -1)) / MIX_MAX_VOLUME};
}
