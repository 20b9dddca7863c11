#include "frontend/render/hit_test.h"

#include "frontend/render/element_look.h"
#include "frontend/render/scene_layout.h"

#include <cmath>

namespace frontend {

namespace {

bool inside(const Placed& placed, engine::Vec2 design) {
    if (placed.box.x <= 0 || placed.box.y <= 0 || placed.frame.determinant() == 0)
        return false;
    const engine::Vec2 local = placed.frame.invert(design);
    return std::fabs(local.x) <= placed.box.x / 2 && std::fabs(local.y) <= placed.box.y / 2;
}

bool catchesTaps(const Placed& placed) {
    return !placed.picture.empty() || !placed.text.empty() || hasControl(*placed.element);
}

bool onDesignSpace(engine::Vec2 design) {
    return std::fabs(design.x) <= kDesignWidth / 2 && std::fabs(design.y) <= kDesignHeight / 2;
}

} // namespace

engine::Element* elementAt(engine::App& app, const Viewport& viewport, engine::Vec2 pixel) {
    const engine::Vec2 design = viewport.toDesign(pixel);
    if (!onDesignSpace(design))
        return nullptr;
    const std::vector<Placed> placed = layOutScene(app);
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        if (!catchesTaps(*it) || !inside(*it, design))
            continue;
        for (engine::Element* at = it->element; at; at = at->parent())
            if (hasControl(*at))
                return takesTaps(*at) ? at : nullptr;
        return nullptr;
    }
    return nullptr;
}

} // namespace frontend
