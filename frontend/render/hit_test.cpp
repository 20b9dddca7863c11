/*
 * Turns a window pixel into the element whose control a tap there uses. The pixel is taken to
 * design space and compared with a fresh layout of the scene, whose drawing order makes later
 * entries the upper ones. Buttons with a reach are tried first; only if none claims the tap does a
 * walk from the top down find the element under it.
 */
#include "frontend/render/hit_test.h"

#include "frontend/render/element_look.h"
#include "frontend/render/scene_layout.h"

#include "engine/widgets.h"

#include <cmath>
#include <vector>

namespace frontend {

namespace {

// Tests in the element's own frame, so rotation and scale need no special care; a frame with
// determinant 0 has no inverse and is refused first. Edges count as inside: a 100 x 40 box holds
// (50, -20) but not (51, 0).
bool inside(const Placed& placed, engine::Vec2 design) {
    if (placed.box.x <= 0 || placed.box.y <= 0 || placed.frame.determinant() == 0)
        return false;
    const engine::Vec2 local = placed.frame.invert(design);
    return std::fabs(local.x) <= placed.box.x / 2 && std::fabs(local.y) <= placed.box.y / 2;
}

// A picture or a text set not interactable (a notice over the board) lets taps through.
bool catchesTaps(const Placed& placed) {
    if (hasControl(*placed.element))
        return true;
    return (!placed.picture.empty() || !placed.text.empty()) && placed.element->interactable();
}

bool onDesignSpace(engine::Vec2 design) {
    return std::fabs(design.x) <= kDesignWidth / 2 && std::fabs(design.y) <= kDesignHeight / 2;
}

float reachOf(const engine::Element& element) {
    const auto* button = element.get<engine::Button>();
    return button ? button->reach : 0;
}

bool partOfReachingButton(const engine::Element* element) {
    for (; element; element = element->parent())
        if (reachOf(*element) > 0)
            return true;
    return false;
}

// The nearest usable button whose reach holds the point, among those drawn over anything else
// that takes the tap there (a window over the board keeps its taps).
engine::Element* nearestInReach(const std::vector<Placed>& placed, engine::Vec2 design) {
    // Entries before `first` lie under something that takes the tap. If a window at index 7 does,
    // only entries from 8 on compete; if nothing does, all of them do.
    std::size_t first = 0;
    for (std::size_t i = placed.size(); i-- > 0;)
        if (catchesTaps(placed[i]) && inside(placed[i], design) &&
            !partOfReachingButton(placed[i].element)) {
            first = i + 1;
            break;
        }
    engine::Element* nearest = nullptr;
    float nearestDistance = 0;
    for (std::size_t i = first; i < placed.size(); ++i) {
        engine::Element& element = *placed[i].element;
        const float reach = reachOf(element);
        if (reach <= 0 || !takesTaps(element))
            continue;
        const engine::Vec2 centre = placed[i].frame.apply({0, 0});
        const float dx = std::fabs(design.x - centre.x), dy = std::fabs(design.y - centre.y);
        // The reach is a square in design units: with a reach of 50, a point 40 off on both axes
        // is held, though it is about 56.6 away.
        if (dx > reach || dy > reach)
            continue;
        const float distance = std::hypot(dx, dy);
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = &element;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace

engine::Element* elementAt(engine::App& app, const Viewport& viewport, engine::Vec2 pixel) {
    const engine::Vec2 design = viewport.toDesign(pixel);
    if (!onDesignSpace(design))
        return nullptr;
    const std::vector<Placed> placed = layOutScene(app);
    if (engine::Element* near = nearestInReach(placed, design))
        return near;
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        if (!catchesTaps(*it) || !inside(*it, design))
            continue;
        // The search ends at the first control going up, even an unusable one, so a disabled
        // button inside a usable one does not pass its tap on.
        for (engine::Element* at = it->element; at; at = at->parent())
            if (hasControl(*at))
                return takesTaps(*at) ? at : nullptr;
        return nullptr;
    }
    return nullptr;
}

} // namespace frontend
