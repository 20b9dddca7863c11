#pragma once

#include "engine/lifetime.h"
#include "engine/types.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class App;
class Behaviour;

// A named node of a scene: what the front-end draws and what behaviours are attached to.
// Position is the element's centre relative to its parent's centre, in the parent's units,
// x to the right and y upwards; rotation is in degrees, counter-clockwise. Children are
// drawn in sibling order, so the last sibling is drawn on top.
class Element {
  public:
    Element(App& app, std::string name);
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    ~Element();

    App& app() const { return *app_; }
    const Lifetime& lifetime() const { return lifetime_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Tree.
    Element* parent() const { return parent_; }
    Element& createChild(std::string name);
    std::size_t childCount() const { return children_.size(); }
    Element& child(std::size_t index) const { return *children_.at(index); }
    // Moves this element, with its subtree, under `newParent` as its last child.
    void setParent(Element& newParent);
    // "a/b/c": children by name, one level per part.
    Element* find(std::string_view path) const;
    // First element of the subtree (depth first, this one excluded) with this name.
    Element* findDeep(std::string_view name) const;
    std::string path() const;
    bool isDescendantOf(const Element& other) const;

    // Sibling order.
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // Activity: an element is active in the hierarchy when it and all its parents are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Look and layout.
    Vec2 position() const { return position_; }
    void setPosition(Vec2 position) { position_ = position; }
    // The element's box; 0 x 0 (the default) gives none, and the front-end takes the size of
    // the picture or the text instead.
    Vec2 size() const { return size_; }
    void setSize(Vec2 size) { size_ = size; }
    Vec3 scale() const { return scale_; }
    void setScale(Vec3 scale) { scale_ = scale; }
    float rotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    // The name of the picture drawn in the element's rectangle; empty draws none.
    const std::string& picture() const { return picture_; }
    void setPicture(std::string picture) { picture_ = std::move(picture); }
    // How much of the picture is drawn, from 0 to 1 (a ring or bar); clamped.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }

    // Behaviours.
    template <typename T, typename... Args> T& add(Args&&... args) {
        static_assert(std::is_base_of_v<Behaviour, T>);
        auto behaviour = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *behaviour;
        attach(std::move(behaviour));
        return ref;
    }
    template <typename T> T* get() const {
        for (const auto& behaviour : behaviours_)
            if (auto* found = dynamic_cast<T*>(behaviour.get()))
                return found;
        return nullptr;
    }
    template <typename T> T* getInChildren() const {
        if (auto* found = get<T>())
            return found;
        for (const auto& child : children_)
            if (auto* found = child->getInChildren<T>())
                return found;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    // Removes the element with its subtree at the end of the current frame.
    void Destroy();
    bool destroyRequested() const { return destroyRequested_; }

  private:
    friend class App;

    void attach(std::unique_ptr<Behaviour> behaviour);
    std::unique_ptr<Element> detach();
    void propagateActivation(bool nowActive);
    // Calls OnDisable and OnDestroy on the subtree's behaviours, deepest last.
    void shutDownSubtree();

    App* app_;
    Lifetime lifetime_;
    std::string name_;
    Element* parent_ = nullptr;
    std::vector<std::unique_ptr<Element>> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
    Vec2 position_;
    Vec2 size_;
    Vec3 scale_;
    float rotation_ = 0;
    Color color_;
    std::string text_;
    std::string picture_;
    float fillAmount_ = 1;
    bool interactable_ = true;
};

} // namespace engine
