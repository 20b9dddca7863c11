#include "engine/world.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {
// Frames of no length happen when something is due at once; this many in a row means a call
// keeps scheduling itself without delay, and the clock is moved on to break the loop.
constexpr int kMaxFramesWithoutTime = 10000;
} // namespace

World::World(double frameSeconds) : frame_(std::max<Micros>(1, toMicros(frameSeconds))) {}

World::~World() {
    // Later Apps may hold services of earlier ones; take them down in reverse order.
    while (!apps_.empty())
        apps_.pop_back();
}

App& World::addApp(AppConfig config) {
    apps_.push_back(std::make_unique<App>(std::move(config), now_));
    return *apps_.back();
}

void World::removeApp(App& app) {
    std::erase_if(apps_, [&](const auto& owned) { return owned.get() == &app; });
}

void World::setFrameTime(double seconds) {
    frame_ = std::max<Micros>(1, toMicros(seconds));
}

void World::frameAt(Micros when) {
    now_ = when;
    // Apps added during a frame wait for the next one.
    const std::size_t count = apps_.size();
    for (std::size_t i = 0; i < count && i < apps_.size(); ++i)
        apps_[i]->frame(when);
}

Micros World::nextFrameTime(Micros target) {
    Micros next = target;
    bool frames = false;
    for (const auto& app : apps_) {
        if (auto due = app->nextDue())
            next = std::min(next, std::max(*due, now_));
        frames = frames || app->needsFrames();
    }
    if (frames)
        next = std::min(next, now_ + frame_);
    if (next != now_) {
        framesWithoutTime_ = 0;
    } else if (++framesWithoutTime_ > kMaxFramesWithoutTime) {
        next = std::min(target, now_ + frame_);
        framesWithoutTime_ = 0;
    }
    return next;
}

void World::advanceTo(Micros target) {
    target = std::max(target, now_);
    for (;;) {
        const Micros next = nextFrameTime(target);
        frameAt(next);
        if (next >= target)
            return;
    }
}

bool World::jumpToNextDue() {
    std::optional<Micros> earliest;
    for (const auto& app : apps_)
        if (auto due = app->nextDue(); due && (!earliest || *due < *earliest))
            earliest = due;
    if (!earliest)
        return false;
    advanceTo(std::max(*earliest, now_));
    return true;
}

bool World::runUntil(const std::function<bool()>& condition, double maxSeconds) {
    const Micros limit = now_ + toMicros(maxSeconds);
    while (!condition()) {
        if (now_ >= limit)
            return false;
        frameAt(nextFrameTime(limit));
    }
    return true;
}

} // namespace engine
