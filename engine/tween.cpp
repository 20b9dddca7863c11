/*
 * Both value() overloads wrap their callback in a function of progress from 0 to 1 and hand it to
 * add(), which stores it under a new id. update() then sets the clock, drops tweens whose owner is
 * gone, and calls the rest with their progress. A finished tween is removed before its completion
 * runs, so callbacks can freely start or cancel tweens.
 */
#include "engine/tween.h"

#include <algorithm>
#include <vector>

namespace engine {

float applyEase(Ease ease, float t) {
    switch (ease) {
    case Ease::Linear:
        return t;
    }
    return t;
}

TweenId Tweens::add(const Lifetime& owner, double seconds, Ease ease,
                    std::function<void(float)> apply, std::function<void()> onComplete) {
    // Ids only grow, so the map's key order is also the start order that update() relies on.
    const TweenId id = nextId_++;
    running_.emplace(id, Running{owner.watch(), now_, toMicros(seconds < 0 ? 0 : seconds), ease,
                                 std::move(apply), std::move(onComplete)});
    return id;
}

TweenId Tweens::value(const Lifetime& owner, float from, float to, double seconds, Ease ease,
                      std::function<void(float)> onUpdate, std::function<void()> onComplete) {
    return add(
        owner, seconds, ease,
        [from, to, onUpdate = std::move(onUpdate)](float t) {
            // The end value is passed as it is, since from + (to - from) can miss it by a rounding
            // error.
            onUpdate(t >= 1 ? to : from + (to - from) * t);
        },
        std::move(onComplete));
}

TweenId Tweens::value(const Lifetime& owner, Vec2 from, Vec2 to, double seconds, Ease ease,
                      std::function<void(Vec2)> onUpdate, std::function<void()> onComplete) {
    return add(
        owner, seconds, ease,
        [from, to, onUpdate = std::move(onUpdate)](float t) {
            onUpdate(t >= 1 ? to : lerp(from, to, t));
        },
        std::move(onComplete));
}

void Tweens::cancel(TweenId id) {
    running_.erase(id);
}

void Tweens::cancelAll(const Lifetime& owner) {
    const auto watch = owner.watch();
    std::erase_if(running_,
                  [&](const auto& entry) { return sameOwner(entry.second.owner, watch); });
}

std::optional<Micros> Tweens::nextDue() const {
    std::optional<Micros> earliest;
    // Tweens with an expired owner are skipped, because they will never complete.
    for (const auto& [id, tween] : running_)
        if (!tween.owner.expired()) {
            const Micros end = tween.start + tween.length;
            if (!earliest || end < *earliest)
                earliest = end;
        }
    return earliest;
}

void Tweens::update(Micros now) {
    now_ = now;
    std::erase_if(running_, [](const auto& entry) { return entry.second.owner.expired(); });
    // Callbacks may start or cancel tweens; work from the ids present now, in start order.
    std::vector<TweenId> ids;
    ids.reserve(running_.size());
    for (const auto& [id, tween] : running_)
        ids.push_back(id);
    for (TweenId id : ids) {
        auto it = running_.find(id);
        if (it == running_.end() || it->second.owner.expired())
            continue;
        Running& tween = it->second;
        const Micros elapsed = now - tween.start;
        // A zero length is done at once, which also avoids dividing by zero below. Halfway through
        // a one-second tween, 500000 / 1000000 gives 0.5.
        const bool done = elapsed >= tween.length;
        const float t = done ? 1.0f
                             : static_cast<float>(static_cast<double>(elapsed) /
                                                  static_cast<double>(tween.length));
        // Called through a copy: the callback may cancel its own tween, which would destroy the
        // stored function while it runs.
        auto apply = tween.apply;
        apply(applyEase(tween.ease, std::clamp(t, 0.0f, 1.0f)));
        if (!done)
            continue;
        // Looked up again because the callback may have erased the entry; a tween cancelled there
        // gets no completion.
        it = running_.find(id);
        if (it == running_.end())
            continue;
        auto onComplete = std::move(it->second.onComplete);
        // The owner is copied out before the erase so it can still be checked afterwards.
        const auto owner = it->second.owner;
        running_.erase(it);
        if (onComplete && !owner.expired())
            onComplete();
    }
}

} // namespace engine
