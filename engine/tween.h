#pragma once

#include "engine/lifetime.h"
#include "engine/types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace engine {

enum class Ease { Linear };

float applyEase(Ease ease, float t);

using TweenId = std::uint64_t;

// Values moved over time: each frame the tween calls back with the eased value; when its time
// is up it calls back with the end value and then its completion. A tween ends with its owner.
class Tweens {
  public:
    TweenId value(const Lifetime& owner, float from, float to, double seconds, Ease ease,
                  std::function<void(float)> onUpdate, std::function<void()> onComplete = {});
    TweenId value(const Lifetime& owner, Vec2 from, Vec2 to, double seconds, Ease ease,
                  std::function<void(Vec2)> onUpdate, std::function<void()> onComplete = {});
    void cancel(TweenId id);
    void cancelAll(const Lifetime& owner);
    bool isRunning(TweenId id) const { return running_.contains(id); }
    std::size_t count() const { return running_.size(); }

    // The earliest moment a tween completes, and whether frames are needed to move them.
    std::optional<Micros> nextDue() const;
    bool needsFrames() const { return !running_.empty(); }

    void update(Micros now);
    void setNow(Micros now) { now_ = now; }

  private:
    struct Running {
        std::weak_ptr<void> owner;
        Micros start = 0;
        Micros length = 0;
        Ease ease = Ease::Linear;
        std::function<void(float)> apply; // receives the eased progress, 0 to 1
        std::function<void()> onComplete;
    };
    TweenId add(const Lifetime& owner, double seconds, Ease ease, std::function<void(float)> apply,
                std::function<void()> onComplete);

    Micros now_ = 0;
    TweenId nextId_ = 1;
    std::map<TweenId, Running> running_;
};

} // namespace engine
