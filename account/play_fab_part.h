#pragma once

#include "engine/app.h"
#include "engine/behaviour.h"
#include "engine/lifetime.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

// One concern of the long-lived backend controller. Its delayed calls, routines and guarded
// answers belong to the controller's behaviour (`owner`), so they end with it and can be found
// by name on it; the part keeps only its own fields.
class PlayFabPart {
  public:
    explicit PlayFabPart(engine::Behaviour& owner) : owner_(owner) {}
    PlayFabPart(const PlayFabPart&) = delete;
    PlayFabPart& operator=(const PlayFabPart&) = delete;

  protected:
    engine::App& app() const { return owner_.app(); }
    const engine::Lifetime& lifetime() const { return owner_.lifetime(); }
    engine::Behaviour& owner() const { return owner_; }
    void Invoke(std::string name, double delay, std::function<void()> call) {
        owner_.Invoke(std::move(name), delay, std::move(call));
    }
    void CancelInvoke(const std::string& name) { owner_.CancelInvoke(name); }
    engine::RoutineId StartCoroutine(engine::Routine routine) {
        return owner_.StartCoroutine(std::move(routine));
    }
    // Cancels the pending call `name` and schedules `call` after `delay` seconds.
    void reschedule(std::string_view name, double delay, std::function<void()> call) {
        CancelInvoke(std::string(name));
        Invoke(std::string(name), delay, std::move(call));
    }

  private:
    engine::Behaviour& owner_;
};
