/*
 * Keeps a behaviour's live state in step with its element and its enabled flag, and hands delayed
 * calls and routines to the App's scheduler under its lifetime_. setEnabled(), becameActive() and
 * becameInactive() share live_, so OnEnable() and OnDisable() alternate. element_ is null at
 * first, so none of this can be used from a constructor.
 */
#include "engine/behaviour.h"

#include "engine/app.h"
#include "engine/element.h"

namespace engine {

App& Behaviour::app() const {
    return element_->app();
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && element_->activeInHierarchy();
}

void Behaviour::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    element_->app().treeChanged();
    if (!element_->activeInHierarchy())
        return;
    if (enabled && !live_) {
        // live_ changes before the hook runs, so a hook that calls setEnabled() sees the new state
        // and gets the matching opposite hook.
        live_ = true;
        OnEnable();
    } else if (!enabled && live_) {
        live_ = false;
        OnDisable();
    }
}

void Behaviour::becameActive() {
    if (!awoken_) {
        awoken_ = true;
        Awake();
    }
    // Awake() may have switched the behaviour or its element on or off, so the conditions are read
    // after it.
    if (enabled_ && !live_ && element_->activeInHierarchy()) {
        live_ = true;
        OnEnable();
    }
}

void Behaviour::becameInactive() {
    if (live_) {
        live_ = false;
        OnDisable();
    }
}

void Behaviour::Invoke(std::string name, double delay, std::function<void()> call) {
    app().scheduler().Invoke(lifetime_, std::move(name), delay, std::move(call));
}

void Behaviour::InvokeRepeating(std::string name, double delay, double every,
                                std::function<void()> call) {
    app().scheduler().Invoke(lifetime_, std::move(name), delay, std::move(call), every);
}

void Behaviour::CancelInvoke(const std::string& name) {
    app().scheduler().CancelInvoke(lifetime_, name);
}

void Behaviour::CancelInvoke() {
    app().scheduler().CancelAllInvokes(lifetime_);
}

bool Behaviour::IsInvoking(const std::string& name) const {
    return app().scheduler().IsInvoking(lifetime_, name);
}

RoutineId Behaviour::StartCoroutine(Routine routine) {
    return app().scheduler().StartRoutine(lifetime_, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineId id) {
    app().scheduler().StopRoutine(id);
}

void Behaviour::StopAllCoroutines() {
    app().scheduler().StopAllRoutines(lifetime_);
}

} // namespace engine
