#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace realtime::ws {

// A frame on its way to one or more connections. Its text is written the first time a
// connection needs it, on that connection's strand: never under a hub's lock, and once for a
// broadcast that many connections share. Safe from any thread.
class OutgoingFrame {
  public:
    // A frame whose text `write` makes. `replaceable`: a newer replaceable frame takes its place
    // while it waits, as a lobby list does (only the latest one matters).
    OutgoingFrame(std::function<std::string()> write, bool replaceable)
        : write_(std::move(write)), replaceable_(replaceable) {}
    // A frame written already.
    explicit OutgoingFrame(std::string text) : text_(std::move(text)) {
        std::call_once(once_, [] {});
    }

    const std::string& text() const {
        std::call_once(once_, [this] {
            text_ = write_();
            // What it was written from is not needed any more.
            write_ = nullptr;
        });
        return text_;
    }
    bool replaceable() const { return replaceable_; }

  private:
    mutable std::once_flag once_;
    mutable std::function<std::string()> write_;
    mutable std::string text_;
    bool replaceable_ = false;
};

using Frame = std::shared_ptr<const OutgoingFrame>;

inline Frame writtenFrame(std::string text) {
    return std::make_shared<const OutgoingFrame>(std::move(text));
}

} // namespace realtime::ws
