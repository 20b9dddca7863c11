/*
 * Follows one named state against the App's clock and lets a single named call, kEndCall, mark its
 * end. Play() cancels the call of the state before it, so a state that is replaced or restarted
 * sends no end for the earlier run.
 */
#include "engine/animator.h"

#include "engine/app.h"
#include "engine/element.h"

#include <algorithm>

namespace engine {

namespace {
const std::string kEndCall = "animator.state-end";
}

void Animator::addState(std::string name, double length) {
    states_[std::move(name)] = std::max(0.0, length);
}

void Animator::Play(const std::string& state) {
    auto found = states_.find(state);
    if (found == states_.end()) {
        app().log().warning("Animator on " + element().path() + " has no state \"" + state + "\"");
        return;
    }
    if (!isActiveAndEnabled())
        return;
    CancelInvoke(kEndCall);
    current_ = state;
    startedAt_ = app().time();
    Invoke(kEndCall, found->second, [this, state] {
        // Cleared before the listeners run, so a state that a listener plays from onStateEnd stays
        // current.
        current_.clear();
        onStateEnd.Invoke(state);
    });
}

double Animator::normalizedTime() const {
    if (current_.empty())
        return 0;
    const double length = states_.at(current_);
    // A state of no length counts as finished, which also avoids dividing by zero.
    if (length <= 0)
        return 1;
    return std::clamp((app().time() - startedAt_) / length, 0.0, 1.0);
}

void Animator::OnDisable() {
    CancelInvoke(kEndCall);
    current_.clear();
}

} // namespace engine
