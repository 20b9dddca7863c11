/*
 * Implements the element tree: ownership of children and behaviours, lookup by name, sibling order
 * and activity. A parent owns its children through unique_ptr while parent_ points back without
 * owning, so moves pass through detach, which hands ownership to the caller. Each structural
 * change is reported to the App through treeChanged. Activity is computed by walking up the
 * parents, so operations that may alter it compare the value before and after and notify the
 * subtree only on a difference.
 */
#include "engine/element.h"

#include "engine/app.h"
#include "engine/behaviour.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

Element::Element(App& app, std::string name) : app_(&app), name_(std::move(name)) {}

// Defined here because destroying behaviours_ needs the full Behaviour type, which the header only
// forward-declares.
Element::~Element() = default;

Element& Element::createChild(std::string name) {
    auto child = std::make_unique<Element>(*app_, std::move(name));
    child->parent_ = this;
    children_.push_back(std::move(child));
    app_->treeChanged();
    return *children_.back();
}

std::unique_ptr<Element> Element::detach() {
    if (!parent_)
        return nullptr;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& sibling) { return sibling.get() == this; });
    // Ownership is taken out before the slot is erased; erasing a slot that still held the pointer
    // would destroy this element.
    std::unique_ptr<Element> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    app_->treeChanged();
    return self;
}

// Moves into itself, its own subtree or its present parent are ignored, since the first two would
// make a cycle. A root has no owning slot to move from and throws.
void Element::setParent(Element& newParent) {
    if (&newParent == parent_ || &newParent == this || newParent.isDescendantOf(*this))
        return;
    // Read before detach, because the answer depends on the old parents.
    const bool wasActive = activeInHierarchy();
    std::unique_ptr<Element> self = detach();
    if (!self)
        throw std::logic_error("a root element cannot be moved");
    newParent.children_.push_back(std::move(self));
    parent_ = &newParent;
    app_->treeChanged();
    const bool nowActive = activeInHierarchy();
    if (wasActive != nowActive)
        propagateActivation(nowActive);
}

// An empty path yields this element, and empty parts are skipped, so "a//b" equals "a/b". Among
// children of the same name the first is taken, without trying the others if the rest of the path
// fails under it.
Element* Element::find(std::string_view path) const {
    const Element* at = this;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty())
            continue;
        const Element* next = nullptr;
        for (const auto& child : at->children_)
            if (child->name_ == part) {
                next = child.get();
                break;
            }
        at = next;
    }
    return const_cast<Element*>(at);
}

// Direct children are checked before any descent, so a child named "x" wins over an "x" nested
// inside an earlier sibling.
Element* Element::findDeep(std::string_view name) const {
    for (const auto& child : children_)
        if (child->name_ == name)
            return child.get();
    for (const auto& child : children_)
        if (auto* found = child->findDeep(name))
            return found;
    return nullptr;
}

// Starts with the root's own name, whereas find starts at the children: for root "ui" with child
// "a" this gives "ui/a", but the root finds it as "a".
std::string Element::path() const {
    if (!parent_)
        return name_;
    return parent_->path() + "/" + name_;
}

bool Element::isDescendantOf(const Element& other) const {
    for (const Element* at = parent_; at; at = at->parent_)
        if (at == &other)
            return true;
    return false;
}

int Element::GetSiblingIndex() const {
    if (!parent_)
        return 0;
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    return 0;
}

void Element::SetSiblingIndex(int index) {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    const int from = GetSiblingIndex();
    const int last = static_cast<int>(siblings.size()) - 1;
    // The index is the final position after removal. Moving A to 2 in [A, B, C] leaves [B, C], and
    // inserting at 2, now the end, gives [B, C, A].
    const int to = std::clamp(index, 0, last);
    auto self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(self));
    app_->treeChanged();
}

void Element::SetAsLastSibling() {
    // Any index past the end is clamped to the last place.
    SetSiblingIndex(1 << 30);
}
void Element::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

bool Element::activeInHierarchy() const {
    for (const Element* at = this; at; at = at->parent_)
        if (!at->activeSelf_)
            return false;
    return true;
}

void Element::SetActive(bool active) {
    if (active == activeSelf_)
        return;
    // Under an inactive parent the flag changes but the effective state does not, so no behaviour
    // is told until that parent becomes active.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    app_->treeChanged();
    const bool nowActive = activeInHierarchy();
    if (wasActive != nowActive)
        propagateActivation(nowActive);
}

void Element::propagateActivation(bool nowActive) {
    // Behaviours may change the tree while told, so each level works from a snapshot.
    std::vector<Behaviour*> own;
    for (const auto& behaviour : behaviours_)
        own.push_back(behaviour.get());
    for (Behaviour* behaviour : own) {
        if (nowActive)
            behaviour->becameActive();
        else
            behaviour->becameInactive();
    }
    std::vector<Ref<Element>> children;
    for (const auto& child : children_)
        children.emplace_back(child.get());
    // A child switched off by itself was inactive before and remains so, hence its subtree is
    // skipped. The Ref reads as null if an earlier callback destroyed the child.
    for (auto& child : children)
        if (Element* c = child.get(); c && c->activeSelf_)
            c->propagateActivation(nowActive);
}

void Element::setFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Element::attach(std::unique_ptr<Behaviour> behaviour) {
    Behaviour& ref = *behaviour;
    // The back pointer is set before becameActive runs, so the behaviour can already reach its
    // element there.
    ref.element_ = this;
    behaviours_.push_back(std::move(behaviour));
    app_->treeChanged();
    if (activeInHierarchy())
        ref.becameActive();
}

void Element::Destroy() {
    if (destroyRequested_)
        return;
    destroyRequested_ = true;
    app_->requestDestroy(*this);
}

void Element::shutDownSubtree() {
    if (activeInHierarchy())
        for (const auto& behaviour : behaviours_)
            behaviour->becameInactive();
    for (const auto& child : children_)
        child->shutDownSubtree();
    // OnDestroy goes only to behaviours that were awoken. Dropping calls, routines and tweens
    // afterwards also removes whatever OnDestroy itself scheduled.
    for (const auto& behaviour : behaviours_) {
        if (behaviour->awoken_)
            behaviour->OnDestroy();
        app_->scheduler().DropOwner(behaviour->lifetime());
        app_->tweens().cancelAll(behaviour->lifetime());
    }
    app_->scheduler().DropOwner(lifetime_);
    app_->tweens().cancelAll(lifetime_);
}

} // namespace engine
