/*
 * Cancels one blocking GIO call from a timer thread when its limit runs out; destroying the object
 * ends the wait early.
 */
#include "platform/secret/call_deadline.h"

CallDeadline::CallDeadline(std::chrono::milliseconds limit)
    : cancellable_(g_cancellable_new()), timer_([this, limit](std::stop_token stop) {
          {
              std::unique_lock lock(mutex_);
              wake_.wait_for(lock, stop, limit, [] { return false; });
              if (stop.stop_requested()) {
                  return;
              }
              // Set before the cancel, so that a caller woken by it already reads expired() as
              // true.
              expired_ = true;
          }
          g_cancellable_cancel(cancellable_.get());
      }) {}

bool CallDeadline::expired() const {
    std::lock_guard lock(mutex_);
    return expired_;
}
