#pragma once

#include "engine/lifetime.h"
#include "engine/routine.h"
#include "engine/scheduler.h"

#include <functional>
#include <string>

namespace engine {

class App;
class Element;

// Code attached to an element. The engine calls Awake when the element is first active,
// OnEnable/OnDisable as it becomes active and enabled or stops being so, Start before the
// first Update, Update once a frame while active and enabled, and OnDestroy when it goes.
// Delayed calls, routines and tweens started through a behaviour end with it.
class Behaviour {
  public:
    Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;
    virtual ~Behaviour() = default;

    Element& element() const { return *element_; }
    App& app() const;
    const Lifetime& lifetime() const { return lifetime_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Wants a frame soon: to start, or because it updates every frame.
    bool wantsFrames() const { return !started_ || wantsUpdate_; }

    void Invoke(std::string name, double delay, std::function<void()> call);
    void InvokeRepeating(std::string name, double delay, double every, std::function<void()> call);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A behaviour that does not override Update needs no frames; the clock may jump past it.
    virtual void Update() { wantsUpdate_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The app went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}

  private:
    friend class Element;
    friend class App;

    void becameActive();
    void becameInactive();

    Element* element_ = nullptr;
    Lifetime lifetime_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false; // OnEnable has been called and OnDisable not since
    bool started_ = false;
    bool wantsUpdate_ = true;
};

} // namespace engine
