#pragma once

#include "engine/lifetime.h"
#include "engine/routine.h"
#include "engine/types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

using RoutineId = std::uint64_t;

// Delayed calls and timed routines of one App, on its clock. Every entry belongs to an owner
// and is dropped, never run, once the owner is gone. Calls become due in the order of their due
// time; calls due at the same time run in the order they were scheduled. Work scheduled while
// a frame runs its due calls runs in a later frame at the earliest, even with a delay of 0.
class Scheduler {
  public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    Micros now() const { return now_; }
    // Sets the clock without running anything (an App that joins a running World).
    void setNow(Micros now) { now_ = now; }

    // A call named `name` after `delay` seconds; with a positive `repeatEvery`, again at that
    // interval until cancelled.
    void Invoke(const Lifetime& owner, std::string name, double delay, std::function<void()> call,
                double repeatEvery = 0);
    void CancelInvoke(const Lifetime& owner, const std::string& name);
    void CancelAllInvokes(const Lifetime& owner);
    bool IsInvoking(const Lifetime& owner, const std::string& name) const;

    // Runs the routine up to its first wait now; it then resumes as its waits come due.
    RoutineId StartRoutine(const Lifetime& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines(const Lifetime& owner);
    bool IsRunning(RoutineId id) const;

    // Everything of an owner: its calls and its routines.
    void DropOwner(const Lifetime& owner);

    // When the next timed entry is due, if any.
    std::optional<Micros> nextDue() const;
    // Some routine waits for a frame or a condition, so the clock must not jump.
    bool needsFrames() const;

    // Advances to `now` and runs everything due by then: calls and second-waits in due order,
    // then routines waiting for a frame, then those whose condition now holds.
    void runDue(Micros now);

    std::size_t pendingCalls() const { return timers_.size(); }
    std::size_t liveRoutines() const { return routines_.size(); }

  private:
    struct Timer {
        std::weak_ptr<void> owner;
        std::string name;           // empty for a routine's wait
        std::function<void()> call; // empty for a routine's wait
        RoutineId routine = 0;
        Micros repeatEvery = 0;
    };
    struct RoutineSlot {
        std::weak_ptr<void> owner;
        Routine::Handle handle;
        bool waitingFrame = false;
        std::function<bool()> condition;
        bool stopRequested = false;
    };
    using TimerKey = std::pair<Micros, std::uint64_t>;

    void schedule(Micros due, Timer timer);
    void resume(RoutineId id);
    void destroyRoutine(std::map<RoutineId, RoutineSlot>::iterator it);
    void pruneDeadOwners();

    Micros now_ = 0;
    std::uint64_t nextSeq_ = 0;
    RoutineId nextRoutine_ = 1;
    RoutineId running_ = 0;
    std::map<TimerKey, Timer> timers_;
    std::map<RoutineId, RoutineSlot> routines_;
};

} // namespace engine
