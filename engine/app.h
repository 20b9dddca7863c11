#pragma once

#include "engine/audio.h"
#include "engine/device.h"
#include "engine/element.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scheduler.h"
#include "engine/settings.h"
#include "engine/tween.h"
#include "engine/types.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

struct AppConfig {
    std::string name = "app";                        // labels the App's log lines
    std::optional<std::uint64_t> seed{};             // none: a fresh seed from the system
    std::filesystem::path settingsFile{};            // empty: settings in memory only
    std::function<void(const Log::Line&)> logSink{}; // sees every log line as it is written
};

using SceneBuilder = std::function<void(Element& root)>;

// One run of the game: its scene, scheduler, tweens, audio, settings, log, random source,
// device and service clients. Only the main thread touches an App; other threads hand work
// to it with post(). While an App runs a frame (or a Scope is open) it is App::current().
class App {
  public:
    explicit App(AppConfig config, Micros startTime = 0);
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App();

    static App& current();
    static App* currentOrNull();

    // Makes an App current for a block of code outside its frames (set-up in tests).
    class Scope {
      public:
        explicit Scope(App& app);
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();

      private:
        App* previous_;
    };

    const std::string& name() const { return config_.name; }

    // Time.
    Micros now() const { return now_; }
    double time() const { return toSeconds(now_); }
    double deltaTime() const { return toSeconds(delta_); }
    std::uint64_t frameCount() const { return frames_; }

    // The app sent to the background by the system. It keeps running (the game asks for that),
    // but a service connection lasts only as long as its keep-alive allows. A change is told to
    // every active behaviour (OnApplicationPause).
    void setPaused(bool paused);
    bool isPaused() const { return pausedSince_.has_value(); }
    // How long the app has been paused, 0 when it is not.
    double pausedSeconds() const { return pausedSince_ ? toSeconds(now_ - *pausedSince_) : 0.0; }

    Scheduler& scheduler() { return scheduler_; }
    Tweens& tweens() { return tweens_; }
    Audio& audio() { return audio_; }
    const Audio& audio() const { return audio_; }
    Settings& settings() { return settings_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    Device& device() { return device_; }

    // One object of type T for the whole App, made on first use (the App is current while
    // it is made) and destroyed with the App, after the scene.
    template <typename T> T& single() {
        const std::type_index key(typeid(T));
        if (auto found = singles_.find(key); found != singles_.end())
            return *static_cast<T*>(found->second.get());
        Scope scope(*this);
        auto made = std::make_shared<T>();
        T& ref = *made;
        singles_.emplace(key, made);
        singleOrder_.push_back(made);
        return ref;
    }

    // Service clients, given to the App by whoever starts it; destroyed after the singles.
    template <typename I> void provide(std::shared_ptr<I> service) {
        services_[std::type_index(typeid(I))] = service;
        serviceOrder_.push_back(std::move(service));
    }
    template <typename I> I* findService() const {
        auto found = services_.find(std::type_index(typeid(I)));
        return found == services_.end() ? nullptr : static_cast<I*>(found->second.get());
    }
    template <typename I> I& service() const {
        if (auto* found = findService<I>())
            return *found;
        missingService(typeid(I).name());
    }

    // Hands a call to the main thread: it runs in the App's next frame. Safe from any thread.
    void post(std::function<void()> call);

    // Scenes. A load replaces the current scene at the end of the frame; elements moved to
    // the persistent root with DontDestroyOnLoad survive it.
    void registerScene(std::string name, SceneBuilder builder);
    void LoadScene(const std::string& name);
    void UnloadScene(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }
    Element& sceneRoot() { return *sceneRoot_; }
    Element& persistentRoot() { return *persistentRoot_; }
    void DontDestroyOnLoad(Element& element);
    // "a/b" from the roots, or a plain name searched depth first: the scene, then the
    // persistent objects.
    Element* find(std::string_view nameOrPath) const;

    // One frame at `now`: due calls and routines, tweens, behaviours (Start, Update), the
    // main-thread queue, then removals and a requested scene load.
    void frame(Micros now);
    // When the App next has something timed to do, and whether it needs frames meanwhile.
    std::optional<Micros> nextDue() const;
    bool needsFrames() const;

    // The element tree or a behaviour's enabled flag changed: the list of active behaviours
    // is gathered again before it is next used. Called by Element and Behaviour.
    void treeChanged() { ++treeVersion_; }

  private:
    friend class Element;

    [[noreturn]] static void missingService(const char* type);
    void requestDestroy(Element& element);
    void destroyNow(Element& element);
    void applySceneLoad();
    void runBehaviours();
    // The behaviours of the active elements, in tree order, that still need frames (to start,
    // or to update). Gathered again when the tree changed; a behaviour that stops needing
    // frames never needs them again, so it is dropped on the way.
    std::vector<Ref<Behaviour>>& frameBehaviours() const;
    void drainPosted();

    AppConfig config_;
    Micros now_;
    std::optional<Micros> pausedSince_;
    std::uint64_t treeVersion_ = 0;
    mutable std::uint64_t gatheredVersion_ = ~std::uint64_t{0};
    mutable std::vector<Ref<Behaviour>> frameBehaviours_;
    Micros delta_ = 0;
    std::uint64_t frames_ = 0;
    Log log_;
    Random random_;
    Settings settings_;
    Scheduler scheduler_;
    Tweens tweens_;
    Audio audio_;
    Device device_;
    std::unique_ptr<Element> persistentRoot_;
    std::unique_ptr<Element> sceneRoot_;
    std::string activeScene_;
    std::optional<std::string> pendingScene_;
    std::map<std::string, SceneBuilder> scenes_;
    std::vector<Ref<Element>> pendingDestroy_;

    std::map<std::type_index, std::shared_ptr<void>> singles_;
    std::vector<std::shared_ptr<void>> singleOrder_;
    std::map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::shared_ptr<void>> serviceOrder_;

    mutable std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
};

} // namespace engine
