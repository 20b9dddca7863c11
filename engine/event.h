#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

// A list of handlers invoked together, like a button's click actions. Handlers may add or
// clear handlers while being invoked; the change applies to the next invocation.
template <typename... Args> class Event {
  public:
    using Handler = std::function<void(Args...)>;

    void AddListener(Handler handler) { handlers_.push_back(std::move(handler)); }
    void RemoveAllListeners() { handlers_.clear(); }
    std::size_t listenerCount() const { return handlers_.size(); }

    void Invoke(Args... args) const {
        const auto snapshot = handlers_;
        for (const auto& handler : snapshot)
            handler(args...);
    }

  private:
    std::vector<Handler> handlers_;
};

} // namespace engine
