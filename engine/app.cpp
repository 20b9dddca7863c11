/*
 * Drives one App: frame() moves the clock, runs due calls, tweens, behaviours and posted work,
 * then removes elements and swaps the scene. Requests made meanwhile wait in posted_,
 * pendingDestroy_ and pendingScene_ until their step comes. Behaviours are gathered from the two
 * element roots into a cached list, which is out of date once treeVersion_ moves on. nextDue() and
 * needsFrames() tell whoever runs the frames when another one is needed.
 */
#include "engine/app.h"

#include "engine/behaviour.h"

#include <stdexcept>
#include <string>

namespace engine {

namespace {
// The App whose frame runs on this thread; network threads never have one.
thread_local App* currentApp = nullptr;
} // namespace

App::App(AppConfig config, Micros startTime)
    : config_(std::move(config)), now_(startTime),
      random_(config_.seed ? *config_.seed : Random::freshSeed()),
      settings_(config_.settingsFile, log_),
      persistentRoot_(std::make_unique<Element>(*this, "DontDestroyOnLoad")),
      sceneRoot_(std::make_unique<Element>(*this, "")) {
    // The log gets the address of now_, not its value, so it must not outlive the App. App cannot
    // be copied, so the address stays the same.
    log_.setClock(&now_);
    if (config_.logSink)
        log_.setSink(config_.logSink);
    tweens_.setNow(now_);
    scheduler_.setNow(now_);
}

App::~App() {
    // Code run by the teardown may ask for App::current(). Both trees are shut down before either
    // is freed.
    Scope scope(*this);
    sceneRoot_->shutDownSubtree();
    persistentRoot_->shutDownSubtree();
    sceneRoot_.reset();
    persistentRoot_.reset();
    while (!singleOrder_.empty())
        singleOrder_.pop_back();
    singles_.clear();
    while (!serviceOrder_.empty())
        serviceOrder_.pop_back();
    services_.clear();
    // Saved last, so that settings changed during the teardown are written too.
    if (settings_.unsaved())
        settings_.Save();
}

App& App::current() {
    if (!currentApp)
        throw std::logic_error("no App is running on this thread");
    return *currentApp;
}

App* App::currentOrNull() {
    return currentApp;
}

// Scopes nest: the App that was current before, or null, is put back at the end, so single() can
// open one inside a frame.
App::Scope::Scope(App& app) : previous_(currentApp) {
    currentApp = &app;
}
App::Scope::~Scope() {
    currentApp = previous_;
}

void App::missingService(const char* type) {
    throw std::logic_error(std::string("the App was given no service of type ") + type);
}

namespace {

// The walk starts at a root and only descends into active elements, so an element's own flag
// tells whether it is active in the hierarchy: no walk up the parents for every element.
template <typename Wanted>
void collectBehaviours(const Element& element, std::vector<Ref<Behaviour>>& out,
                       const Wanted& wanted) {
    if (!element.activeSelf())
        return;
    for (const auto& behaviour : element.behaviours())
        if (wanted(*behaviour))
            out.emplace_back(behaviour.get());
    for (std::size_t i = 0; i < element.childCount(); ++i)
        collectBehaviours(element.child(i), out, wanted);
}

} // namespace

void App::setPaused(bool paused) {
    // A repeated pause must not move pausedSince_, or pausedSeconds() would start again from 0.
    if (paused == isPaused())
        return;
    if (paused)
        pausedSince_ = now_;
    else
        pausedSince_.reset();
    Scope scope(*this);
    // Gathered first and told afterwards, because a handler may change the tree or destroy a
    // behaviour that is still waiting to be told.
    std::vector<Ref<Behaviour>> told;
    const auto active = [](const Behaviour& behaviour) { return behaviour.enabled(); };
    collectBehaviours(*persistentRoot_, told, active);
    collectBehaviours(*sceneRoot_, told, active);
    for (const Ref<Behaviour>& behaviour : told)
        if (Behaviour* alive = behaviour.get())
            alive->OnApplicationPause(paused);
}

void App::post(std::function<void()> call) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(call));
}

void App::drainPosted() {
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(postedMutex_);
        // The calls are taken out under the lock and run without it. A call may therefore post()
        // again without a deadlock, and what it posts waits for the next frame.
        calls.swap(posted_);
    }
    for (auto& call : calls)
        call();
}

void App::registerScene(std::string name, SceneBuilder builder) {
    scenes_[std::move(name)] = std::move(builder);
}

void App::LoadScene(const std::string& name) {
    // Refused here because applySceneLoad() looks the builder up with at(), which throws on an
    // unknown name. Of several loads asked for in one frame, the last wins.
    if (!scenes_.contains(name)) {
        log_.error("Scene \"" + name + "\" is not part of this game; it was not loaded.");
        return;
    }
    pendingScene_ = name;
}

void App::UnloadScene(const std::string& name) {
    // An empty pending name differs from no pending name: it makes applySceneLoad() put an empty
    // root in place without calling a builder.
    if (name == activeScene_ && !name.empty())
        pendingScene_ = std::string();
}

void App::DontDestroyOnLoad(Element& element) {
    if (&element != sceneRoot_.get() && &element != persistentRoot_.get())
        element.setParent(*persistentRoot_);
}

Element* App::find(std::string_view nameOrPath) const {
    const bool isPath = nameOrPath.find('/') != std::string_view::npos;
    for (const Element* root : {sceneRoot_.get(), persistentRoot_.get()}) {
        Element* found = isPath ? root->find(nameOrPath) : root->findDeep(nameOrPath);
        if (found)
            return found;
    }
    return nullptr;
}

void App::requestDestroy(Element& element) {
    pendingDestroy_.emplace_back(&element);
}

void App::destroyNow(Element& element) {
    // The roots are dereferenced all over the App, so a request to destroy one is ignored.
    if (&element == sceneRoot_.get() || &element == persistentRoot_.get())
        return;
    element.shutDownSubtree();
    std::unique_ptr<Element> gone = element.detach();
}

void App::applySceneLoad() {
    if (!pendingScene_)
        return;
    // Taken and reset before the old scene is shut down, so a LoadScene() called from the
    // teardown, the builder or an Awake is kept for the next frame.
    const std::string name = std::move(*pendingScene_);
    pendingScene_.reset();

    sceneRoot_->shutDownSubtree();
    sceneRoot_ = std::make_unique<Element>(*this, name);
    treeChanged();
    activeScene_ = name;
    if (name.empty())
        return;
    // The scene is built inactive and then switched on, so every Awake sees the whole scene.
    sceneRoot_->activeSelf_ = false;
    scenes_.at(name)(*sceneRoot_);
    sceneRoot_->SetActive(true);
    log_.info("Scene loaded: " + name);
}

std::vector<Ref<Behaviour>>& App::frameBehaviours() const {
    // gatheredVersion_ starts at the largest value and treeVersion_ at 0, so the first call
    // gathers. While the tree is unchanged, only the pass that drops finished or destroyed
    // behaviours runs.
    if (gatheredVersion_ != treeVersion_) {
        frameBehaviours_.clear();
        const auto needsFrames = [](const Behaviour& behaviour) { return behaviour.wantsFrames(); };
        collectBehaviours(*sceneRoot_, frameBehaviours_, needsFrames);
        collectBehaviours(*persistentRoot_, frameBehaviours_, needsFrames);
        gatheredVersion_ = treeVersion_;
    }
    std::erase_if(frameBehaviours_, [](const Ref<Behaviour>& ref) {
        const Behaviour* behaviour = ref.get();
        return behaviour == nullptr || !behaviour->wantsFrames();
    });
    return frameBehaviours_;
}

void App::runBehaviours() {
    // A copy: Start and Update may change the tree, and with it the gathered list. The frame
    // works on the behaviours active when it began, as it always has.
    const std::vector<Ref<Behaviour>> behaviours = frameBehaviours();
    for (const auto& ref : behaviours) {
        Behaviour* behaviour = ref.get();
        if (!behaviour || (behaviour->started_ && !behaviour->wantsUpdate_) ||
            !behaviour->isActiveAndEnabled())
            continue;
        if (!behaviour->started_) {
            behaviour->started_ = true;
            behaviour->Start();
        }
        // Start may have destroyed or disabled its own behaviour, so the reference is asked again.
        // The first Update comes in the same frame as Start; the base Update clears wantsUpdate_,
        // so a behaviour without its own is called just once.
        if (ref.get() && behaviour->wantsUpdate_ && behaviour->isActiveAndEnabled())
            behaviour->Update();
    }
}

void App::frame(Micros now) {
    Scope scope(*this);
    delta_ = now - now_;
    now_ = now;
    ++frames_;
    tweens_.setNow(now);

    scheduler_.runDue(now);
    tweens_.update(now);
    runBehaviours();
    drainPosted();

    // Moved out first, so removals requested during this pass wait for the next frame. An element
    // listed twice, or gone with its parent, gives a null reference and is skipped.
    auto destroying = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& ref : destroying)
        if (Element* element = ref.get())
            destroyNow(*element);
    applySceneLoad();
}

std::optional<Micros> App::nextDue() const {
    auto due = scheduler_.nextDue();
    // Takes the earlier of the two: with the scheduler due at 500 and a tween at 300 the answer is
    // 300. If one has nothing due, the other decides.
    if (auto tween = tweens_.nextDue(); tween && (!due || *tween < *due))
        due = tween;
    return due;
}

bool App::needsFrames() const {
    if (scheduler_.needsFrames() || tweens_.needsFrames() || pendingScene_ ||
        !pendingDestroy_.empty())
        return true;
    {
        std::lock_guard lock(postedMutex_);
        if (!posted_.empty())
            return true;
    }
    // The gathered list also holds disabled behaviours, which must not keep the frames going,
    // hence the test of enabled().
    for (const auto& ref : frameBehaviours())
        if (const Behaviour* behaviour = ref.get();
            behaviour && behaviour->enabled() && behaviour->wantsFrames())
            return true;
    return false;
}

} // namespace engine
