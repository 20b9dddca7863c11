#pragma once

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

// A time limit for one blocking libsecret call. The synchronous API waits on D-Bus with no
// limit of its own (a hung keyring, or a prompt nobody answers, would freeze the main thread),
// so a timer thread cancels the call's GCancellable once `limit` has passed. The timer only
// ever calls g_cancellable_cancel, which is safe from any thread.
class CallDeadline {
  public:
    explicit CallDeadline(std::chrono::milliseconds limit);
    CallDeadline(const CallDeadline&) = delete;
    CallDeadline& operator=(const CallDeadline&) = delete;

    GCancellable* cancellable() const { return cancellable_.get(); }
    // Whether the limit passed and the call was cancelled for it.
    bool expired() const;

  private:
    struct Unref {
        void operator()(GCancellable* cancellable) const { g_object_unref(cancellable); }
    };
    std::unique_ptr<GCancellable, Unref> cancellable_;
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    bool expired_ = false;
    // Last: stopped and joined (by its own destructor) before the cancellable goes.
    std::jthread timer_;
};
