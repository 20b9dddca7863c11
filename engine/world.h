#pragma once

#include "engine/app.h"
#include "engine/types.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Several Apps on one virtual clock. The clock moves in frames of at most frameTime while any
// App needs frames (behaviours with Update, tweens, routines waiting for a frame, queued
// calls); otherwise it jumps straight to the next due call. Frames are cut short so that
// every call runs at exactly its due time. Each frame runs the Apps in the order they were
// added.
class World {
  public:
    explicit World(double frameSeconds = 1.0 / 60.0);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    App& addApp(AppConfig config);
    void removeApp(App& app);
    const std::vector<std::unique_ptr<App>>& apps() const { return apps_; }

    Micros now() const { return now_; }
    double time() const { return toSeconds(now_); }
    double frameTime() const { return toSeconds(frame_); }
    void setFrameTime(double seconds);

    // Runs everything due up to `target`, then one frame at exactly `target`.
    void advanceTo(Micros target);
    void advance(double seconds) { advanceTo(now_ + toMicros(seconds)); }
    // One frame: at most frameTime later, sooner when something is due sooner.
    void step() { advanceTo(now_ + frame_); }
    // Up to and including the next due call of any App (false when nothing is due).
    bool jumpToNextDue();
    // Advances until `condition` holds, checked after every frame; false when `maxSeconds`
    // pass first.
    bool runUntil(const std::function<bool()>& condition, double maxSeconds);

  private:
    // When the next frame runs on the way to `target`.
    Micros nextFrameTime(Micros target);
    void frameAt(Micros when);

    Micros now_ = 0;
    Micros frame_;
    int framesWithoutTime_ = 0;
    std::vector<std::unique_ptr<App>> apps_;
};

} // namespace engine
