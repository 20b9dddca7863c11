#pragma once

#include "frontend/render/affine.h"

#include "engine/app.h"
#include "engine/element.h"

#include <string>
#include <vector>

// Where each element of an App's scene lies on screen, worked out once for drawing and for
// hit-testing alike.
namespace frontend {

// The design units of an element whose picture gives no size of its own.
inline constexpr engine::Vec2 kUnknownPictureSize{100, 100};

struct Placed {
    engine::Element* element = nullptr;
    Affine frame;         // the element's own frame (origin at its centre) to the design space
    engine::Vec2 box;     // its rectangle in its own units; 0 x 0 when it shows nothing of its own
    std::string picture;  // what it shows (pictureShown)
    std::string text;     // textShown
    bool sized = false;   // the scene gave it a size
    float textHeight = 0; // letter height of its text, own units
    float wrapWidth = 0;  // how wide its text may be before it breaks into lines, own units
};

// The active elements of the scene, then the persistent ones, in drawing order (a parent
// before its children, siblings in order). An element scaled flat to nothing is left out with
// its subtree.
std::vector<Placed> layOutScene(engine::App& app);

} // namespace frontend
