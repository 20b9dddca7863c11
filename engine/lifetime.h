#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace engine {

// Identity and liveness of an object that owns delayed calls, routines, tweens or pending
// service answers. Work owned by a Lifetime never runs after the Lifetime is gone.
class Lifetime {
  public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    // A copy is a different owner: it must not inherit the original's scheduled work.
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }

    std::weak_ptr<void> watch() const { return token_; }

    // Wraps a callback so that it does nothing once this owner is gone.
    template <typename Callback> auto guard(Callback callback) const {
        return [alive = watch(), callback = std::move(callback)](auto&&... args) {
            if (!alive.expired())
                callback(std::forward<decltype(args)>(args)...);
        };
    }

  private:
    std::shared_ptr<void> token_;
};

// True when both watches come from the same Lifetime (also after it has gone).
inline bool sameOwner(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// A non-owning reference to an engine object that reads as empty once the object is gone,
// so a record may outlive the scene whose elements it points at.
template <typename T> class Ref {
  public:
    Ref() = default;
    Ref(T* object)
        : object_(object), alive_(object ? object->lifetime().watch() : std::weak_ptr<void>{}) {}
    Ref(T& object) : Ref(&object) {}

    T* get() const { return alive_.expired() ? nullptr : object_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

  private:
    T* object_ = nullptr;
    std::weak_ptr<void> alive_;
};

} // namespace engine
