#include "frontend/render/scene_layout.h"

#include "frontend/art/pictures.h"
#include "frontend/render/element_look.h"
#include "frontend/render/text_metrics.h"
#include "platform/image/downloaded_pictures.h"

#include <cmath>

namespace frontend {

namespace {

// A scale below this draws nothing that could be seen or tapped.
constexpr float kFlat = 1e-4f;
// Elements narrower than this hold icons or numbers, not text blocks: their texts break where
// the surrounding panel's do.
constexpr float kMinTextColumn = 160;
constexpr std::string_view kAvatarPicture = "avatar_0";

engine::Vec2 boxOf(const engine::Element& element, const Placed& placed) {
    const engine::Vec2 size = element.size();
    if (placed.sized)
        return size;
    if (!placed.picture.empty() && placed.picture == element.picture()) {
        // A downloaded picture stands in for a player's painted avatar, whatever its pixels.
        if (images::DownloadedPictures::isDownloaded(placed.picture))
            return art::naturalSize(kAvatarPicture);
        return art::knows(placed.picture) ? art::naturalSize(placed.picture) : kUnknownPictureSize;
    }
    if (placed.text.empty())
        return {};
    const engine::Vec2 text = estimatedTextBox(placed.text, placed.textHeight, placed.wrapWidth);
    if (placed.picture.empty())
        return text;
    // A button sized by its text.
    const float padding = 2 * kPlatePadding * placed.textHeight;
    return {text.x + padding, text.y + padding};
}

// `column`: how wide a text may spread, in the parent's units.
void place(engine::Element& element, const Affine& parentFrame, float column,
           std::vector<Placed>& out) {
    if (!element.activeSelf())
        return;
    const engine::Vec3 scale = element.scale();
    if (std::fabs(scale.x) < kFlat || std::fabs(scale.y) < kFlat)
        return;
    Placed placed;
    placed.element = &element;
    placed.frame = parentFrame.then(Affine::translate(element.position()))
                       .then(Affine::rotate(element.rotation()))
                       .then(Affine::scale(scale.x, scale.y));
    placed.picture = pictureShown(element);
    placed.text = textShown(element);
    placed.sized = element.size().x > 0 && element.size().y > 0;
    const float ownColumn = column / std::fabs(scale.x);
    placed.wrapWidth = placed.sized ? element.size().x * kTextFill : ownColumn;
    placed.textHeight = textHeightFor(element.size(), placed.sized, !placed.picture.empty());
    placed.box = boxOf(element, placed);
    const float childColumn = placed.box.x >= kMinTextColumn ? placed.box.x * kTextFill : ownColumn;
    const Affine frame = placed.frame;
    out.push_back(std::move(placed));
    for (std::size_t i = 0; i < element.childCount(); ++i)
        place(element.child(i), frame, childColumn, out);
}

} // namespace

std::vector<Placed> layOutScene(engine::App& app) {
    std::vector<Placed> placed;
    place(app.sceneRoot(), Affine{}, kScreenTextWidth, placed);
    place(app.persistentRoot(), Affine{}, kScreenTextWidth, placed);
    return placed;
}

} // namespace frontend
