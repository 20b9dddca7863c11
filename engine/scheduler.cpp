/*
 * Keeps delayed calls and suspended coroutines and runs them as the clock advances through runDue.
 * Calls and second-waits share one map sorted by due time and then sequence number; frame and
 * condition waits are marked on the routine's slot. Running code may start, stop or cancel
 * entries, so work is found again by key or id rather than through kept iterators. Coroutine
 * handles belong to the scheduler, which must destroy each one it removes.
 */
#include "engine/scheduler.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <vector>

namespace engine {

Scheduler::~Scheduler() {
    for (auto& [id, slot] : routines_)
        if (slot.handle)
            slot.handle.destroy();
}

// The growing sequence number makes every key unique and keeps calls with equal due times in
// scheduling order.
void Scheduler::schedule(Micros due, Timer timer) {
    timers_.emplace(TimerKey{due, nextSeq_++}, std::move(timer));
}

void Scheduler::Invoke(const Lifetime& owner, std::string name, double delay,
                       std::function<void()> call, double repeatEvery) {
    const Micros due = now_ + toMicros(delay < 0 ? 0 : delay);
    // A repeating call needs a positive interval, or it would run without end in one frame.
    const Micros every = repeatEvery > 0 ? std::max<Micros>(1, toMicros(repeatEvery)) : 0;
    schedule(due, Timer{owner.watch(), std::move(name), std::move(call), 0, every});
}

void Scheduler::CancelInvoke(const Lifetime& owner, const std::string& name) {
    const auto watch = owner.watch();
    std::erase_if(timers_, [&](const auto& entry) {
        // Entries with an empty call are routine waits. Their name is empty too, so without this
        // test cancelling an empty name would remove them and leave the routines suspended.
        return entry.second.call && entry.second.name == name &&
               sameOwner(entry.second.owner, watch);
    });
}

void Scheduler::CancelAllInvokes(const Lifetime& owner) {
    const auto watch = owner.watch();
    std::erase_if(timers_, [&](const auto& entry) {
        return entry.second.call && sameOwner(entry.second.owner, watch);
    });
}

bool Scheduler::IsInvoking(const Lifetime& owner, const std::string& name) const {
    const auto watch = owner.watch();
    for (const auto& [key, timer] : timers_)
        if (timer.call && timer.name == name && sameOwner(timer.owner, watch))
            return true;
    return false;
}

RoutineId Scheduler::StartRoutine(const Lifetime& owner, Routine routine) {
    const RoutineId id = nextRoutine_++;
    // The slot is registered before the first step because resume finds the routine by id. The
    // routine may finish in that step, so the returned id can already be gone.
    routines_.emplace(id, RoutineSlot{owner.watch(), routine.release(), false, {}, false});
    resume(id);
    return id;
}

void Scheduler::StopRoutine(RoutineId id) {
    auto it = routines_.find(id);
    if (it == routines_.end())
        return;
    // A routine that stops itself is destroyed once it has suspended.
    if (id == running_)
        it->second.stopRequested = true;
    else
        destroyRoutine(it);
}

void Scheduler::StopAllRoutines(const Lifetime& owner) {
    const auto watch = owner.watch();
    // Ids are collected first, since StopRoutine erases from the map being walked.
    std::vector<RoutineId> ids;
    for (const auto& [id, slot] : routines_)
        if (sameOwner(slot.owner, watch))
            ids.push_back(id);
    for (RoutineId id : ids)
        StopRoutine(id);
}

bool Scheduler::IsRunning(RoutineId id) const {
    auto it = routines_.find(id);
    return it != routines_.end() && !it->second.stopRequested && !it->second.owner.expired();
}

void Scheduler::DropOwner(const Lifetime& owner) {
    CancelAllInvokes(owner);
    StopAllRoutines(owner);
}

void Scheduler::destroyRoutine(std::map<RoutineId, RoutineSlot>::iterator it) {
    if (it->second.handle)
        it->second.handle.destroy();
    routines_.erase(it);
}

// Runs one step of a routine, then files it under its next wait or destroys it. An unknown id is
// ignored, which covers a timer left behind by a routine stopped during a second-wait.
void Scheduler::resume(RoutineId id) {
    auto it = routines_.find(id);
    if (it == routines_.end())
        return;
    if (it->second.owner.expired()) {
        destroyRoutine(it);
        return;
    }
    auto handle = it->second.handle;
    // Cleared so that an awaitable that sets no request is seen as None, not as the previous wait.
    handle.promise().wait = {};
    // A routine may start another, which nests resume; the outer id is restored so that stopping
    // itself is still recognised.
    const RoutineId outer = running_;
    running_ = id;
    handle.resume();
    running_ = outer;

    it = routines_.find(id);
    auto& promise = handle.promise();
    if (promise.error) {
        // The exception is copied out first because the promise is destroyed together with the
        // coroutine.
        auto error = promise.error;
        destroyRoutine(it);
        std::rethrow_exception(error);
    }
    if (handle.done() || it->second.stopRequested || it->second.owner.expired()) {
        destroyRoutine(it);
        return;
    }
    auto& slot = it->second;
    switch (promise.wait.kind) {
    case WaitRequest::Kind::Seconds:
        // Counts from the current frame's clock, not from the previous due time: a wait of 100
        // that was due at 100 but resumed at 116 is next due at 216.
        schedule(now_ + toMicros(promise.wait.seconds), Timer{slot.owner, {}, {}, id, 0});
        break;
    case WaitRequest::Kind::Until:
        slot.condition = std::move(promise.wait.condition);
        break;
    case WaitRequest::Kind::Frame:
    case WaitRequest::Kind::None: // a foreign awaitable: treat it as waiting one frame
        slot.waitingFrame = true;
        break;
    }
}

std::optional<Micros> Scheduler::nextDue() const {
    // The map is in due order, so the first entry with a living owner is the earliest.
    for (const auto& [key, timer] : timers_)
        if (!timer.owner.expired())
            return key.first;
    return std::nullopt;
}

bool Scheduler::needsFrames() const {
    for (const auto& [id, slot] : routines_)
        if (!slot.owner.expired() && (slot.waitingFrame || slot.condition))
            return true;
    return false;
}

void Scheduler::pruneDeadOwners() {
    std::erase_if(timers_, [](const auto& entry) { return entry.second.owner.expired(); });
    for (auto it = routines_.begin(); it != routines_.end();) {
        // The successor is taken before the erase, which invalidates only the erased iterator.
        auto next = std::next(it);
        if (it->second.owner.expired())
            destroyRoutine(it);
        it = next;
    }
}

void Scheduler::runDue(Micros now) {
    now_ = now;
    pruneDeadOwners();

    // Only entries that existed when the frame began run in it.
    const std::uint64_t seqLimit = nextSeq_;
    const RoutineId routineLimit = nextRoutine_;
    for (;;) {
        // The search restarts each round because a call may add or cancel entries. New ones can
        // sort ahead of older ones: at now 100, a repeat requeued for 70 is passed over and the
        // older entry due at 90 runs.
        auto it = timers_.begin();
        while (it != timers_.end() && it->first.second >= seqLimit)
            ++it;
        if (it == timers_.end() || it->first.first > now)
            break;
        const Micros due = it->first.first;
        // Moved out and erased before running, so the call stays alive even if it cancels its own
        // name.
        Timer timer = std::move(it->second);
        timers_.erase(it);
        if (timer.owner.expired())
            continue;
        if (timer.call) {
            // Repeats keep their own rhythm, however late this frame came.
            if (timer.repeatEvery > 0)
                schedule(due + timer.repeatEvery, timer);
            // A repeat is already queued at this point, so the call can end it with CancelInvoke.
            timer.call();
        } else {
            resume(timer.routine);
        }
    }

    std::vector<RoutineId> ready;
    std::vector<RoutineId> waitingForCondition;
    for (auto& [id, slot] : routines_) {
        if (id >= routineLimit)
            continue;
        if (slot.waitingFrame) {
            // Cleared before any of these routines resume, so a frame wait set during the resume
            // is kept for a later runDue.
            slot.waitingFrame = false;
            ready.push_back(id);
        } else if (slot.condition) {
            waitingForCondition.push_back(id);
        }
    }
    // A condition may start or stop routines, so each is looked up again before it is asked.
    for (RoutineId id : waitingForCondition) {
        auto it = routines_.find(id);
        if (it == routines_.end() || it->second.owner.expired() || !it->second.condition)
            continue;
        if (it->second.condition()) {
            // The condition may have stopped its own routine, so the slot is looked up once more.
            it = routines_.find(id);
            if (it != routines_.end()) {
                it->second.condition = nullptr;
                ready.push_back(id);
            }
        }
    }
    // Frame waits come first, then met conditions. A routine stopped by an earlier one in the list
    // is no longer found and resume skips it.
    for (RoutineId id : ready)
        resume(id);
}

} // namespace engine
