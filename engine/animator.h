#pragma once

#include "engine/behaviour.h"
#include "engine/event.h"

#include <map>
#include <string>

namespace engine {

// Plays named animation states of a known length; tells onStateEnd when a state has run its
// length. Playing a state again restarts it; disabling the element stops it without an end.
class Animator : public Behaviour {
  public:
    Event<const std::string&> onStateEnd;

    void addState(std::string name, double length);
    bool hasState(const std::string& name) const { return states_.contains(name); }
    // Unknown states are logged and ignored.
    void Play(const std::string& state);
    bool isPlaying() const { return !current_.empty(); }
    const std::string& currentState() const { return current_; }
    // 0 when the state starts, 1 when it ends.
    double normalizedTime() const;

  protected:
    void OnDisable() override;

  private:
    std::map<std::string, double> states_;
    std::string current_;
    double startedAt_ = 0;
};

} // namespace engine
