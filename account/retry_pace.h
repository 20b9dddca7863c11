#pragma once

#include <algorithm>

// The pause before each attempt to reach a service again: `first`, doubled after each failure
// in a row up to `last`, and `first` again once the service answered. A service that is down
// refuses every attempt at once, so retrying without a growing pause would spin.
class RetryPace {
  public:
    RetryPace(double first, double last) : first_(first), last_(last), next_(first) {}

    // The pause before the next attempt; the one after it is longer.
    double next() {
        const double pause = next_;
        next_ = std::min(next_ * 2, last_);
        return pause;
    }
    // Whether no attempt has failed since the service last answered.
    bool fresh() const { return next_ == first_; }
    void reset() { next_ = first_; }

  private:
    double first_;
    double last_;
    double next_;
};
